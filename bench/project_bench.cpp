// Undo and redo, a keyboard nudge and project files, each on the default skin as start-up leaves
// it, over real working folders.
#include "bench/bench_support.h"
#include "skin/drag.h"
#include "skin/history.h"
#include "skin/nudge.h"
#include "skin/project_file.h"

namespace {

using tw::bench::Prepared;

struct NoOverlay : tw::FocusOverlay {
  void ToggleFocusRect(int, int, int, int) override {}
};
struct NoLabel : tw::TextLabel {
  void SetText(const std::string&) override {}
};

// One drop recorded as a step, then undone and redone in turn; `undo` says which of the two is
// timed (the state put back and the skin recomposed, from the pictures the document holds).
void UndoRedoOfADrop(benchmark::State& state, bool undo) {
  Prepared p;
  NoOverlay overlay;
  NoLabel label;
  tw::ObjectDrag drag(p.document, overlay, label, p.panel);
  tw::History history;
  tw::RunAsStep(p.document, history, tw::step::Move, [&] {
    drag.MouseDown(tw::StopButton, tw::MouseButton::Left, 5, 5);
    drag.MouseMove(tw::StopButton, 6, 5);
    drag.MouseUp(tw::StopButton, tw::MouseButton::Left, 6, 5);
  });
  if (!history.CanUndo()) state.SkipWithError("the drop made no step");
  for (auto _ : state) {
    if (!undo) state.PauseTiming();
    history.Undo(p.document);
    if (!undo) state.ResumeTiming();
    if (undo) state.PauseTiming();
    history.Redo(p.document);
    if (undo) state.ResumeTiming();
  }
  if (p.document.state.ObjectLeft[tw::StopButton] != tw::kDefaultLeft[tw::StopButton] + 1) {
    state.SkipWithError("redo did not bring the drop back");
  }
}
void BM_UndoOfADrop(benchmark::State& state) { UndoRedoOfADrop(state, true); }
void BM_RedoOfADrop(benchmark::State& state) { UndoRedoOfADrop(state, false); }
BENCHMARK(BM_UndoOfADrop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedoOfADrop)->Unit(benchmark::kMicrosecond);

// One arrow-key step as the window runs it: the skin taken before and after (the state and the
// pictures held, no file), the move and the composition. The track name goes right and back, so every step is accepted.
void BM_NudgeStep(benchmark::State& state) {
  Prepared p;
  NoLabel label;
  tw::History history;
  int dx = 1;
  for (auto _ : state) {
    tw::RunAsStep(p.document, history, tw::step::Move,
                  [&] {
                    if (tw::NudgeObject(p.document, label, p.panel, tw::TrackName, dx, 0) != tw::NudgeResult::Moved) {
                      state.SkipWithError("the step was refused");
                    }
                  },
                  "nudge");
    dx = -dx;
  }
}
BENCHMARK(BM_NudgeStep)->Unit(benchmark::kMicrosecond);

void BM_SaveProject(benchmark::State& state) {
  Prepared p;
  const std::string path = p.tmp.path() + "skin.taliwen";
  for (auto _ : state) tw::SaveProjectFile(path, tw::TakeSkin(p.document));
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

// Reading and checking the file, writing the working folder, recomposing.
void BM_OpenProject(benchmark::State& state) {
  Prepared p;
  const std::string path = p.tmp.path() + "skin.taliwen";
  tw::SaveProjectFile(path, tw::TakeSkin(p.document));
  for (auto _ : state) tw::OpenProject(p.document, path);
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

}  // namespace
