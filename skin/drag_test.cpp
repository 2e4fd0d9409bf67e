#include "skin/drag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "skin/compose.h"
#include "skin/test_fixture.h"
#include "skin/test_ports.h"

namespace tw {
namespace {

using Key = testing::CountingOverlay::Key;

// Records, with each line, how many compositions had started when it was added.
struct OrderPanel : InfoPanel {
  const Document* document = nullptr;
  std::vector<std::pair<std::string, int>> lines;
  void AppendLine(const std::string& line) override { lines.emplace_back(line, document->compositionCount); }
  void Clear() override { lines.clear(); }
};

struct DragTest : ::testing::Test, testing::DocumentFixture {
  OrderPanel panel;
  testing::RecordingLabel label;
  testing::CountingOverlay overlay;
  ObjectDrag drag{document, overlay, label, panel};

  DragTest() {
    panel.document = &document;
    ComposeSkin(document);
  }
  // Presses at (5, 5) of the control and moves the mouse by (dx, dy) in `steps` equal moves.
  void PressAndMove(int object, int dx, int dy, int steps = 1) {
    drag.MouseDown(object, MouseButton::Left, 5, 5);
    for (int s = 1; s <= steps; ++s) drag.MouseMove(object, 5 + dx * s / steps, 5 + dy * s / steps);
  }
  void DragBy(int object, int dx, int dy, int steps = 1) {
    PressAndMove(object, dx, dy, steps);
    drag.MouseUp(object, MouseButton::Left, drag.DragPoint.x, drag.DragPoint.y);
  }
  // The drag rectangle's place on the sheet.
  std::pair<int, int> RectOnSheet() const { return {drag.DragRect.left, drag.DragRect.top}; }
  // Where the object's preview stands on the sheet.
  Key Bounds(int object) const {
    const SheetPoint at = document.previews[object].place.value();
    return {at.x, at.y, at.x + kObjectSizes[object].w, at.y + kObjectSizes[object].h};
  }
};

TEST_F(DragTest, TheRectangleStaysOnePixelInsideThePlayArea) {
  struct Case {
    const char* name;
    int object, dx, dy;
    int x, y;  // where the rectangle stops on the sheet
  } cases[] = {
      {"button left", StopButton, -300, 0, 1, 25},      {"button right", PlayButton, 300, 0, 147, 25},
      {"button up", StopButton, 0, -300, 5, 1},         {"button down", StopButton, 0, 300, 5, 115},
      {"track name left", TrackName, -300, 0, 1, 114},  {"track name right", TrackName, 300, 0, 24, 114},
      {"track name up", TrackName, 0, -300, 10, 1},     {"track name down", TrackName, 0, 300, 10, 133},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PressAndMove(c.object, c.dx, c.dy, 300);
    EXPECT_EQ(RectOnSheet(), (std::pair{c.x, c.y}));
    EXPECT_EQ(label.text, CoordinatesText(c.x, c.y));
    drag.MouseUp(c.object, MouseButton::Left, drag.DragPoint.x, drag.DragPoint.y);
    EXPECT_FALSE(drag.Dragging);
    document.state = SkinState{};  // the next case starts from the defaults
    ComposeSkin(document);
  }
  EXPECT_EQ(CoordinatesText(1, 115), "Координаты     X = 1\rобъекта            Y = 115");
}

TEST_F(DragTest, AMoveBreakingOneTestIsRefusedWhole) {
  PressAndMove(StopButton, 0, 90);  // y 115, the last row the button may reach
  ASSERT_EQ(RectOnSheet(), (std::pair{5, 115}));
  const int labelSets = label.sets;
  drag.MouseMove(StopButton, 5 + 3, 5 + 91);  // right and across the bottom edge
  EXPECT_EQ(RectOnSheet(), (std::pair{5, 115}));
  EXPECT_EQ(label.sets, labelSets);
  // The refused step is dropped, not saved up: moving right again moves from where it stopped.
  drag.MouseMove(StopButton, 5 + 6, 5 + 91);
  EXPECT_EQ(RectOnSheet(), (std::pair{8, 115}));
  EXPECT_EQ(label.text, "Координаты     X = 8\rобъекта            Y = 115");
}

TEST_F(DragTest, MovesRedrawOnlyTheOverlay) {
  const Bitmap sheet = document.sheet.Picture();
  const int compositions = document.compositionCount;
  PressAndMove(TrackBar, 30, -20, 10);
  EXPECT_EQ(document.compositionCount, compositions);
  EXPECT_EQ(document.sheet.Picture(), sheet);
  EXPECT_EQ(document.state.ObjectLeft, kDefaultLeft);
  EXPECT_EQ(Bounds(TrackBar), (Key{51, 82, 51 + 65, 82 + 8}));
  EXPECT_TRUE(panel.lines.empty());
}

TEST_F(DragTest, DropsOntoFreePlacesAreStoredAndOverlapsRefused) {
  struct Case {
    const char* name;
    int object, dx, dy;
    bool accepted;
  } cases[] = {
      {"arrow one row into the track bar", ListDownArrow, 0, 5, false},
      {"arrow touching the track bar", ListDownArrow, 0, 4, true},
      {"Play button to the right edge", PlayButton, 4, 0, true},
      {"Stop button onto FileInfo", StopButton, 0, -24, false},
      {"track name onto FileInfo", TrackName, 0, -103, false},
      {"arrow onto FileInfo", ListUpArrow, 0, -18, false},
      {"track bar onto the track time", TrackBar, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SkinState before = document.state;
    const int compositions = document.compositionCount;
    panel.lines.clear();
    DragBy(c.object, c.dx, c.dy);
    const int x = before.ObjectLeft[c.object] + (c.accepted ? c.dx : 0);
    const int y = before.ObjectTop[c.object] + (c.accepted ? c.dy : 0);
    EXPECT_EQ(document.state.ObjectLeft[c.object], x);
    EXPECT_EQ(document.state.ObjectTop[c.object], y);
    // Accepted or not, the preview ends at the stored place.
    EXPECT_EQ(document.previews[c.object].place, (SheetPoint{x, y}));
    EXPECT_EQ(document.compositionCount, compositions + 1);
    EXPECT_EQ(label.text, kCoordinatesAtRest);
    EXPECT_EQ(document.previews[FileInfo].place, (SheetPoint{26, 11}));
    if (c.accepted) {
      EXPECT_TRUE(panel.lines.empty());
      EXPECT_TRUE(PositionsValid(document.state));
    } else {
      EXPECT_EQ(document.state.ObjectLeft, before.ObjectLeft);
      EXPECT_EQ(document.state.ObjectTop, before.ObjectTop);
      // The line comes after the composition has started.
      EXPECT_EQ(panel.lines, (std::vector<std::pair<std::string, int>>{
                                 {"Нельзя так близко друг к другу!", compositions + 1}}));
    }
  }
}

TEST_F(DragTest, AClickWithoutMovingStoresTheSamePlaceAndRecomposes) {
  const int compositions = document.compositionCount;
  drag.MouseDown(TrackTime, MouseButton::Left, 7, 3);
  drag.MouseUp(TrackTime, MouseButton::Left, 7, 3);
  EXPECT_EQ(document.state.ObjectLeft, kDefaultLeft);
  EXPECT_EQ(document.state.ObjectTop, kDefaultTop);
  EXPECT_EQ(document.compositionCount, compositions + 1);
  EXPECT_TRUE(panel.lines.empty());
}

TEST_F(DragTest, AReleaseAwayFromTheLastMoveNeverLeavesThePlayArea) {
  PressAndMove(StopButton, -4, 0);  // x 1, the edge
  drag.MouseUp(StopButton, MouseButton::Left, drag.DragPoint.x - 3, drag.DragPoint.y);
  EXPECT_EQ(document.state.ObjectLeft[StopButton], 1);
  PressAndMove(StopButton, 2, 0);
  drag.MouseUp(StopButton, MouseButton::Left, drag.DragPoint.x + 1, drag.DragPoint.y);
  EXPECT_EQ(document.state.ObjectLeft[StopButton], 4);
}

TEST_F(DragTest, OtherButtonsDrawTheGuidesOnly) {
  for (MouseButton button : {MouseButton::Right, MouseButton::Middle}) {
    overlay.toggles.clear();
    const int compositions = document.compositionCount;
    drag.MouseDown(ShuffleMark, button, 4, 4);
    EXPECT_FALSE(drag.Dragging);
    EXPECT_EQ(overlay.toggles.size(), 13u);
    EXPECT_EQ(overlay.toggles.count(Key{0, 0, 176, 144}), 1u);
    drag.MouseMove(ShuffleMark, 20, 20);
    drag.MouseUp(ShuffleMark, button, 20, 20);
    EXPECT_EQ(overlay.Shown().size(), 13u);  // nothing toggled by the move or the release
    EXPECT_EQ(document.compositionCount, compositions);
    EXPECT_EQ(document.state.ObjectLeft, kDefaultLeft);
    EXPECT_EQ(document.state.ObjectTop, kDefaultTop);
    EXPECT_EQ(label.sets, 0);
  }
}

TEST_F(DragTest, FileInfoIsNeverDragged) {
  drag.MouseDown(FileInfo, MouseButton::Left, 3, 3);
  drag.MouseMove(FileInfo, 30, 40);
  drag.MouseUp(FileInfo, MouseButton::Left, 30, 40);
  EXPECT_FALSE(drag.Dragging);
  EXPECT_TRUE(overlay.order.empty());
  EXPECT_EQ(document.previews[FileInfo].place, (SheetPoint{26, 11}));
  EXPECT_EQ(document.state.ObjectTop, kDefaultTop);
}

TEST_F(DragTest, TheMovingRectangleIsAlwaysRemovedAgain) {
  const Key start = Bounds(RepeatMark);
  PressAndMove(RepeatMark, -30, 10, 3);
  // The guides of the press, but the sender's own replaced by the moving rectangle.
  std::vector<Key> shown = overlay.Shown();
  EXPECT_EQ(shown.size(), 13u);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), start), 0);
  const Rect& r = drag.DragRect;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), Key{r.left, r.top, r.right, r.bottom}), 1);

  drag.MouseUp(RepeatMark, MouseButton::Left, drag.DragPoint.x, drag.DragPoint.y);
  std::vector<Key> guides{{0, 0, 176, 144}};
  for (int i = 0; i < kObjectCount; ++i) {
    if (i != RepeatMark) guides.push_back(Bounds(i));
  }
  std::sort(guides.begin(), guides.end());
  shown = overlay.Shown();
  EXPECT_EQ(shown, guides);  // the composition's repaint wipes these
}

// Before the first composition reaches an object, its control stands off the sheet: there is no
// place on the sheet to drag it from, and the drop must not store one.
TEST(DragBeforeComposition, AnObjectWithoutAPlaceIsNotDragged) {
  testing::DocumentFixture fx;
  testing::RecordingLabel label;
  testing::CountingOverlay overlay;
  testing::RecordingPanel panel;
  ObjectDrag drag{fx.document, overlay, label, panel};
  const SkinState before = fx.document.state;
  drag.MouseDown(StopButton, MouseButton::Left, 5, 5);
  drag.MouseMove(StopButton, 9, 7);
  drag.MouseUp(StopButton, MouseButton::Left, 9, 7);
  EXPECT_FALSE(drag.Dragging);
  EXPECT_TRUE(overlay.order.empty());
  EXPECT_EQ(label.sets, 0);
  EXPECT_EQ(fx.document.state, before);
  EXPECT_EQ(fx.document.compositionCount, 0);

}

}  // namespace
}  // namespace tw
