#pragma once
#include <functional>
#include <string_view>

#include "skin/document.h"

namespace tw {

// "Создать" (Button1, clicked from code): rebuilds the whole skin sheet from the asset files and
// the state, cuts its sprites out of what it has just drawn, sets SkinStyle slots 0 to 3 and
// redraws the object previews. A file that cannot be read ends it at that step (Error): what was
// drawn stays, and the previews are not redrawn.
void ComposeSkin(Document& document);

// The sheet's drawing alone, with the pictures handed out by `load` (marked transparent or not):
// what ComposeSkin draws, for a skin held in memory, its cuts where skin/sheet_layout.h puts them.
// Sets SkinStyle slots 0 to 3 of `state`.
using AssetLoader = std::function<Bitmap(Asset asset, bool transparent)>;
void ComposeSheet(Bitmap& sheet, SkinState& state, const AssetLoader& load);

}  // namespace tw
