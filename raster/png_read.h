#pragma once
// PNG pictures for the picture import: every colour type and depth, palettes, transparency
// (laid over white), Adam7 interlacing. An eXIf chunk before the pixels turns the picture as a
// JPEG's EXIF does; an iCCP profile is converted to sRGB; gAMA, cHRM and sRGB are not read, so a
// picture without a profile keeps its stored values. The pixels are sampled as they are read, a
// row at a time (interlaced files pass by pass), so the memory taken is a few rows; a row that
// alone would exceed the budget is refused at the header.
#include <cstdint>
#include <span>
#include <string>

#include "raster/bitmap.h"
#include "raster/picture_rows.h"

namespace tw {

// The eight bytes every PNG file starts with.
bool StartsPng(std::span<const std::uint8_t> head);

// The picture of the file, as shown, at the target's size. Errors name the file.
Bitmap LoadPngFile(const std::string& path, const PictureTarget& target);

}  // namespace tw
