// The package reader on hostile packages of the sizes users meet: the 1.5 MB package of one
// language block of every language with a 32 KB destination, and 20,000 records that share one
// 400,000-character destination (1.76 MB). Each run takes the player's file out of the package
// on disk as "Взять файлы плеера из пакета..." does; the peak is the rise of the resident set in a
// forked child over one such run.
#include "bench/bench_support.h"
#include "import/player_files.h"
#include "import/test_hand_packages.h"

namespace {

std::string Repeat(std::string_view s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<std::uint8_t> LanguageBlockPackage() {
  std::vector<std::uint16_t> languages(65535);
  for (std::size_t i = 0; i < languages.size(); ++i) languages[i] = std::uint16_t(i % 97 + 1);
  tw::testing::HandPackage p(languages);
  const auto dest = p.Wide("e:\\" + Repeat("long", 4000) + "\\Mp3Player\\Mp3Player.aif");
  p.File(dest, std::vector<tw::testing::HandPackage::Copy>(languages.size(), p.Data("the player's aif")), 0, true);
  return p.Bytes();
}

std::vector<std::uint8_t> SharedDestinationPackage() {
  tw::testing::HandPackage p;
  const auto dest = p.Wide(Repeat("d", 400000 - 24) + "\\Mp3Player\\Mp3Player.aif");
  const auto data = p.Data("the player's aif");
  for (int i = 0; i < 20000; ++i) p.File(dest, {data});
  return p.Bytes();
}

void TakeFrom(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
  tw::testing::TempDir dir;
  const std::string path = dir.path() + "p.SIS", target = dir.path() + "out/";
  tw::fs::WriteFileReplacing(path, bytes);
  const auto take = [&] {
    if (tw::TakePlayerFiles(path, target, {}).found.size() != 1) throw std::runtime_error("not found");
  };
  // Measured first, before the runs leave freed memory behind that the child would reuse.
  const double peak = tw::bench::PeakMiBInChild(take);
  for (auto _ : state) take();
  tw::bench::ReportPeak(state, peak);
  state.counters["file_MiB"] = double(bytes.size()) / (1 << 20);
}

void BM_PackageReadLanguageBlock(benchmark::State& state) { TakeFrom(state, LanguageBlockPackage()); }
BENCHMARK(BM_PackageReadLanguageBlock)->Unit(benchmark::kMillisecond);

void BM_PackageReadSharedDestination(benchmark::State& state) { TakeFrom(state, SharedDestinationPackage()); }
BENCHMARK(BM_PackageReadSharedDestination)->Unit(benchmark::kMillisecond);

}  // namespace
