#pragma once
// Moving the selected object with the arrow keys: one pixel a press (ten with Shift), with the rules
// of a drop.
#include "skin/document.h"
#include "skin/ports.h"

namespace tw {

enum class NudgeResult { Moved, OutsidePlayArea, TooClose };

// Moves `object` by (dx, dy). The step is taken whole or not at all: one that leaves the play area
// is dropped without a word, as a drag's move is; one that would overlap another object adds
// "Нельзя так близко друг к другу!" to the panel. Either refusal changes nothing else. An accepted
// step stores the place, shows it in Label2 as a drag does and recomposes the sheet.
NudgeResult NudgeObject(Document& document, TextLabel& label, InfoPanel& panel, int object, int dx, int dy);

}  // namespace tw
