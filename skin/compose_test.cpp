#include "skin/compose.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/error.h"
#include "raster/draw.h"
#include "skin/test_fixture.h"

namespace tw {
namespace {

using Icons = std::array<std::string, 4>;
const Icons kBlue{"StopBlue.bmp", "PauseBlue.bmp", "BackBlue.bmp", "ForwardBlue.bmp"};
const Icons kRed{"StopRed.bmp", "PauseRed.bmp", "Backred.bmp", "ForwardRed.bmp"};

// What the play area shows at sheet (x, y) when button i carries icons[i]: the picture, then each
// button and icon where it is not see-through. Outside the sheet: white.
Rgb PlayArea(const std::map<std::string, Bitmap>& a, const SkinState& s, const Icons& icons, int x, int y) {
  if (x < 0 || y < 0 || x >= SheetWidth || y >= PlayAreaHeight) return kWhite;
  Rgb c = a.at("Picture.bmp").Pixel(x, y + PictureOffset);
  auto over = [&](const Bitmap& b, int left, int top) {
    if (x < left || y < top || x >= left + b.Width() || y >= top + b.Height()) return;
    const Rgb p = b.Pixel(x - left, y - top);
    if (!(p == b.Pixel(0, b.Height() - 1))) c = p;
  };
  for (int i = 0; i < 4; ++i) {
    over(a.at(std::string(FileName(ButtonFiles[(i + 1) * s.DistinctButtons]))), s.ObjectLeft[i], s.ObjectTop[i]);
    over(a.at(icons[i]), s.ObjectLeft[i] + 9, s.ObjectTop[i] + 9);
  }
  return c;
}


class Compose : public ::testing::Test, public testing::DocumentFixture {
 protected:
  const Bitmap& Sheet() { return document.sheet.Picture(); }
  void ExpectCut(const char* what, int w, int h, int sx, int sy, int dx, int dy, const Icons& icons) {
    int wrong = 0;
    for (int v = 0; v < h; ++v) {
      for (int u = 0; u < w; ++u) {
        if (!(Sheet().Pixel(dx + u, dy + v) == PlayArea(assets, document.state, icons, sx + u, sy + v))) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << what << " cut from (" << sx << ", " << sy << ")";
  }
  void ExpectWhite(int x, int y, int w, int h) {
    for (int v = y; v < y + h; ++v) {
      for (int u = x; u < x + w; ++u) ASSERT_EQ(Sheet().Pixel(u, v), kWhite) << u << "," << v;
    }
  }
  // The mark strip's sprite: the mark picture over the background cut placed `shift` columns
  // right; a column the cut does not reach keeps only the mark's own pixels.
  void ExpectMark(const std::string& file, int object, int dx, int shift) {
    const Bitmap& mark = assets.at(file);
    const Rgb key = mark.Pixel(0, mark.Height() - 1);
    const int L = document.state.ObjectLeft[object], T = document.state.ObjectTop[object];
    int wrong = 0;
    for (int v = 0; v < mark.Height(); ++v) {
      for (int u = 0; u < mark.Width() + shift; ++u) {
        Rgb want = u - shift >= 0 ? PlayArea(assets, document.state, kRed, L + u - shift, T + v) : kWhite;
        if (u < mark.Width() && !(mark.Pixel(u, v) == key)) want = mark.Pixel(u, v);
        if (!(Sheet().Pixel(dx + u, 212 + v) == want)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << file;
  }
};

TEST_F(Compose, DefaultSheetFollowsTheLayout) {
  ComposeSkin(document);
  const auto& L = document.state.ObjectLeft;
  const auto& T = document.state.ObjectTop;

  // Play area: picture rows 56 to 199 and the buttons with their blue icons.
  ExpectCut("play area", SheetWidth, PlayAreaHeight, 0, 0, 0, 0, kBlue);
  EXPECT_EQ(Sheet().Pixel(0, 0), (Rgb{0, 56, 77}));

  for (int n = 0; n < 6; ++n) {
    const Icons icons{"StopBlue.bmp", std::string(FileName(PlayStateIconFiles[n])), "BackBlue.bmp", "ForwardBlue.bmp"};
    ExpectCut("state", 23, 18, L[1] - 3, T[1] + 4, 23 * n, 144, icons);
  }
  EXPECT_EQ(L[1] - 3, 140);
  EXPECT_EQ(T[1] + 4, 29);

  // Each highlight sees its neighbours as they are at the moment of its cut.
  ExpectCut("play highlight", 36, 50, 140, 13, 72, 162, {"StopBlue.bmp", "PauseRed.bmp", "BackBlue.bmp", "ForwardBlue.bmp"});
  ExpectCut("stop highlight", 36, 50, 0, 13, 108, 162, {"StopRed.bmp", "PauseRed.bmp", "BackBlue.bmp", "ForwardBlue.bmp"});
  ExpectCut("back highlight", 36, 50, 1, 41, 36, 162, {"StopRed.bmp", "PauseRed.bmp", "Backred.bmp", "ForwardBlue.bmp"});
  ExpectCut("forward highlight", 36, 50, 140, 41, 0, 162, kRed);

  ExpectMark("Shuffle.bmp", ShuffleMark, 0, 0);
  ExpectMark("Repeat.bmp", RepeatMark, 30, 0);
  ExpectMark("PreviousSong.bmp", ListUpArrow, 60, 1);
  ExpectMark("NextSong.bmp", ListDownArrow, 73, 1);

  ExpectWhite(138, 144, 38, 18);
  ExpectWhite(144, 162, 32, 50);
  ExpectWhite(86, 212, 90, 7);
  ExpectWhite(60, 219, 116, 4);
  ExpectWhite(0, 223, 176, 6);

  EXPECT_EQ(document.state.SkinStyle, (std::array<std::int32_t, 12>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Compose, SameLookButtonsUseButtonallEverywhere) {
  document.state.DistinctButtons = 0;
  const SkinState state = document.state;
  ComposeSkin(document);
  ExpectCut("play area", SheetWidth, PlayAreaHeight, 0, 0, 0, 0, kBlue);
  for (int n = 0; n < 6; ++n) {
    const Icons icons{"StopBlue.bmp", std::string(FileName(PlayStateIconFiles[n])), "BackBlue.bmp", "ForwardBlue.bmp"};
    ExpectCut("state", 23, 18, 140, 29, 23 * n, 144, icons);
  }
  // The composition draws the state and leaves it as it is: the button slots are the command's.
  EXPECT_EQ(document.state, state);
}

TEST_F(Compose, IsAFunctionOfThePicturesAndTheState) {
  ComposeSkin(document);
  const Bitmap first = Sheet();
  ComposeSkin(document);
  EXPECT_EQ(Sheet(), first);

  // Another program rewrites an asset's file: the composition draws the picture the document
  // holds until the file is read again, and then the new one.
  assets["Button2.bmp"] = testing::Sparse(28, 28, Rgb{9, 99, 0});
  SaveBmpFile(AssetFile("Button2.bmp"), assets["Button2.bmp"]);
  ComposeSkin(document);
  EXPECT_EQ(Sheet(), first);
  ASSERT_TRUE(ReadPictureAgain(document, Asset::Button2));
  EXPECT_FALSE(ReadPictureAgain(document, Asset::Button2));  // read once more, nothing new
  ComposeSkin(document);
  ExpectCut("play area", SheetWidth, PlayAreaHeight, 0, 0, 0, 0, kBlue);
  EXPECT_NE(Sheet(), first);
}

TEST_F(Compose, MovingAMarkChangesOnlyItsCut) {
  ComposeSkin(document);
  const Bitmap before = Sheet();
  document.state.ObjectTop[ShuffleMark] = 100;
  ASSERT_TRUE(PositionsValid(document.state));
  ComposeSkin(document);
  for (int y = 0; y < SheetHeight; ++y) {
    for (int x = 0; x < SheetWidth; ++x) {
      const bool inCut = x < 30 && y >= 212 && y < 223;
      if (!inCut) {
        ASSERT_EQ(Sheet().Pixel(x, y), before.Pixel(x, y)) << x << "," << y;
      }
    }
  }
  ExpectMark("Shuffle.bmp", ShuffleMark, 0, 0);
  EXPECT_NE(Sheet(), before);
}

TEST_F(Compose, CutsFromBeyondTheEdgesHoldWhite) {
  auto& s = document.state;
  s.ObjectLeft[StopButton] = 1, s.ObjectTop[StopButton] = 1;     // highlight from (-4, -11)
  s.ObjectLeft[PlayButton] = 147, s.ObjectTop[PlayButton] = 115;  // reaches right and into row 144+
  s.ObjectLeft[ForwardButton] = 147, s.ObjectTop[ForwardButton] = 53;
  ComposeSkin(document);
  ExpectCut("stop highlight", 36, 50, -4, -11, 108, 162, {"StopRed.bmp", "PauseRed.bmp", "BackBlue.bmp", "ForwardBlue.bmp"});
  // The Forward highlight reads columns 176 to 179, past the right edge.
  ExpectCut("forward highlight", 36, 50, 144, 41, 0, 162, kRed);
  // Play sits low: its highlight reaches rows 144 to 152, where the state strip is white
  // right of column 137.
  ExpectCut("play highlight", 36, 50, 144, 103, 72, 162, {"StopBlue.bmp", "PauseRed.bmp", "BackBlue.bmp", "ForwardBlue.bmp"});
}

// A picture that cannot be drawn ends the composition with nothing shown changed: no half sheet
// for an export to take, the previews at their old places.
TEST_F(Compose, AMissingMarkLeavesTheSheetAndPreviewsAsTheyWere) {
  ComposeSkin(document);
  const Bitmap sheet = Sheet();
  const std::optional<SheetPoint> previewAt = document.previews[ShuffleMark].place;
  ASSERT_TRUE(previewAt.has_value());
  const Bitmap preview = document.previews[PlayButton].picture.Picture();

  document.state.ObjectTop[ShuffleMark] = 100;
  fs::RemoveFile(AssetFile("Shuffle.bmp"));
  ASSERT_TRUE(ReadPictureAgain(document, Asset::Shuffle));  // as after an edit in a paint program
  try {
    ComposeSkin(document);
    FAIL() << "composition went on without Shuffle.bmp";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("huffle.bmp"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Sheet(), sheet);
  EXPECT_EQ(document.previews[ShuffleMark].place, previewAt);
  EXPECT_EQ(document.previews[PlayButton].picture.Picture(), preview);
}

TEST_F(Compose, AnInvalidButtonPictureLeavesTheStateAsItWas) {
  const SkinState state = document.state;
  fs::WriteFileReplacing(AssetFile("Button3.bmp"), std::string("BM not really"));
  ASSERT_TRUE(ReadPictureAgain(document, Asset::Button3));
  try {
    ComposeSkin(document);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), kInvalidBitmap);
  }
  EXPECT_EQ(document.state, state);
  EXPECT_FALSE(document.sheetComposed);
}

}  // namespace
}  // namespace tw
