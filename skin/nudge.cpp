#include "skin/nudge.h"
#include "platform/i18n.h"

#include "skin/compose.h"
#include "skin/drag.h"
#include "skin/previews.h"

namespace tw {

NudgeResult NudgeObject(Document& e, TextLabel& label, InfoPanel& panel, int object, int dx, int dy) {
  if (!IsDraggable(object)) return NudgeResult::OutsidePlayArea;
  auto left = e.state.ObjectLeft;
  auto top = e.state.ObjectTop;
  left[object] += dx;
  top[object] += dy;
  if (!InsidePlayArea(object, left[object], top[object])) return NudgeResult::OutsidePlayArea;
  if (AnyOverlap(left, top)) {
    panel.AppendLine(Tr("tw", "Нельзя так близко друг к другу!"));
    return NudgeResult::TooClose;
  }
  e.state.ObjectLeft = left;
  e.state.ObjectTop = top;
  label.SetText(CoordinatesText(left[object], top[object]));
  DrawObjectPreviews(e);
  ComposeSkin(e);
  return NudgeResult::Moved;
}

}  // namespace tw
