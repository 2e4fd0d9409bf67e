/*
 * Checks the button commands on a document of test assets: which files they write, which file each
 * of the four buttons then shows in the column and on the sheet, and when a recomposition or a
 * panel line happens. One table runs sequences of clicks, each from a fresh state; the other tests
 * look at one import each. The table compares pictures outside the icon's place and the key
 * colour, where something else shows.
 */
#include "skin/cmd_button_set.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "platform/error.h"
#include "raster/bmp.h"
#include "raster/draw.h"
#include "skin/button_column.h"
#include "skin/compose.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"

namespace tw {
namespace {

// The imported picture: unlike every test asset, with its own key colour at the bottom left.
Bitmap Imported() {
  Bitmap b(28, 28);
  for (int y = 0; y < 28; ++y) {
    // No two pixels share a colour, so a shifted or wrongly scaled copy cannot pass, and the key
    // colour (100, 77, 9) occurs at the bottom left only.
    for (int x = 0; x < 28; ++x) b.SetPixel(x, y, Rgb{std::uint8_t(100 + x), std::uint8_t(50 + y), 9});
  }
  return b;
}

struct ButtonSetTest : ::testing::Test, testing::DocumentFixture {
  testing::RecordingPanel panel;
  testing::TempDir inputs;
  // Must stay declared after inputs, whose path its initialiser uses.
  std::string importFile = inputs.path() + "button.bmp";

  ButtonSetTest() {
    // A larger picture, so the import has to scale it: each pixel becomes a 2 x 2 block.
    Bitmap big(56, 56);
    // Scaling back to 28 x 28 by nearest pixel takes column 2x for x, so column 5 comes from
    // column 10 of the block picture and the result equals Imported() exactly.
    StretchDraw(big, RectAt(0, 0, 56, 56), Imported());
    SaveBmpFile(importFile, big);
    DrawButtonColumn(document, true);
    ComposeSkin(document);
  }
  void Import() {
    testing::ScriptedOpen dialog({importFile});
    ImportButton(document, dialog, panel);
  }
  Bitmap File(const std::string& name) const { return LoadBmpFile(AssetFile(name)); }
};

// Every pixel of the picture that is not its key colour is shown at (x0, y0) of `shown`, apart
// from the icon's place (9, 9) to (19, 18).
bool ShowsButton(const Bitmap& shown, int x0, int y0, const Bitmap& picture) {
  // The bottom left pixel gives the key colour; pixels of that colour are skipped because the
  // background shows there.
  const Rgb key = picture.Pixel(0, 27);
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < 28; ++x) {
      const bool icon = x >= 9 && x < 19 && y >= 9 && y < 18;
      if (!icon && picture.Pixel(x, y) != key && shown.Pixel(x0 + x, y0 + y) != picture.Pixel(x, y)) return false;
    }
  }
  return true;
}

