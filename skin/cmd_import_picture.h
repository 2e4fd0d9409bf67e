#pragma once
#include <optional>
#include <string>

#include "raster/surface.h"
#include "skin/document.h"
#include "skin/ports.h"

namespace tw {

// Lets the user choose a picture file (raster/picture_file.h) and scales it to width x height (nearest-pixel,
// opaque). Nothing when the dialog is cancelled: then nothing is read. The picture is decoded
// whole before anything is touched, so a bad file (Error) changes nothing either.
std::optional<Bitmap> ChoosePicture(OpenDialog& dialog, int width, int height);

// "Загрузить картинку": a new background picture "Picture.bmp" with the "Vantro" watermark in its
// lower-right corner; the picture's top shows its top 56 rows; reports and recomposes the sheet.
// Returns the imported picture as scaled, before its watermark; nothing when cancelled.
std::optional<Bitmap> ImportBackground(Document& document, OpenDialog& dialog, InfoPanel& panel);
// Its second half, for a picture read elsewhere (the window reads it on a thread of its own):
// `staged` is the chosen picture already scaled to PictureWidth x PictureHeight, opaque.
void PlaceBackground(Document& document, const Bitmap& staged, InfoPanel& panel);

}  // namespace tw
