#pragma once
// A picture the user chose: JPEG, PNG, WebP, HEIC, GIF, TIFF or BMP, told apart by what the file holds, not by its name.
#include <string>

#include "platform/cancel.h"
#include "raster/bitmap.h"

namespace tw {

// The picture of the file scaled to w x h by nearest-pixel sampling, decoded as it is read, so a
// huge photo is never held whole. JPEG is a file starting FF D8 FF, BMP one starting "BM", PNG
// one starting with its signature (raster/png_read.h), WebP a RIFF file of kind WEBP,
// GIF one starting "GIF87a" or "GIF89a", TIFF one starting "II*\0" or "MM\0*" (or BigTIFF's), HEIF one whose first box is "ftyp" of a
// HEIF brand. A file that cannot be read (a folder
// included) is the open error naming it; any other content is an Error saying the file is no
// picture of the kinds read; a damaged picture is its decoder's Error.
// The decoders check `cancel` between rows and throw Cancelled once it is set.
Bitmap LoadPictureScaled(const std::string& path, int w, int h, const CancelToken* cancel = nullptr);

// The same reader for a preview: the picture as the import turns it, at the largest size inside
// boxW x boxH that keeps its proportions; it refuses, with the same errors, what the import
// refuses.
Bitmap LoadPictureFitted(const std::string& path, int boxW, int boxH, const CancelToken* cancel = nullptr);

}  // namespace tw