// Runs each row of clicks from a fresh state and compares the files, the column, the sheet and the
// styles with the row. In the second row choosing Play copies the stock Button2 to the shared
// file, and the import that follows writes Button2 alone, so the two files end up different.
TEST_F(ButtonSetTest, WhichPictureEachButtonShows) {
  enum Kind { Radio, Box, Load };
  struct Step {
    Kind kind;
    int value = 0;  // radio number, or 1 ticked / 0 clear
  };
  struct Case {
    const char* name;
    // Files not named here must still hold their own stock asset.
    std::vector<Step> steps;
    // What each button file holds afterwards: a stock test asset by name, or "new" (imported).
    std::map<std::string, std::string> files;
    std::array<const char*, 4> shows;  // the file each button shows in the column and the sheet
    std::array<int, 4> style;
  } cases[] = {
      {"clear box, Stop: the import replaces Button1",
       {{Load}},
       {{"Buttonall.bmp", "Buttonall.bmp"}, {"Button1.bmp", "new"}},
       {"Button1.bmp", "Button2.bmp", "Button3.bmp", "Button4.bmp"},
       {1, 2, 3, 4}},
      {"clear box, Play: only the Play button changes",
       {{Radio, 2}, {Load}},
       {{"Buttonall.bmp", "Button2.bmp"}, {"Button2.bmp", "new"}},
       {"Button1.bmp", "Button2.bmp", "Button3.bmp", "Button4.bmp"},
       {1, 2, 3, 4}},
      {"Back, then tick: all show Back's picture",
       {{Radio, 3}, {Box, 1}},
       {{"Buttonall.bmp", "Button3.bmp"}},
       {"Buttonall.bmp", "Buttonall.bmp", "Buttonall.bmp", "Buttonall.bmp"},
       {0, 0, 0, 0}},
      {"ticked: radio buttons change nothing",
       {{Box, 1}, {Radio, 3}, {Radio, 4}},
       {{"Buttonall.bmp", "Button1.bmp"}},
       {"Buttonall.bmp", "Buttonall.bmp", "Buttonall.bmp", "Buttonall.bmp"},
       {0, 0, 0, 0}},
      {"ticked, Play, import: only Button2 is written",
       {{Box, 1}, {Radio, 2}, {Load}},
       {{"Buttonall.bmp", "Button1.bmp"}, {"Button2.bmp", "new"}},
       {"Buttonall.bmp", "Buttonall.bmp", "Buttonall.bmp", "Buttonall.bmp"},
       {0, 0, 0, 0}},
      {"... then clear: the Play button shows it",
       {{Box, 1}, {Radio, 2}, {Load}, {Box, 0}},
       {{"Buttonall.bmp", "new"}, {"Button2.bmp", "new"}},
       {"Button1.bmp", "Button2.bmp", "Button3.bmp", "Button4.bmp"},
       {1, 2, 3, 4}},
      {"... and tick again: all four show it",
       {{Box, 1}, {Radio, 2}, {Load}, {Box, 0}, {Box, 1}},
       {{"Buttonall.bmp", "new"}, {"Button2.bmp", "new"}},
       {"Buttonall.bmp", "Buttonall.bmp", "Buttonall.bmp", "Buttonall.bmp"},
       {0, 0, 0, 0}},
      {"clearing copies the selected picture too",
       {{Box, 1}, {Radio, 4}, {Box, 0}},
       {{"Buttonall.bmp", "Button4.bmp"}},
       {"Button1.bmp", "Button2.bmp", "Button3.bmp", "Button4.bmp"},
       {1, 2, 3, 4}},
  };
  std::vector<std::string> buttonFiles;
  for (const Asset a : ButtonFiles) buttonFiles.emplace_back(FileName(a));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts as a fresh run does.
    WriteAssets();
    document.state = SkinState{};
    document.state.SetButtonPictures();
    // All cases share one fixture, so lines left by the case before would be counted in this one.
    panel.lines.clear();
    DrawButtonColumn(document, true);
    ComposeSkin(document);

    std::vector<std::string> wantLines;
    for (const Step& s : c.steps) {
      const int before = document.compositionCount;
      if (s.kind == Radio) ChooseButton(document, s.value);
      if (s.kind == Box) SetSameButtonLook(document, s.value == 1);
      // The comma keeps both actions under the if: a line is expected only when an import ran.
      if (s.kind == Load) Import(), wantLines.push_back("Кнопка загружена!");
      // The radio buttons never compose; the box and the import compose once.
      EXPECT_EQ(document.compositionCount, before + (s.kind == Radio ? 0 : 1));
    }
    EXPECT_EQ(panel.lines, wantLines);
    for (const std::string& name : buttonFiles) {
      const auto it = c.files.find(name);
      const std::string holds = it == c.files.end() ? name : it->second;
      EXPECT_EQ(File(name), holds == "new" ? Imported() : assets.at(holds)) << name;
    }
    for (int i = 0; i < 4; ++i) {
      // The file's content was checked just above, so comparing the surfaces with it ties what is
      // shown to the right picture.
      const Bitmap shown = File(c.shows[i]);
      EXPECT_TRUE(ShowsButton(document.column.Picture(), 0, 35 * i, shown)) << "column row " << i;
      EXPECT_TRUE(ShowsButton(document.sheet.Picture(), document.state.ObjectLeft[i], document.state.ObjectTop[i], shown))
          << "sheet button " << i;
      EXPECT_EQ(document.state.SkinStyle[i], c.style[i]);
    }
  }
}

// With the box ticked each row shows the shared file, which was copied from Button1. The import
// writes Button2, so the redraw and the composition give the same pixels as before, yet the import
// is still reported.
TEST_F(ButtonSetTest, ImportWhileTickedChangesNothingOnScreen) {
  SetSameButtonLook(document, true);
  ChooseButton(document, 2);
  const Bitmap column = document.column.Picture();
  const Bitmap sheet = document.sheet.Picture();
  Import();
  EXPECT_EQ(document.column.Picture(), column);
  EXPECT_EQ(document.sheet.Picture(), sheet);
  EXPECT_EQ(panel.lines, std::vector<std::string>{"Кнопка загружена!"});
}

TEST_F(ButtonSetTest, ClearBoxImportChangesOnlyThatRowOfTheColumn) {
  ChooseButton(document, 2);
  const Bitmap before = document.column.Picture();
  Import();
  const Bitmap& after = document.column.Picture();
  for (int y = 0; y < after.Height(); ++y) {
    // Button 2 is row 1 of the column, at 35 pixels a row: y from 35 to 69.
    if (y >= 35 && y < 70) continue;
    for (int x = 0; x < after.Width(); ++x) ASSERT_EQ(after.Pixel(x, y), before.Pixel(x, y)) << x << ", " << y;
  }
  // Without this an import that did nothing would pass the loop above.
  EXPECT_FALSE(after == before);
}

TEST_F(ButtonSetTest, CancelledImportDoesNothing) {
  const Bitmap column = document.column.Picture();
  const int compositions = document.compositionCount;
  // A script with no path stands for a cancelled dialog.
  testing::ScriptedOpen cancel;
  ImportButton(document, cancel, panel);
  // Button1 is selected in a fresh state, so it is the file an import would have replaced.
  EXPECT_EQ(File("Button1.bmp"), assets.at("Button1.bmp"));
  EXPECT_EQ(document.column.Picture(), column);
  EXPECT_EQ(document.compositionCount, compositions);
  EXPECT_TRUE(panel.lines.empty());
}

}  // namespace
}  // namespace tw
