// The document session: the autosave written for the default skin, and what one change costs the
// session (the step recorded, the saved mark, the autosave scheduled), over real working folders.
#include "bench/bench_support.h"
#include "skin/autosave.h"
#include "skin/nudge.h"
#include "skin/session.h"

namespace {

using tw::bench::Prepared;

struct NoLabel : tw::TextLabel {
  void SetText(const std::string&) override {}
};
struct NoTimer : tw::Timer {
  void Start(std::int64_t) override {}
  void Stop() override {}
};

void BM_AutosaveWrite(benchmark::State& state) {
  Prepared p;
  tw::AutosaveSlot slot = tw::AutosaveSlot::Open(p.tmp.path() + "state/");
  const tw::SkinValue skin = tw::TakeSkin(p.document);
  for (auto _ : state) slot.Write(skin, "/home/user/skin.taliwen");
  slot.Remove();
}
BENCHMARK(BM_AutosaveWrite)->Unit(benchmark::kMillisecond);

// One arrow-key step through the session, the track name going right and back.
void BM_SessionChange(benchmark::State& state) {
  Prepared p;
  NoLabel label;
  NoTimer timer;
  tw::SessionPorts ports;
  ports.clock = &tw::SystemClock();
  ports.timer = &timer;
  tw::Session session(p.document, ports, p.tmp.path() + "state/");
  int dx = 1;
  for (auto _ : state) {
    session.Step(tw::step::Move, [&] {
      if (tw::NudgeObject(p.document, label, p.panel, tw::TrackName, dx, 0) != tw::NudgeResult::Moved) {
        state.SkipWithError("the step was refused");
      }
    }, "nudge");
    dx = -dx;
  }
  session.End(true);
}
BENCHMARK(BM_SessionChange)->Unit(benchmark::kMicrosecond);

}  // namespace
