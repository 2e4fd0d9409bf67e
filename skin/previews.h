#pragma once
#include <array>

#include "skin/document.h"

namespace tw {

// Every object's preview for its place on the sheet: the background under the object, then its
// picture or caption. A picture that cannot be drawn throws (Error).
std::array<Bitmap, kObjectCount> DrawPreviews(const SkinState& state, const AssetLoader& load);

// Shows the previews at the places the state gives.
void ShowObjectPreviews(Document& document, std::array<Bitmap, kObjectCount> previews);

// Draws and shows them from the document's state and pictures; a picture that cannot be drawn
// ends it with nothing shown changed.
void DrawObjectPreviews(Document& document);

}  // namespace tw
