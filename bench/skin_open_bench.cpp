// Opening an exported skin again: the pair read from disk, the description inverted, the sheet
// taken apart and composed once more to count what differs; and the player's files taken out of
// a package.
#include "bench/bench_support.h"
#include "export/sheet_png_writer.h"
#include "export/skin_export.h"
#include "import/player_files.h"
#include "skin/skin_import.h"
#include "tools/makesis/makesis.h"

#include <sstream>

namespace {

using tw::bench::Prepared;

void BM_ReadSkinPair(benchmark::State& state) {
  Prepared p;
  tw::ExportSkin(p.document);
  // The path is built from ExeDir because ExportSkin, called without a target, writes the pair
  // into the Files folder there.
  const std::string path = p.document.folders.ExeDir + "Files/siemens_iw.txt";
  for (auto _ : state) {
    const tw::ImportedSkin s = tw::ReadSkin(path);
    // Part of the timed work: the sheet is composed from the value just read and compared with the
    // one on disk, and any difference fails the run.
    if (tw::SheetDifference(s.value, s.sheet) != 0) state.SkipWithError("the sheet did not come back");
  }
}
BENCHMARK(BM_ReadSkinPair)->Unit(benchmark::kMillisecond);

void BM_TakePlayerFiles(benchmark::State& state) {
  Prepared p;
  const std::string src = p.tmp.path() + "src/";
  tw::fs::CreateDir(src);
  std::string script = "&EN\r\n#{\"B\"},(0x101F75EC),1,03,0\r\n";
  for (std::string_view name : tw::kPlayerFileNames) {
    std::string bytes(20000, '\0');
    // The name's length shifts the pattern: a 13-letter name starts 13, 20, 27. It repeats after
    // 256 bytes, since the value wraps in a char.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + name.size());
    tw::fs::ReplaceFile(src + std::string(name), bytes, tw::fs::Durability::Scratch);
    script += "\"" + src + std::string(name) + "\"-\"e:\\system\\apps\\Mp3Player\\" + std::string(name) + "\",FF\r\n";
  }
  tw::fs::ReplaceFile(src + "p.pkg", script, tw::fs::Durability::Scratch);
  std::ostringstream out, err;
  // The package is made once, before the loop, so only taking it apart is timed.
  if (tw::makesis::MakeSis(tw::makesis::Options(src + "p.pkg", src + "p.SIS"), out, err) != 0) {
    state.SkipWithError("makesis failed");
    return;
  }
  for (auto _ : state) {
    // Answering Replace keeps a pass from leaving files unwritten because an earlier pass put some
    // there.
    const tw::PlayerFilesResult r = tw::TakePlayerFiles(p.document.folders, src + "p.SIS",
                                                        [](const std::vector<std::string>&) { return tw::ReplaceAnswer::Replace; });
    // The count is written out by hand and has to follow kPlayerFileNames when that list changes.
    if (r.found.size() != 8) state.SkipWithError("files not found");
  }
}
BENCHMARK(BM_TakePlayerFiles)->Unit(benchmark::kMillisecond);

}  // namespace
