#pragma once
#include <array>
#include <string_view>

#include "skin/document.h"

namespace tw {

// The skin as it shows: the sheet and each object's preview.
struct ComposedSkin {
  Bitmap sheet;
  std::array<Bitmap, kObjectCount> previews;
};

// The whole skin drawn from the state and the pictures `load` hands out (marked transparent or
// not). A picture that cannot be drawn throws (Error).
ComposedSkin ComposeSkin(const SkinState& state, const AssetLoader& load);

// Composes the document's skin and shows it, the sheet and the previews at their places. A
// picture that cannot be drawn ends it (Error) with nothing shown changed.
void ComposeSkin(Document& document);

// The sheet alone: a white sheet, the play area drawn from the picture, the buttons and their
// icons, and the sprites cut out of what was just drawn, where skin/sheet_layout.h puts them.
Bitmap ComposeSheet(const SkinState& state, const AssetLoader& load);

}  // namespace tw
