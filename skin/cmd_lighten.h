#pragma once
#include "raster/bitmap.h"
#include "skin/document.h"
#include "skin/ports.h"

namespace tw {

// Moves every channel 232/2000 of its way to white, rounded half up; a channel above 220 becomes
// 255 at once. White stays white, so the icons keep their transparent colour.
void LightenBitmap(Bitmap& bitmap);

// The lightening button: rewrites the twelve action icon files lightened, redraws the column
// without fill, recomposes and reports. A file that fails stops it there (Error); the icons before
// it stay lightened.
void LightenIcons(Document& document, InfoPanel& panel);

}  // namespace tw
