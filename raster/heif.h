#pragma once
// HEIF pictures for the picture import, HEIC above all (what phones write), and whatever else
// libheif decodes here: the primary image, with its alpha laid over white. The image comes as
// its irot and imir boxes show it (libheif's own transform); an EXIF block's Orientation is not
// applied on top, as HEIF makes those boxes the authority and phones write both. An ICC profile
// is converted to sRGB, and so are colours described by nclx primaries other than sRGB's when
// their transfer is sRGB's. The library decodes the image whole, so its size is checked against
// the memory budget before decoding.
#include <cstdint>
#include <span>
#include <string>

#include "raster/bitmap.h"
#include "raster/picture_rows.h"

namespace tw {

// An ISO box "ftyp" first whose major brand is one of HEIF's (heic, heix, heim, heis, hevc,
// hevx, mif1, msf1, avif).
bool StartsHeif(std::span<const std::uint8_t> head);

Bitmap LoadHeifFile(const std::string& path, const PictureTarget& target);

}  // namespace tw
