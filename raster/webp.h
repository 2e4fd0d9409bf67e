#pragma once
// WebP pictures for the picture import: lossy and lossless, with alpha (laid over white), and the
// first frame of an animation as the animation shows it. An EXIF chunk turns the picture, an ICCP
// chunk's profile is converted to sRGB. The library decodes a picture whole, so the file and the
// decoded picture must fit the memory budget together: the size is checked at the header, before
// any pixel is decoded.
#include <cstdint>
#include <span>
#include <string>

#include "raster/bitmap.h"
#include "raster/picture_rows.h"

namespace tw {

// "RIFF", four bytes of size, "WEBP".
bool StartsWebp(std::span<const std::uint8_t> head);

Bitmap LoadWebpFile(const std::string& path, const PictureTarget& target);

}  // namespace tw
