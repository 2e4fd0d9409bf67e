#pragma once
#include "skin/document.h"

namespace tw {

// Redraws every object's preview for its place on the sheet: the background under the object,
// then its picture or caption. A file that cannot be read ends it at that object.
void DrawObjectPreviews(Document& document);

}  // namespace tw
