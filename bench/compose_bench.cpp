// The editing paths a user waits on: one composition with previews, the release of an accepted
// drop, the two exports, and start-up up to the first composed sheet.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "assets/work_folders.h"
#include "bench/bench_support.h"
#include "export/description.h"
#include "export/skin_export.h"
#include "platform/test_support.h"
#include "raster/bmp.h"
#include "raster/draw.h"
#include "skin/button_column.h"
#include "skin/compose.h"
#include "skin/drag.h"
#include "skin/ports.h"

namespace {

using tw::bench::Prepared;

void BM_Composition(benchmark::State& state) {
  Prepared p;
  for (auto _ : state) tw::ComposeSkin(p.document);
}
BENCHMARK(BM_Composition)->Unit(benchmark::kMicrosecond);

struct NoOverlay : tw::FocusOverlay {
  void ToggleFocusRect(int, int, int, int) override {}
};
struct NoLabel : tw::TextLabel {
  void SetText(const std::string&) override {}
};

// Only the release is timed: the press and the one-pixel move before it are set-up. The Stop
// button goes right and back by a pixel, so every drop stays inside the play area and clear of
// the others.
void BM_DragRelease(benchmark::State& state) {
  Prepared p;
  NoOverlay overlay;
  NoLabel label;
  tw::ObjectDrag drag(p.document, overlay, label, p.panel);
  int dx = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const int before = p.document.state.ObjectLeft[tw::StopButton];
    drag.MouseDown(tw::StopButton, tw::MouseButton::Left, 5, 5);
    drag.MouseMove(tw::StopButton, 5 + dx, 5);
    state.ResumeTiming();
    drag.MouseUp(tw::StopButton, tw::MouseButton::Left, drag.DragPoint.x, drag.DragPoint.y);
    if (p.document.state.ObjectLeft[tw::StopButton] != before + dx) {
      state.SkipWithError("the drop was not accepted");
      break;
    }
    dx = -dx;
  }
}
BENCHMARK(BM_DragRelease)->Unit(benchmark::kMicrosecond);

void BM_SaveSheetAsPng(benchmark::State& state) {
  Prepared p;
  const std::string out = p.tmp.path() + "siemens_iw.png";
  for (auto _ : state) tw::SaveSheetAsPng(p.document, out);
}
BENCHMARK(BM_SaveSheetAsPng)->Unit(benchmark::kMicrosecond);

void BM_WriteSkinDescription(benchmark::State& state) {
  Prepared p;
  const std::string out = p.tmp.path() + "siemens_iw.txt";
  for (auto _ : state) tw::WriteSkinDescription(p.document.state, out);
}
BENCHMARK(BM_WriteSkinDescription)->Unit(benchmark::kMicrosecond);

// What the window's activation does apart from Qt: fresh working folders under a root that does
// not exist yet, the background into the sheet and above it, the button column and the first
// composition. Removing the folders afterwards is not timed.
void BM_StartUpToFirstSheet(benchmark::State& state) {
  tw::testing::TempDir tmp;
  tw::fs::CreateDir(tmp.path() + "exe");
  const std::string exeDir = tmp.path() + "exe/";
  int run = 0;
  for (auto _ : state) {
    setenv("TALIWEN_TEMP_ROOT", (tmp.path() + "root" + std::to_string(run++)).c_str(), 1);
    tw::Document document;
    tw::PrepareWorkFolders(document.folders, exeDir);
    tw::ReadPictures(document);
    const tw::Bitmap picture = document.LoadAsset(tw::Asset::Picture, false);
    tw::Draw(document.sheet.Canvas(), 0, -tw::PictureOffset, picture);
    tw::Draw(document.pictureTop.Canvas(), 0, 0, picture);
    tw::DrawButtonColumn(document, true);
    tw::ComposeSkin(document);
    benchmark::DoNotOptimize(document.sheet.Picture().Row(0));
    state.PauseTiming();
    tw::RemoveWorkFolders(document.folders);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToFirstSheet)->Unit(benchmark::kMillisecond);

}  // namespace
