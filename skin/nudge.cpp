/*
 * Tries the move on copies of the position arrays and stores them only once both checks pass, so a
 * refusal leaves the document as it was.
 */
#include "skin/nudge.h"
#include "platform/i18n.h"

#include "skin/compose.h"
#include "skin/drag.h"
#include "skin/previews.h"

namespace tw {

NudgeResult NudgeObject(Document& document, TextLabel& label, InfoPanel& panel, int object, int dx, int dy) {
  if (!IsDraggable(object)) return NudgeResult::OutsidePlayArea;
  auto left = document.state.ObjectLeft;
  auto top = document.state.ObjectTop;
  left[object] += dx;
  top[object] += dy;
  if (!InsidePlayArea(object, left[object], top[object])) return NudgeResult::OutsidePlayArea;
  if (AnyOverlap(left, top)) {
    panel.AppendLine(Tr("tw", "Нельзя так близко друг к другу!"));
    return NudgeResult::TooClose;
  }
  document.state.ObjectLeft = left;
  document.state.ObjectTop = top;
  label.SetText(CoordinatesText(left[object], top[object]));
  // Both calls get only the document, so the new place must be stored first.
  DrawObjectPreviews(document);
  ComposeSkin(document);
  return NudgeResult::Moved;
}

}  // namespace tw
