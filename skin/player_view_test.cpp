#include "skin/player_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "platform/error.h"
#include "skin/model.h"
#include "skin/test_player_pair.h"

namespace tw {
namespace {

using testing::Cut;
using testing::Differences;
using testing::Expected;
using testing::MakePair;
using testing::Moved;
using testing::Pair;
using testing::StateCase;
using testing::StateCases;

// The stock pair, and one whose objects stand at the play area's edges: the Stop button at the
// left edge (its highlight placed 4 columns off the screen), Back low (its highlight reaching past
// row 143), Forward at the right edge, the track name moved up out of Back's way.
std::vector<std::pair<const char*, Pair>> Pairs() {
  return {{"stock", MakePair(DefaultSkin())},
          {"edges", MakePair(Moved({{StopButton, {1, 25}}, {BackButton, {5, 115}}, {TrackName, {10, 103}},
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

std::string Joined(const std::vector<std::string>& notes) {
  std::string s;
  for (const std::string& n : notes) s += n + "\n";
  return s;
}

TEST(PlayerViewChecks, TheStockPairHasNothingToNote) {
  const Pair pair = MakePair(DefaultSkin());
  EXPECT_EQ(Joined(CheckPlayerDescription(pair.sheet, ReadPlayerDescription(pair.lines))), "");
}

// Objects at the play area's edges: each rectangle that leaves it is named by its line, with the
// sides it leaves by; rectangles drawn together that overlap are named in pairs.
TEST(PlayerViewChecks, ARectangleOutsideTheScreenAndAnOverlapAreNamedByTheirLines) {
  const Pair pair = MakePair(Moved({{StopButton, {1, 25}}, {ForwardButton, {147, 60}}}));
  const std::string notes = Joined(CheckPlayerDescription(pair.sheet, ReadPlayerDescription(pair.lines)));
  const char* expected[] = {
      "Строка «buttonleft: -4 13 35 91»: подсветка Stop (36 x 50 с точки -4, 13) выходит за игровое поле "
      "листа (176 x 144) слева на 4 столб.;",
      "Строка «seekright: 144 48 176 91»: подсветка Forward (36 x 50 с точки 144, 48) выходит за игровое поле "
      "листа (176 x 144) справа на 4 столб.",
      "Строки «seekright: 144 48 176 91» и «repeat: 141 92 170 102»: подсветка Forward и отметка Repeat "
      "перекрываются (столбцы 144–170, строки 92–97)",
  };
  for (const char* e : expected) EXPECT_NE(notes.find(e), std::string::npos) << e << "\nin:\n" << notes;
  EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 3) << notes;
}

// WCAG's 3:1 against the background under the text's rectangle. Grey 148 on white is 3.03:1,
// 149 is 2.99:1.
TEST(PlayerViewChecks, ATextColourOfLowContrastIsNamed) {
  struct Case {
    std::uint8_t background, text;
    bool noted;
  } cases[] = {
      {255, 0, false}, {255, 148, false}, {255, 149, true}, {255, 255, true},
      {120, 90, true}, {0, 255, false},   {40, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.background) << " / " << int(c.text));
    SkinValue v = DefaultSkin();
    v.files[IndexOf(Asset::Picture)] = EncodeBmp(Bitmap(PictureWidth, PictureHeight, Rgb{c.background, c.background, c.background}));
    v.state.SkinStyle[6] = v.state.SkinStyle[8] = v.state.SkinStyle[10] = c.text;
    // The time keeps the colour that reads on this background.
    v.state.SkinStyle[7] = v.state.SkinStyle[9] = v.state.SkinStyle[11] = c.background > 127 ? 0 : 255;
    const Pair pair = MakePair(v);
    const std::string notes = Joined(CheckPlayerDescription(pair.sheet, ReadPlayerDescription(pair.lines)));
    const std::string line = "tracknamecolour: " + std::to_string(c.text) + " " + std::to_string(c.text) + " " +
                             std::to_string(c.text);
    if (c.noted) {
      EXPECT_NE(notes.find("Строка «" + line + "»: контраст цвета с фоном под «trackname: 10 112 160 124»"),
                std::string::npos)
          << notes;
      EXPECT_NE(notes.find("меньше 3:1"), std::string::npos) << notes;
    }
    EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), c.noted ? 1 : 0) << notes;
  }
}

// The typical background decides, not its darkest pixels: a dark stripe through a light field.
TEST(PlayerViewChecks, ContrastIsTakenAgainstTheMostOfTheBackground) {
  for (const int stripe : {4, 10}) {  // of the track name's 13 rows
    SkinValue v = DefaultSkin();
    Bitmap picture(PictureWidth, PictureHeight, kWhite);
    for (int y = 112 + PictureOffset; y < 112 + PictureOffset + stripe; ++y) {
      for (int x = 0; x < PictureWidth; ++x) picture.SetPixel(x, y, kBlack);
    }
    v.files[IndexOf(Asset::Picture)] = EncodeBmp(picture);
    const Pair pair = MakePair(v);
    const std::string notes = Joined(CheckPlayerDescription(pair.sheet, ReadPlayerDescription(pair.lines)));
    EXPECT_EQ(notes.find("«tracknamecolour: 0 0 0»") != std::string::npos, stripe > 6) << stripe << ": " << notes;
  }
}

// The strip: each of the fourteen sprites alone in its place; a sprite whose cut reached outside
// the play area is marked with what it shows there.
TEST(SpriteStrip, EachSpriteInPlaceAndTheCutsFromElsewhereMarked) {
  const std::vector<Cut> cuts{{"staterect", 0, 144, 23, 18},      {"staterect", 23, 144, 23, 18},
                              {"staterect", 46, 144, 23, 18},     {"staterect", 69, 144, 23, 18},
                              {"staterect", 92, 144, 23, 18},     {"staterect", 115, 144, 23, 18},
                              {"highlightright", 72, 162, 36, 50}, {"buttonleft", 108, 162, 36, 50},
                              {"seekleft", 36, 162, 36, 50},      {"seekright", 0, 162, 36, 50},
                              {"shuffle", 0, 212, 30, 11},        {"repeat", 30, 212, 30, 11},
                              {"listup", 61, 212, 12, 7},         {"listdown", 74, 212, 12, 7}};
  struct Case {
    const char* name;
    SkinValue skin;
    std::map<Sprite, std::vector<std::string>> marks;  // the rest unmarked
  } cases[] = {
      {"stock", DefaultSkin(), {}},
      // A button whose top is below row 106: its highlight's cut takes the state strip's rows.
      {"Back low",
       Moved({{BackButton, {5, 115}}, {TrackName, {10, 103}}}),
       {{Sprite::BackHighlight, {"9 из 50 строк вырезаны из строк листа 144–152: полоса состояний кнопки Play"}}}},
      // Right of column 137 the state strip is never written: white.
      {"Play low",
       Moved({{PlayButton, {143, 115}}, {TrackName, {10, 103}}}),
       {{Sprite::PlayHighlight, {"9 из 50 строк вырезаны из строк листа 144–152: белое поле, которое композиция не пишет"}}}},
      {"Stop at the left edge",
       Moved({{StopButton, {1, 25}}}),
       {{Sprite::StopHighlight, {"4 из 36 столбцов вырезаны за краем листа: белое за краем листа"}}}},
  };
  for (const Case& c : cases) {
    const Pair pair = MakePair(c.skin);
    const std::vector<StripPicture> strip = DrawSpriteStrip(pair.sheet, ReadPlayerDescription(pair.lines));
    ASSERT_EQ(strip.size(), 14u);
    for (int i = 0; i < 14; ++i) {
      SCOPED_TRACE(std::string(c.name) + ": " + InfoOf(Sprite(i)).caption);
      EXPECT_EQ(strip[std::size_t(i)].sprite, Sprite(i));
      EXPECT_EQ(Differences(strip[std::size_t(i)].picture, Expected(pair, {cuts[std::size_t(i)]})), 0);
      const auto marked = c.marks.find(Sprite(i));
      EXPECT_EQ(strip[std::size_t(i)].marks, marked == c.marks.end() ? std::vector<std::string>{} : marked->second);
    }
  }
  // What the mark says is what the sheet holds: the low Back highlight's last rows are the state
  // strip's first ones.
  const Pair low = MakePair(Moved({{BackButton, {5, 115}}, {TrackName, {10, 103}}}));
  for (int row = 0; row < 9; ++row) {
    for (int x = 0; x < 36; ++x) ASSERT_EQ(low.sheet.Pixel(36 + x, 162 + 41 + row), low.sheet.Pixel(1 + x, 144 + row));
  }
}

}  // namespace
}  // namespace tw
