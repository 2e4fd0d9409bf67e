// One composition with previews over a real working folder, and the PNG export of the sheet.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "assets/work_folders.h"
#include "export/skin_export.h"
#include "platform/test_support.h"
#include "skin/compose.h"

namespace {

struct Prepared {
  tw::testing::TempDir tmp;
  tw::Editor editor;
  Prepared() {
    setenv("TALIWEN_TEMP_ROOT", (tmp.path() + "root").c_str(), 1);
    tw::fs::CreateDir(tmp.path() + "exe");
    tw::PrepareWorkFolders(editor.folders, tmp.path() + "exe/");
    tw::Button1Click(editor);
  }
};

void BM_Composition(benchmark::State& state) {
  Prepared p;
  for (auto _ : state) tw::Button1Click(p.editor);
}
BENCHMARK(BM_Composition)->Unit(benchmark::kMicrosecond);

void BM_SaveSheetAsPng(benchmark::State& state) {
  Prepared p;
  const std::string out = p.tmp.path() + "siemens_iw.png";
  for (auto _ : state) tw::SaveSheetAsPng(p.editor, out);
}
BENCHMARK(BM_SaveSheetAsPng)->Unit(benchmark::kMicrosecond);

}  // namespace
