// The package tool on large scripts: time should follow the size of the script and its files.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "platform/fs.h"
#include "platform/test_support.h"
#include "tools/makesis/makesis.h"

namespace {

// 30 language blocks of 400 languages, every source the same file: 12,000 sources whose working
// copies the package numbers a.txt, a.txt0, ... a.txt11998.
std::string LanguageBlocks(const std::string& dir, int languages, int blocks) {
  // Run before any timing, since the caller passes this function's result to Run as an argument.
  tw::fs::WriteFileReplacing(dir + "a.txt", std::string("hello\n"));
  std::string codes, names;
  for (int i = 0; i < languages; ++i) {
    const std::string n = std::to_string(i);
    codes.append(i ? "," : "").append(n);
    names.append(i ? ",\"Name" : "\"Name").append(n).append("\"");
  }
  // The codes and names come from one loop, so their counts agree: two languages give &0,1 and
  // then #{"Name0","Name1"} with the rest of the header.
  std::string script = "&" + codes + "\n#{" + names + "},(0x10001234),1,0,0\n";
  for (int b = 0; b < blocks; ++b) {
    script += "{";
    for (int i = 0; i < languages; ++i) script += i ? " \"a.txt\"" : "\"a.txt\"";
    // The block number goes into the destination, so 30 blocks install file0.txt to file29.txt and
    // none repeats another's target.
    script.append("}-\"c:\\dir\\file").append(std::to_string(b)).append(".txt\"\n");
  }
  tw::fs::WriteFileReplacing(dir + "t.pkg", script);
  return dir + "t.pkg";
}

// 5,000 embedded packages, one file.
std::string EmbeddedPackages(const std::string& dir, int count) {
  tw::fs::WriteFileReplacing(dir + "x.txt", std::string("hi\n"));
  tw::fs::WriteFileReplacing(dir + "sub.pkg", std::string("#{\"Sub\"},(0x10002222),1,0,0\n\"x.txt\"-\"c:\\x.txt\"\n"));
  std::ostringstream out, err;
  // The inner package has to exist before the outer script can embed it, so it is built here once,
  // untimed. An empty result tells Run that this failed.
  if (tw::makesis::MakeSis(tw::makesis::Options(dir + "sub.pkg", dir + "sub.sis"), out, err) != 0) return "";
  std::string script = "#{\"Outer\"},(0x10001111),1,0,0\n";
  for (int i = 0; i < count; ++i) script += "@\"sub.sis\",(0x10002222)\n";
  tw::fs::WriteFileReplacing(dir + "t.pkg", script);
  return dir + "t.pkg";
}

// Times MakeSis alone on a finished script. Every pass writes the same output path, and the first
// failure ends the benchmark with the tool's own error text.
void Run(benchmark::State& state, const std::string& script, const std::string& output) {
  if (script.empty()) {
    state.SkipWithError("the script could not be made");
    return;
  }
  for (auto _ : state) {
    // Fresh streams for each pass, so messages do not pile up from one pass to the next.
    std::ostringstream out, err;
    if (tw::makesis::MakeSis(tw::makesis::Options(script, output), out, err) != 0) {
      state.SkipWithError(err.str().c_str());
      return;
    }
  }
}

void BM_MakeSis30BlocksOf400Languages(benchmark::State& state) {
  tw::testing::TempDir dir;
  // The temporary folder is a local here, so script and sources stay on disk until Run has
  // returned.
  Run(state, LanguageBlocks(dir.path(), 400, 30), dir.path() + "t.SIS");
}
BENCHMARK(BM_MakeSis30BlocksOf400Languages)->Unit(benchmark::kMillisecond);

void BM_MakeSis5000EmbeddedPackages(benchmark::State& state) {
  tw::testing::TempDir dir;
  Run(state, EmbeddedPackages(dir.path(), 5000), dir.path() + "t.SIS");
}
BENCHMARK(BM_MakeSis5000EmbeddedPackages)->Unit(benchmark::kMillisecond);

}  // namespace
