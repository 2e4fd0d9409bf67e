#pragma once
#include <optional>
#include <string>

#include "raster/surface.h"
#include "skin/document.h"
#include "skin/ports.h"

namespace tw {

// Lets the user choose a JPEG or BMP file and scales it to width x height (nearest-pixel,
// opaque). Nothing when the dialog is cancelled: then nothing is read. The picture is decoded
// whole before anything is touched, so a bad file (Error) changes nothing either.
std::optional<Bitmap> ChoosePicture(OpenDialog& dialog, int width, int height);

// "Загрузить картинку": a new background picture "Picture.bmp" with the "Vantro" watermark in its
// lower-right corner; the picture's top shows its top 56 rows; reports and recomposes the sheet.
// Returns the imported picture as scaled, before its watermark; nothing when cancelled.
std::optional<Bitmap> ImportBackground(Document& document, OpenDialog& dialog, InfoPanel& panel);

}  // namespace tw
