#pragma once
// TIFF pictures for the picture import: the first page, in any form libtiff turns into RGBA
// (bilevel, grey, palette, RGB, CMYK, YCbCr, LogLuv; 1 to 16 bits; strips or tiles, contiguous or
// planar; every compression it decodes). The Orientation tag turns it, an ICC profile is converted
// to sRGB, alpha lies on white. It is read a strip or a row of tiles at a time and sampled as it
// goes; what one such band needs, the library's buffer with ours, must fit the memory budget,
// which is checked at the header.
#include <cstdint>
#include <span>
#include <string>

#include "raster/bitmap.h"
#include "raster/picture_rows.h"

namespace tw {

// "II*\0" or "MM\0*" (classic TIFF), "II+\0" or "MM\0+" (BigTIFF).
bool StartsTiff(std::span<const std::uint8_t> head);

Bitmap LoadTiffFile(const std::string& path, const PictureTarget& target);

}  // namespace tw
