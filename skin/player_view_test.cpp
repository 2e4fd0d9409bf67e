#include "skin/player_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "platform/error.h"
#include "skin/model.h"
#include "skin/test_player_pair.h"

namespace tw {
namespace {

using testing::Differences;
using testing::Expected;
using testing::MakePair;
using testing::Moved;
using testing::Pair;
using testing::StateCase;
using testing::StateCases;

// The stock pair, and one whose objects stand at the play area's edges: the Stop button in the
// top-left corner (its highlight placed 4 columns and 11 rows off the screen), Back low (its
// highlight reaching past row 143), the track name moved up out of its way.
std::vector<std::pair<const char*, Pair>> Pairs() {
  return {{"stock", MakePair(DefaultSkin())},
          {"edges", MakePair(Moved({{StopButton, {1, 1}}, {BackButton, {5, 115}}, {TrackName, {10, 103}},
                                    {ForwardButton, {147, 60}}}))}};
}

TEST(PlayerView, EachStateIsThePlayAreaWithItsSpritesCutFromTheSheet) {
  for (const auto& [pairName, pair] : Pairs()) {
    const PlayerDescription d = ReadPlayerDescription(pair.lines);
    for (const StateCase& c : StateCases()) {
      const Bitmap view = DrawPlayerView(pair.sheet, d, c.state);
      EXPECT_EQ(Differences(view, Expected(pair, c.cuts)), 0) << pairName << ": " << c.name;
    }
  }
}

TEST(PlayerView, AStateDrawsSomethingOnlyWhereItsSpritesGo) {
  // A sprite taken from the wrong cut or place would still leave most of the screen alike; this
  // proves each case differs from the bare play area, so the comparison above has teeth.
  const Pair pair = MakePair(DefaultSkin());
  const PlayerDescription d = ReadPlayerDescription(pair.lines);
  const Bitmap bare = Expected(pair, {});
  for (const StateCase& c : StateCases()) {
    if (c.cuts.empty()) continue;
    const int changed = Differences(DrawPlayerView(pair.sheet, d, c.state), bare);
    if (std::string(c.name) == "pause") {
      // "PauseBlue.bmp" is the Play button's resting icon: its state sprite is the play area's
      // own look, pixel for pixel.
      EXPECT_EQ(changed, 0) << c.name;
    } else {
      EXPECT_GT(changed, 0) << c.name;
    }
  }
  // The six states differ from each other.
  std::set<std::vector<std::uint8_t>> looks;
  for (int n = 0; n < 6; ++n) {
    PlayerState s;
    s.play = n;
    const Bitmap v = DrawPlayerView(pair.sheet, d, s);
    looks.insert(std::vector<std::uint8_t>(v.Row(0), v.Row(0) + 176 * 144 * 3));
  }
  EXPECT_EQ(looks.size(), 6u);
}

TEST(PlayerView, ZoomRepeatsEveryPixel) {
  const Pair pair = MakePair(DefaultSkin());
  const PlayerDescription d = ReadPlayerDescription(pair.lines);
  PlayerState s;
  s.play = 3;
  s.highlight = 2;
  s.arrows = true;
  const Bitmap one = DrawPlayerView(pair.sheet, d, s, 1);
  for (int zoom : {2, 3, 4}) {
    const Bitmap big = DrawPlayerView(pair.sheet, d, s, zoom);
    ASSERT_EQ(big.Width(), 176 * zoom);
    ASSERT_EQ(big.Height(), 144 * zoom);
    int wrong = 0;
    for (int y = 0; y < big.Height(); ++y) {
      for (int x = 0; x < big.Width(); ++x) wrong += !(big.Pixel(x, y) == one.Pixel(x / zoom, y / zoom));
    }
    EXPECT_EQ(wrong, 0) << zoom;
  }
  EXPECT_THROW(DrawPlayerView(pair.sheet, d, s, 0), Error);
  EXPECT_THROW(DrawPlayerView(pair.sheet, d, s, kMaxPlayerZoom + 1), Error);
}

// Texts and progress: drawn only when asked, only inside their own rectangle, in their colour.
TEST(PlayerView, StandInsStayInsideTheirRectanglesInTheirColours) {
  SkinValue v = DefaultSkin();
  v.state.SkinStyle[6] = 200, v.state.SkinStyle[8] = 10, v.state.SkinStyle[10] = 30;  // track name
  v.state.SkinStyle[7] = 5, v.state.SkinStyle[9] = 220, v.state.SkinStyle[11] = 40;   // time
  const Pair pair = MakePair(v);
  const PlayerDescription d = ReadPlayerDescription(pair.lines);
  const Bitmap bare = Expected(pair, {});
  struct Case {
    const char* name;
    PlayerState state;
    Rect inside;  // from the description's line, last column and row included
    Rgb colour;
  };
  PlayerState text, time, progress;
  text.text = "Название песни";
  time.time = "1:23";
  progress.progress = 0.5;
  const Case cases[] = {
      {"text", text, Rect{10, 112, 161, 125}, Rgb{200, 10, 30}},
      {"time", time, Rect{44, 81, 118, 90}, Rgb{5, 220, 40}},
      {"progress", progress, Rect{51, 82, 116, 90}, Rgb{5, 220, 40}},
  };
  for (const Case& c : cases) {
    const Bitmap view = DrawPlayerView(pair.sheet, d, c.state);
    int inside = 0, outside = 0, wrongColour = 0;
    for (int y = 0; y < 144; ++y) {
      for (int x = 0; x < 176; ++x) {
        if (view.Pixel(x, y) == bare.Pixel(x, y)) continue;
        const bool in = x >= c.inside.left && x < c.inside.right && y >= c.inside.top && y < c.inside.bottom;
        (in ? inside : outside) += 1;
        wrongColour += !(view.Pixel(x, y) == c.colour);
      }
    }
    EXPECT_GT(inside, 10) << c.name;
    EXPECT_EQ(outside, 0) << c.name;
    EXPECT_EQ(wrongColour, 0) << c.name;
  }
  // Half the bar: its left half filled, its right half only framed.
  const Bitmap half = DrawPlayerView(pair.sheet, d, progress);
  EXPECT_EQ(half.Pixel(60, 86), (Rgb{5, 220, 40}));
  EXPECT_EQ(half.Pixel(100, 86), bare.Pixel(100, 86));
  EXPECT_EQ(half.Pixel(115, 86), (Rgb{5, 220, 40}));
}

TEST(PlayerView, ASheetOfAnotherSizeOrAMissingLineIsRefused) {
  const Pair pair = MakePair(DefaultSkin());
  PlayerState s;
  s.shuffle = true;
  EXPECT_THROW(DrawPlayerView(Bitmap(176, 144), ReadPlayerDescription(pair.lines), s), Error);
  std::vector<std::string> lines;
  for (const std::string& l : pair.lines) {
    if (l.rfind("shuffle:", 0) != 0) lines.push_back(l);
  }
  try {
    DrawPlayerView(pair.sheet, ReadPlayerDescription(lines), s);
    ADD_FAILURE() << "drawn without its line";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("shuffle:"), std::string::npos) << e.what();
  }
  // Without the line the state does not need, the rest still draws.
  EXPECT_NO_THROW(DrawPlayerView(pair.sheet, ReadPlayerDescription(lines), PlayerState{}));
}

}  // namespace
}  // namespace tw
