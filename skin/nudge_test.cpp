/*
 * Drives NudgeObject on a fixture document with a recording label and panel, looking at the stored
 * place, the label, the panel, the sheet and the composition count after each step. Accepted steps
 * must change all but the panel, and refused ones nothing but, at most, the panel. The fixture
 * composes the sheet once before each test, so there is a picture to compare with from the start.
 */
#include "skin/nudge.h"

#include <gtest/gtest.h>

#include "skin/compose.h"
#include "skin/drag.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"

namespace tw {
namespace {

struct NudgeTest : ::testing::Test, testing::DocumentFixture {
  testing::RecordingPanel panel;
  testing::RecordingLabel label;
  // This first composition is the 1 in the expected count of 1 + 5 below.
  NudgeTest() {
    ComposeSkin(document);
  }
  std::pair<int, int> At(int object) const { return {document.state.ObjectLeft[object], document.state.ObjectTop[object]}; }
};

TEST_F(NudgeTest, ThreeRightAndTwoDownMoveByThreeAndTwo) {
  const auto [x, y] = At(TrackName);
  // Five separate steps take the name from (10, 114) to (13, 116), and each place on the way must
  // pass the position checks too.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(NudgeObject(document, label, panel, TrackName, 1, 0), NudgeResult::Moved);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(NudgeObject(document, label, panel, TrackName, 0, 1), NudgeResult::Moved);
  EXPECT_EQ(At(TrackName), std::make_pair(x + 3, y + 2));
  EXPECT_EQ(label.text, CoordinatesText(x + 3, y + 2));
  EXPECT_EQ(document.compositionCount, 1 + 5);  // one composition for each accepted step
  EXPECT_EQ(document.previews[TrackName].place, (SheetPoint{x + 3, y + 2}));
  EXPECT_TRUE(panel.lines.empty());

  // The sheet is what the drop of the same object to the same place gives.
  testing::DocumentFixture other;
  // The place is written straight into the state, without NudgeObject, so the second sheet depends
  // on composition alone.
  other.document.state.ObjectLeft[TrackName] = x + 3;
  other.document.state.ObjectTop[TrackName] = y + 2;
  ComposeSkin(other.document);
  EXPECT_EQ(document.sheet.Picture(), other.document.sheet.Picture());
}

TEST_F(NudgeTest, RefusedStepsChangeNothing) {
  // Most starts are one step from a limit. ListUpArrow at y = 21 touches the bottom edge of
  // FileInfo, 11 + 10 = 21, so a step to 20 shares one row with it.
  struct Case {
    const char* name;
    int object, x, y;  // placed here first (a free place)
    int dx, dy;
    NudgeResult result;
  } cases[] = {
      {"last pixel on the left", StopButton, 1, 25, -1, 0, NudgeResult::OutsidePlayArea},
      {"last pixel at the top", ListUpArrow, 82, 1, 0, -1, NudgeResult::OutsidePlayArea},
      {"right edge, Shift", PlayButton, 140, 25, 10, 0, NudgeResult::OutsidePlayArea},  // 150 > 147: whole step refused
      {"bottom edge", TrackName, 10, 133, 0, 1, NudgeResult::OutsidePlayArea},
      {"onto FileInfo", ListUpArrow, 82, 21, 0, -1, NudgeResult::TooClose},
      {"into the track time below", TrackBar, 51, 82, 0, 1, NudgeResult::TooClose},
      {"FileInfo itself", FileInfo, 26, 11, 0, 1, NudgeResult::OutsidePlayArea},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Going back to the defaults keeps an object placed by one case from blocking the next.
    document.state.ObjectLeft = kDefaultLeft;
    document.state.ObjectTop = kDefaultTop;
    document.state.ObjectLeft[c.object] = c.x;
    document.state.ObjectTop[c.object] = c.y;
    // From a start that already broke a rule, a refusal would say nothing about the step itself.
    ASSERT_TRUE(PositionsValid(document.state));
    ComposeSkin(document);
    panel.lines.clear();
    // A marker text: if a refused step called SetText at all, the comparison below would fail.
    label.text = "at rest";
    const SkinState state = document.state;
    const Bitmap sheet = document.sheet.Picture();
    const int compositions = document.compositionCount;

    EXPECT_EQ(NudgeObject(document, label, panel, c.object, c.dx, c.dy), c.result);
    EXPECT_TRUE(document.state == state);
    EXPECT_EQ(document.sheet.Picture(), sheet);
    EXPECT_EQ(document.compositionCount, compositions);
    EXPECT_EQ(label.text, "at rest");
    const std::vector<std::string> message{"Нельзя так близко друг к другу!"};
    // Leaving the play area must be silent, while an overlap adds exactly one line.
    EXPECT_EQ(panel.lines, c.result == NudgeResult::TooClose ? message : std::vector<std::string>{});
  }
}

TEST_F(NudgeTest, EdgesMayTouch) {
  // TrackBar (rows 82 to 89) sits on TrackTime (from row 90): one up and back down again.
  EXPECT_EQ(NudgeObject(document, label, panel, TrackBar, 0, -1), NudgeResult::Moved);
  EXPECT_EQ(NudgeObject(document, label, panel, TrackBar, 0, 1), NudgeResult::Moved);
  EXPECT_EQ(At(TrackBar), std::make_pair(kDefaultLeft[TrackBar], kDefaultTop[TrackBar]));
  // A step of nine goes from 10 straight to the smallest left the margin allows.
  EXPECT_EQ(NudgeObject(document, label, panel, TrackName, -9, 0), NudgeResult::Moved);  // to x = 1
  EXPECT_EQ(At(TrackName).first, 1);
}

}  // namespace
}  // namespace tw
