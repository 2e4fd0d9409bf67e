#pragma once
#include "skin/document.h"

namespace tw {

// Moves every object control over its place on the sheet and repaints it: the background under
// the object, then its picture or caption. A file that cannot be read ends it at that object.
void DrawObjectPreviews(Document& document);

}  // namespace tw
