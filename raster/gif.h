#pragma once
// GIF pictures for the picture import: the first frame, placed on the logical screen as a
// browser shows it (the screen grown to hold the frame when it is smaller), interlaced or not.
// Transparent pixels, and the screen outside the frame, lie on white. An ICC profile in an
// "ICCRGBG1012" application extension before the frame is converted to sRGB. GIF carries no
// orientation. The frame is sampled as it is read, a row at a time.
#include <cstdint>
#include <span>
#include <string>

#include "raster/bitmap.h"
#include "raster/picture_rows.h"

namespace tw {

// "GIF87a" or "GIF89a".
bool StartsGif(std::span<const std::uint8_t> head);

Bitmap LoadGifFile(const std::string& path, const PictureTarget& target);

}  // namespace tw
