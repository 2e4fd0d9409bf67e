#include "skin/drag.h"
#include "platform/i18n.h"

#include "skin/compose.h"
#include "skin/previews.h"

namespace tw {

namespace {

Rect BoundsOf(int object, SheetPoint p) { return RectAt(p.x, p.y, kObjectSizes[object].w, kObjectSizes[object].h); }

}  // namespace

std::string CoordinatesText(int x, int y) {
  return Fill(Tr("tw", "Координаты     X = %1\rобъекта            Y = %2"), {std::to_string(x), std::to_string(y)});
}

void ObjectDrag::MouseDown(int object, MouseButton button, int x, int y) {
  if (!IsDraggable(object)) return;
  RequireReady(document_.folders);
  // A control not yet over the sheet has no place there to start from.
  if (!document_.previews[object].place) return;
  // Guides, so the user sees the free space; the repaint after the release wipes them.
  Toggle(RectAt(0, 0, SheetWidth, PlayAreaHeight));
  for (int i = 0; i < kObjectCount; ++i) {
    if (const auto& at = document_.previews[i].place) Toggle(BoundsOf(i, *at));
  }

  if (button != MouseButton::Left) {
    Dragging = false;
    return;
  }
  const SheetPoint at = *document_.previews[object].place;
  Dragging = true;
  DragPoint = {x, y};
  label_.SetText(CoordinatesText(at.x, at.y));
  // The same rectangle as this object's guide: the first move removes the guide with it.
  DragRect = BoundsOf(object, at);
}

void ObjectDrag::MouseMove(int object, int x, int y) {
  if (!Dragging || !IsDraggable(object)) return;
  Toggle(DragRect);
  const int dx = x - DragPoint.x;
  const int dy = y - DragPoint.y;
  // A move that leaves the play area in any direction is dropped whole, not clamped.
  if (InsidePlayArea(object, DragRect.left + dx, DragRect.top + dy)) {
    DragRect = RectAt(DragRect.left + dx, DragRect.top + dy, DragRect.Width(), DragRect.Height());
    label_.SetText(CoordinatesText(DragRect.left, DragRect.top));
  }
  DragPoint = {x, y};
  Toggle(DragRect);
}

void ObjectDrag::MouseUp(int object, MouseButton, int x, int y) {
  if (!Dragging || !IsDraggable(object)) return;
  label_.SetText(Tr("tw", kCoordinatesAtRest.data()));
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
  Dragging = false;

  // The others stand where their previews do; one not drawn yet stands where the state has it.
  std::array<std::int32_t, kObjectCount> lefts = document_.state.ObjectLeft, tops = document_.state.ObjectTop;
  for (int i = 0; i < kObjectCount; ++i) {
    if (const auto& at = document_.previews[i].place) {
      lefts[i] = at->x;
      tops[i] = at->y;
    }
  }
  lefts[object] = left;
  tops[object] = top;
  if (AnyOverlap(lefts, tops)) {
    // The composition redraws every preview at its stored place.
    ComposeSkin(document_);
    panel_.AppendLine(Tr("tw", "Нельзя так близко друг к другу!"));
    return;
  }
  document_.state.ObjectLeft[object] = left;
  document_.state.ObjectTop[object] = top;
  DrawObjectPreviews(document_);
  ComposeSkin(document_);
}

}  // namespace tw
