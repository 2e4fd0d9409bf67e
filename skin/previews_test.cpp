#include "skin/previews.h"

#include <gtest/gtest.h>

#include "raster/draw.h"
#include "skin/compose.h"
#include "skin/test_fixture.h"

namespace tw {
namespace {

class Previews : public ::testing::Test, public testing::DocumentFixture {
 protected:
  // The control shows the picture under the object, then `over` where it is not see-through.
  void ExpectBackgroundWith(int object, const Bitmap* over) {
    const Surface& c = document.previews[object].picture;
    const int L = document.state.ObjectLeft[object], T = document.state.ObjectTop[object];
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        Rgb want = assets.at("Picture.bmp").Pixel(L + x, T + y + PictureOffset);
        if (over && !(over->Pixel(x, y) == over->Pixel(0, over->Height() - 1))) want = over->Pixel(x, y);
        if (!(c.Picture().Pixel(x, y) == want)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "object " << object;
  }
};

TEST_F(Previews, ControlsStandOverTheirObjectsAndShowWhatLiesThere) {
  ComposeSkin(document);
  EXPECT_EQ(document.previews[PlayButton].place, (SheetPoint{143, 25}));
  EXPECT_EQ(document.previews[FileInfo].place, (SheetPoint{26, 11}));
  for (int i = 0; i < kObjectCount; ++i) {
    EXPECT_EQ(document.previews[i].picture.Picture().Width(), kObjectSizes[i].w);
    EXPECT_EQ(document.previews[i].picture.Picture().Height(), kObjectSizes[i].h);
  }

  // The Play preview is Button2 with the pause icon over the picture, as in the play area.
  Bitmap play = assets.at("Button2.bmp");
  play.transparent = true;
  Bitmap icon = assets.at("PauseBlue.bmp");
  icon.transparent = true;
  Bitmap expected(28, 28);
  Draw(expected, -143, -25 - PictureOffset, assets.at("Picture.bmp"));
  Draw(expected, 0, 0, play);
  Draw(expected, 9, 9, icon);
  EXPECT_EQ(document.previews[PlayButton].picture.Picture(), expected);
  // ... and it matches the sheet under it.
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < 28; ++x) ASSERT_EQ(expected.Pixel(x, y), document.sheet.Picture().Pixel(143 + x, 25 + y));
  }

  ExpectBackgroundWith(ShuffleMark, &assets.at("Shuffle.bmp"));
  ExpectBackgroundWith(ListDownArrow, &assets.at("NextSong.bmp"));
  // The track bar is drawn opaque: its black key colour shows.
  EXPECT_EQ(document.previews[TrackBar].picture.Picture(), assets.at("Column.bmp"));
}

TEST_F(Previews, SameLookShowsButtonallOnAllFour) {
  document.state.DistinctButtons = 0;
  ComposeSkin(document);
  for (int i = 0; i < 4; ++i) {
    const Bitmap& b = assets.at("Buttonall.bmp");
    const Bitmap& p = document.previews[i].picture.Picture();
    EXPECT_EQ(p.Pixel(1, 0), b.Pixel(1, 0)) << i;  // an opaque pixel of the button, outside the icon
  }
}

// The captions paint only glyph pixels, in the colour of their slot, over the background.
TEST_F(Previews, CaptionsUseTheTextAndTimerColours) {
  document.state.SkinStyle[4] = MakeColor(255, 0, 0);
  document.state.SkinStyle[5] = MakeColor(0, 0, 255);
  ComposeSkin(document);
  struct Case {
    int object;
    Rgb ink;
  } cases[] = {{TrackName, {255, 0, 0}}, {FileInfo, {255, 0, 0}}, {TrackTime, {0, 0, 255}}};
  for (const Case& c : cases) {
    const Surface& s = document.previews[c.object].picture;
    int ink = 0, other = 0;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        const Rgb p = s.Picture().Pixel(x, y);
        const Rgb bg = assets.at("Picture.bmp").Pixel(document.state.ObjectLeft[c.object] + x,
                                                     document.state.ObjectTop[c.object] + y + PictureOffset);
        if (p == c.ink) ++ink;
        else if (!(p == bg)) ++other;
      }
    }
    EXPECT_GT(ink, 20) << c.object;
    EXPECT_EQ(other, 0) << c.object;
    EXPECT_EQ(s.font.size, 8);
    EXPECT_FALSE(s.font.bold);
  }
}

}  // namespace
}  // namespace tw
