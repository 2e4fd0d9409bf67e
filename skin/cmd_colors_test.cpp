/*
 * Checks the colour split on its own, then both colour commands through a scripted dialog. The
 * command tests look at the style slots, the composition count, the panel lines and the rendered
 * previews, so a colour that is stored but never drawn is caught too.
 */
#include "skin/cmd_colors.h"

#include <gtest/gtest.h>

#include "skin/compose.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"

namespace tw {
namespace {

using Components = std::array<std::int32_t, 3>;

TEST(ColorComponents, HexDigitsReadBackToFront) {
  EXPECT_EQ(ColorComponents(255), (Components{255, 0, 0}));
  EXPECT_EQ(ColorComponents(0x030201), (Components{1, 2, 3}));  // "30201" padded to "030201"
  EXPECT_EQ(ColorComponents(0), (Components{0, 0, 0}));         // "0" padded to "000000"
  EXPECT_EQ(ColorComponents(0xFFFFFF), (Components{255, 255, 255}));
}

TEST(ColorComponents, EqualTheByteSplitForEveryDialogColour) {
  int wrong = 0;
  // The step is odd, so the low byte passes through all 256 values while only about 173,000
  // colours are tried.
  for (std::int32_t c = 0; c <= 0xFFFFFF; c += 97) {
    // Mismatches are counted so that a broken split gives one failure instead of thousands.
    wrong += ColorComponents(c) != Components{c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF};
  }
  EXPECT_EQ(wrong, 0);
}

struct ColorsTest : ::testing::Test, testing::DocumentFixture {
  testing::RecordingPanel panel;
  testing::ScriptedColor dialog;  // one dialog for both commands, as in the window
  ColorsTest() {
    ComposeSkin(document);
  }
  const std::array<std::int32_t, 12>& Style() const { return document.state.SkinStyle; }
};

bool HasPixel(const Bitmap& b, Rgb c) {
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.Pixel(x, y) == c) return true;
    }
  }
  return false;
}

TEST_F(ColorsTest, TextColourGoesToItsSlotsAndTheCaptions) {
  dialog.answers = {MakeColor(255, 0, 0)};
  const int compositions = document.compositionCount;
  ChooseTextColour(document, dialog, panel);
  EXPECT_EQ(Style()[4], 255);
  EXPECT_EQ((Components{Style()[6], Style()[8], Style()[10]}), (Components{255, 0, 0}));
  // The timer's four slots must stay black; the fourth is checked separately because Components
  // holds three values.
  EXPECT_EQ((Components{Style()[5], Style()[7], Style()[9]}), (Components{0, 0, 0}));
  EXPECT_EQ(Style()[11], 0);
  EXPECT_EQ(document.compositionCount, compositions + 1);
  EXPECT_EQ(panel.lines, std::vector<std::string>{"Цвет текста изменен!"});
  EXPECT_TRUE(HasPixel(document.previews[TrackName].picture.Picture(), Rgb{255, 0, 0}));
  EXPECT_TRUE(HasPixel(document.previews[FileInfo].picture.Picture(), Rgb{255, 0, 0}));
  // Red must be missing here, which shows that the text colour does not leak into the timer's
  // preview.
  EXPECT_FALSE(HasPixel(document.previews[TrackTime].picture.Picture(), Rgb{255, 0, 0}));
}

TEST_F(ColorsTest, TimerColourAndTheDialogOpeningOnTheLastChoice) {
  dialog.answers = {MakeColor(1, 2, 3), MakeColor(40, 50, 60)};
  ChooseTextColour(document, dialog, panel);
  ChooseTimerColour(document, dialog, panel);
  // The second opening shows the text colour although the timer's own slot is still black, because
  // the remembered colour belongs to both commands.
  EXPECT_EQ(dialog.openedWith, (std::vector<Color>{clBlack, MakeColor(1, 2, 3)}));
  EXPECT_EQ(Style()[5], std::int32_t(MakeColor(40, 50, 60)));
  EXPECT_EQ((Components{Style()[7], Style()[9], Style()[11]}), (Components{40, 50, 60}));
  EXPECT_EQ((Components{Style()[6], Style()[8], Style()[10]}), (Components{1, 2, 3}));
  EXPECT_EQ(panel.lines, (std::vector<std::string>{"Цвет текста изменен!", "Цвет таймера изменен!"}));
  EXPECT_TRUE(HasPixel(document.previews[TrackTime].picture.Picture(), Rgb{40, 50, 60}));
}

TEST_F(ColorsTest, CancelRecomposesWithoutALine) {
  // A colour whose components are stale: a cancel derives them again from the colour.
  document.state.SkinStyle[4] = std::int32_t(MakeColor(12, 11, 10));
  const int compositions = document.compositionCount;
  // No answers are scripted, so both calls take the cancel path.
  ChooseTextColour(document, dialog, panel);
  ChooseTimerColour(document, dialog, panel);
  EXPECT_EQ(Style()[4], std::int32_t(MakeColor(12, 11, 10)));
  // This colour is 0x0A0B0C, which prints as five digits, "a0b0c"; the padding to "0a0b0c" is what
  // makes the pairs read 12, 11 and 10.
  EXPECT_EQ((Components{Style()[6], Style()[8], Style()[10]}), (Components{12, 11, 10}));
  EXPECT_EQ(Style()[5], 0);
  EXPECT_EQ((Components{Style()[7], Style()[9], Style()[11]}), (Components{0, 0, 0}));
  // One composition for each cancelled command.
  EXPECT_EQ(document.compositionCount, compositions + 2);
  EXPECT_TRUE(panel.lines.empty());
}

}  // namespace
}  // namespace tw
