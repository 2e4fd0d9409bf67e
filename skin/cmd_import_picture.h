#pragma once
#include <string>

#include "raster/surface.h"
#include "skin/document.h"
#include "skin/ports.h"

namespace tw {

// Lets the user choose a JPEG or BMP file, scales it to width x height onto the staging surface
// (nearest-pixel, opaque, so nothing of an earlier import survives) and saves that as the BMP file
// target. False when the dialog is cancelled: then nothing is read, drawn or written. The picture
// is decoded whole before anything is touched, so a bad file (Error) changes nothing either.
bool ImportPicture(OpenDialog& dialog, Surface& staging, int width, int height, const std::string& target);

// "Загрузить картинку": a new background picture "Picture.bmp" with the "Vantro" watermark in its
// lower-right corner; Image3 shows its top 56 rows; reports and recomposes the sheet.
void ImportBackground(Document& document, OpenDialog& dialog);

}  // namespace tw
