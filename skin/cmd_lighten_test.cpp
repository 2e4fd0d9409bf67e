/*
 * Checks lightening at two levels: the arithmetic on small bitmaps, then the whole command on a
 * fixture document. The bitmap tests compare against number tables worked out beforehand. The
 * command tests read the icon files back from disk and compare them with the fixture's own copies
 * in `assets`, lightened or left as they were. They also look at the column, the composition count
 * and the panel, to see how far a run got.
 */
#include "skin/cmd_lighten.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/error.h"
#include "raster/bmp.h"
#include "skin/button_column.h"
#include "skin/compose.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"

namespace tw {
namespace {

TEST(LightenBitmap, TellingValuesInEveryChannelOnItsOwn) {
  // 130 is the exact half: 125 * 232 / 2000 = 14.5 rounds up to 15, giving 145. 220 and 221 stand
  // on either side of the jump: 220 still takes the formula to 224, 221 goes straight to 255.
  const int in[10] = {0, 50, 100, 129, 130, 150, 200, 220, 221, 255};
  const int out[10] = {30, 74, 118, 144, 145, 162, 206, 224, 255, 255};
  // Each pixel mixes three different values, so a channel read from the wrong place shows.
  Bitmap b(5, 2);
  for (int i = 0; i < 10; ++i) {
    // The tables are read at offsets 0, 3 and 7, so pixel (0, 0) gets 0, 129 and 220 and each
    // value passes once through each channel.
    b.SetPixel(i % 5, i / 5, Rgb{std::uint8_t(in[i]), std::uint8_t(in[(i + 3) % 10]), std::uint8_t(in[(i + 7) % 10])});
  }
  LightenBitmap(b);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(b.Pixel(i % 5, i / 5), (Rgb{std::uint8_t(out[i]), std::uint8_t(out[(i + 3) % 10]),
                                          std::uint8_t(out[(i + 7) % 10])}))
        << in[i];
  }
}

TEST(LightenBitmap, SeventeenTimesTakesBlackToWhite) {
  // The last step rests on the jump: 216 gives 221, which is above 220 and so becomes 255. By the
  // formula alone a channel would stall at 251, where 4 * 232 + 1000 is less than 2000 and adds
  // nothing.
  const std::vector<int> want = {30, 56, 79, 99, 117, 133, 147, 160, 171, 181, 190, 198, 205, 211, 216, 221, 255};
  Bitmap b(1, 1, Rgb{0, 0, 255});
  std::vector<int> got;
  for (int click = 0; click < 17; ++click) {
    LightenBitmap(b);
    got.push_back(b.Pixel(0, 0).r);
    ASSERT_EQ(b.Pixel(0, 0).g, b.Pixel(0, 0).r);
    ASSERT_EQ(b.Pixel(0, 0).b, 255);
  }
  EXPECT_EQ(got, want);
}

// The column is first drawn with fill and the skin composed once, so a test can tell what the
// command redraws from what was already there.
struct LightenTest : ::testing::Test, testing::DocumentFixture {
  testing::RecordingPanel panel;
  LightenTest() {
    DrawButtonColumn(document, true);
    ComposeSkin(document);
  }
};

TEST_F(LightenTest, RewritesTheTwelveIconsAndNothingElse) {
  // (0, 0) is see-through in the test buttons: without a fill the column keeps this pixel.
  document.column.Canvas().SetPixel(0, 0, Rgb{255, 0, 255});
  // Taken after the fixture's own composition, so the command must add exactly one.
  const int compositions = document.compositionCount;
  LightenIcons(document, panel);
  for (const auto& [name, picture] : assets) {
    // A copy: `assets` has to keep the original pictures as the reference.
    Bitmap want = picture;
    bool icon = false;
    for (const Asset n : ActionIconFiles) icon |= FileName(n) == name;
    if (icon) LightenBitmap(want);
    EXPECT_EQ(LoadBmpFile(AssetFile(name)), want) << name;
  }
  // The pixel set above survives only if the column is redrawn without fill.
  EXPECT_EQ(document.column.Picture().Pixel(0, 0), (Rgb{255, 0, 255}));
  EXPECT_EQ(document.compositionCount, compositions + 1);
  EXPECT_EQ(panel.lines, std::vector<std::string>{"Значки действия стали светлее!"});
}

TEST_F(LightenTest, SeventeenClicksLeaveEveryIconWhite) {
  // Each click starts from the icons the last one left. Seventeen are enough for the darkest
  // channel, 0, and so for any other.
  for (int click = 0; click < 17; ++click) LightenIcons(document, panel);
  for (const Asset name : ActionIconFiles) {
    EXPECT_EQ(LoadBmpFile(AssetFile(name)), Bitmap(10, 9, kWhite)) << FileName(name);
  }
}

TEST_F(LightenTest, AFailingIconStopsTheCommandThere) {
  const std::string junk = "not a picture";
  fs::WriteFileReplacing(AssetFile("PauseBlue.bmp"), junk);
  // The document goes on using the picture it holds until the file is read again; without this the
  // junk would not be met.
  ASSERT_TRUE(ReadPictureAgain(document, Asset::PauseBlue));  // as after an edit in a paint program
  const Bitmap column = document.column.Picture();
  const Bitmap sheet = document.sheet.Picture();
  const int compositions = document.compositionCount;
  EXPECT_THROW(LightenIcons(document, panel), Error);
  bool failed = false;
  // Walks the icons in the command's own order: those before the failing one are lightened, those
  // after it are untouched.
  for (const Asset n : ActionIconFiles) {
    const std::string name(FileName(n));
    if (name == "PauseBlue.bmp") {
      failed = true;
      EXPECT_EQ(fs::ReadFile(AssetFile(name)), std::vector<std::uint8_t>(junk.begin(), junk.end()));
      continue;
    }
    Bitmap want = assets.at(name);
    if (!failed) LightenBitmap(want);
    EXPECT_EQ(LoadBmpFile(AssetFile(name)), want) << name;
  }
  // The column, the sheet and the report come after the icon loop, so a failure inside it leaves
  // all three alone.
  EXPECT_EQ(document.column.Picture(), column);
  EXPECT_EQ(document.sheet.Picture(), sheet);
  EXPECT_EQ(document.compositionCount, compositions);
  EXPECT_TRUE(panel.lines.empty());
}

}  // namespace
}  // namespace tw
