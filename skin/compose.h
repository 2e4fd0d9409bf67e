#pragma once
#include "skin/editor.h"

namespace tw {

// "Создать" (Button1, clicked from code): rebuilds the whole skin sheet from the asset files and
// the state, cuts its sprites out of what it has just drawn, sets SkinStyle slots 0 to 3 and
// redraws the object previews. A file that cannot be read ends it at that step (Error): what was
// drawn stays, and the previews are not redrawn.
void Button1Click(Editor& editor);

}  // namespace tw
