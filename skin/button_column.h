#pragma once
#include "skin/editor.h"

namespace tw {

// Redraws the column of the four buttons with their resting icons beside the radio buttons,
// 35 pixels a row; with fill, on the face colour first.
void DrawButtonColumn(Editor& editor, bool fillFirst);

}  // namespace tw
