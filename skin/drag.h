#pragma once
// Placing the skin objects by dragging their previews with the left mouse button. One instance
// serves the eleven draggable object controls (FileInfo, object 9, has no mouse handlers).
#include <string>
#include <string_view>

#include "platform/i18n.h"
#include "raster/draw.h"
#include "skin/document.h"
#include "skin/ports.h"

namespace tw {

enum class MouseButton { Left, Right, Middle };

// Label2 at rest; the window also sets it at start-up.
inline constexpr std::string_view kCoordinatesAtRest = TrNoop("tw", "Координаты\rобъекта");
// Label2 during a drag, with the object's sheet position.
std::string CoordinatesText(int x, int y);

// The press, the moves and the release of a drag. `object` is the pressed preview's object;
// x and y are in that preview's own coordinates (the mouse is captured, so they may lie outside
// it). While dragging, a focus rectangle follows the mouse inside the play area and nothing else
// changes; the release stores the new place and recomposes, or refuses an overlapping drop.
// Objects are dragged from where their previews were drawn: one whose preview has no place on the
// sheet yet is not dragged.
class ObjectDrag {
 public:
  ObjectDrag(Document& document, FocusOverlay& overlay, TextLabel& label, InfoPanel& panel)
      : document_(document), overlay_(overlay), label_(label), panel_(panel) {}

  void MouseDown(int object, MouseButton button, int x, int y);
  void MouseMove(int object, int x, int y);
  void MouseUp(int object, MouseButton button, int x, int y);

  bool Dragging = false;
  Rect DragRect;  // sheet coordinates
  struct Point {
    int x = 0, y = 0;
  } DragPoint;  // the pressed control's coordinates

 private:
  void Toggle(const Rect& r) { overlay_.ToggleFocusRect(r.left, r.top, r.right, r.bottom); }

  Document& document_;
  FocusOverlay& overlay_;
  TextLabel& label_;
  InfoPanel& panel_;
};

}  // namespace tw
