// The player's view ("Как на телефоне", taliwen preview): one state drawn from a pair, at 1:1 and
// at 400 %, the strip of all fourteen sprites, the description's checks, and the command's whole
// path from the exported pair on disk.
#include "bench/bench_support.h"
#include "cli/command_line.h"
#include "export/description.h"
#include "export/skin_export.h"
#include "skin/player_view.h"

#include <sstream>

namespace {

using tw::bench::Prepared;

// The pair "Сохранить" writes, held in memory.
struct Pair {
  Prepared p;
  tw::Bitmap sheet = p.document.sheet.Picture();
  tw::PlayerDescription description = tw::ReadPlayerDescription(tw::SkinDescriptionLines(p.document.state));
};

// Every sprite a state can hold at once, with the texts and the progress.
tw::PlayerState Busy() {
  tw::PlayerState s;
  s.play = 4;
  s.highlight = 1;
  s.shuffle = s.repeat = s.arrows = true;
  s.text = "Исполнитель - Песня";
  s.time = "1:23";
  s.progress = 0.4;
  return s;
}

void BM_PlayerViewOneState(benchmark::State& state) {
  Pair pair;
  const tw::PlayerState s = Busy();
  const int zoom = int(state.range(0));
  for (auto _ : state) {
    tw::Bitmap view = tw::DrawPlayerView(pair.sheet, pair.description, s, zoom);
    benchmark::DoNotOptimize(view.Row(0));
  }
}
BENCHMARK(BM_PlayerViewOneState)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_SpriteStrip(benchmark::State& state) {
  Pair pair;
  for (auto _ : state) {
    std::vector<tw::StripPicture> strip = tw::DrawSpriteStrip(pair.sheet, pair.description);
    if (strip.size() != 14) state.SkipWithError("not fourteen pictures");
    benchmark::DoNotOptimize(strip.data());
  }
}
BENCHMARK(BM_SpriteStrip)->Unit(benchmark::kMicrosecond);

void BM_PlayerViewChecks(benchmark::State& state) {
  Pair pair;
  for (auto _ : state) {
    std::vector<std::string> notes = tw::CheckPlayerDescription(pair.sheet, pair.description);
    if (!notes.empty()) state.SkipWithError("the stock pair has notes");
  }
}
BENCHMARK(BM_PlayerViewChecks)->Unit(benchmark::kMicrosecond);

// What `taliwen preview` does: read the pair from disk (as "Открыть скин..." reads it), draw,
// write the picture.
void BM_PreviewCommand(benchmark::State& state) {
  Prepared p;
  tw::ExportSkin(p.document);
  const std::string skin = p.document.folders.ExeDir + "Files/siemens_iw.txt";
  const std::string picture = p.tmp.path() + "view.png";
  const tw::PlayerState s = Busy();
  std::ostringstream out;
  for (auto _ : state) tw::cli::PreviewSkin(skin, s, 1, picture, out);
}
BENCHMARK(BM_PreviewCommand)->Unit(benchmark::kMillisecond);

}  // namespace
