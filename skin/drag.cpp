#include "skin/drag.h"

#include "skin/compose.h"
#include "skin/previews.h"

namespace tw {

namespace {

Rect BoundsOf(const Surface& s) { return RectAt(s.left, s.top, s.width, s.height); }

}  // namespace

std::string CoordinatesText(int x, int y) {
  return "Координаты     X = " + std::to_string(x) + "\rобъекта            Y = " + std::to_string(y);
}

// The controls stand where the objects would: the model's rules, on their places in the sheet.
bool ObjectsOverlap(const Document& e) {
  std::array<std::int32_t, kObjectCount> left{}, top{};
  for (int i = 0; i < kObjectCount; ++i) {
    left[i] = e.objects[i].left - e.sheet.left;
    top[i] = e.objects[i].top - e.sheet.top;
  }
  return AnyOverlap(left, top);
}

bool ObjectDrag::InsidePlayArea(int object, int left, int top) const {
  return tw::InsidePlayArea(object, left - document_.sheet.left, top - document_.sheet.top);
}

void ObjectDrag::MouseDown(int object, MouseButton button, int x, int y) {
  if (!IsDraggable(object)) return;
  RequireReady(document_.folders);
  // Guides, so the user sees the free space; the repaint after the release wipes them.
  Toggle(RectAt(document_.sheet.left, document_.sheet.top, document_.sheet.width, PlayAreaHeight));
  for (const Surface& control : document_.objects) Toggle(BoundsOf(control));

  if (button != MouseButton::Left) {
    Dragging = false;
    return;
  }
  const Surface& control = document_.objects[object];
  Dragging = true;
  DragPoint = {x, y};
  label_.SetText(CoordinatesText(control.left - document_.sheet.left, control.top - document_.sheet.top));
  // The same rectangle as this control's guide: the first move removes the guide with it.
  DragRect = BoundsOf(control);
}

void ObjectDrag::MouseMove(int object, int x, int y) {
  if (!Dragging || !IsDraggable(object)) return;
  Toggle(DragRect);
  const int dx = x - DragPoint.x;
  const int dy = y - DragPoint.y;
  // A move that leaves the play area in any direction is dropped whole, not clamped.
  if (InsidePlayArea(object, DragRect.left + dx, DragRect.top + dy)) {
    DragRect = RectAt(DragRect.left + dx, DragRect.top + dy, DragRect.Width(), DragRect.Height());
    label_.SetText(CoordinatesText(DragRect.left - document_.sheet.left, DragRect.top - document_.sheet.top));
  }
  DragPoint = {x, y};
  Toggle(DragRect);
}

void ObjectDrag::MouseUp(int object, MouseButton, int x, int y) {
  if (!Dragging || !IsDraggable(object)) return;
  label_.SetText(std::string(kCoordinatesAtRest));
  Toggle(DragRect);

  // The release normally comes where the last move did, so this is DragRect's place. A release
  // reported elsewhere takes its last step only if that step keeps the object inside the play
  // area, as a move would.
  int left = DragRect.left + (x - DragPoint.x);
  int top = DragRect.top + (y - DragPoint.y);
  if (!InsidePlayArea(object, left, top)) {
    left = DragRect.left;
    top = DragRect.top;
  }
  Surface& control = document_.objects[object];
  control.left = left;
  control.top = top;
  Dragging = false;

  if (ObjectsOverlap(document_)) {
    // The composition puts every control back at its stored place.
    ComposeSkin(document_);
    document_.AppendInfo("Нельзя так близко друг к другу!");
    return;
  }
  document_.state.ObjectLeft[object] = control.left - document_.sheet.left;
  document_.state.ObjectTop[object] = control.top - document_.sheet.top;
  DrawObjectPreviews(document_);
  ComposeSkin(document_);
}

}  // namespace tw
