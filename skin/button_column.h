#pragma once
#include "skin/document.h"

namespace tw {

// Redraws the column of the four buttons with their resting icons beside the radio buttons,
// 35 pixels a row; with fill, on the face colour first.
void DrawButtonColumn(Document& document, bool fillFirst);

}  // namespace tw
