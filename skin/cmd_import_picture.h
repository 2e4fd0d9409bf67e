#pragma once
#include <optional>
#include <string>

#include "raster/surface.h"
#include "skin/document.h"
#include "skin/ports.h"

namespace tw {

// Lets the user choose a picture file (raster/picture_file.h), scales it to width x height (nearest-pixel, opaque)
// and saves that as the BMP file target; returns the scaled picture, for the window's staging
// control. Nothing when the dialog is cancelled: then nothing is read, drawn or written. The
// picture is decoded whole before anything is touched, so a bad file (Error) changes nothing either.
std::optional<Bitmap> ImportPicture(OpenDialog& dialog, int width, int height, const std::string& target);

// The same without saving: the chosen picture scaled to width x height, opaque.
std::optional<Bitmap> ChoosePicture(OpenDialog& dialog, int width, int height);

// "Загрузить картинку": a new background picture "Picture.bmp" with the "Vantro" watermark in its
// lower-right corner; the picture's top shows its top 56 rows; reports and recomposes the sheet.
// Returns the imported picture as scaled, before its watermark; nothing when cancelled.
std::optional<Bitmap> ImportBackground(Document& document, OpenDialog& dialog, InfoPanel& panel);

}  // namespace tw
