#pragma once
// Reading a skin sheet "siemens_iw.png" back: any PNG the standard allows (palette, grey, grey
// with alpha, RGB, RGBA; 1 to 16 bits; interlaced or not), as long as it is the sheet's size, into
// 24-bit colour. The samples are taken as stored, the high 8 bits of a 16-bit one, with no gamma
// or colour-space conversion: a gAMA, sRGB, iCCP or cHRM chunk is passed over and changes no
// pixel. The size is checked from the header before any pixel is inflated, so the memory taken is
// the sheet's own, whatever the file claims.
#include <cstdint>
#include <span>
#include <string>

#include "raster/bitmap.h"

namespace tw {

inline constexpr int kSheetPngWidth = 176;
inline constexpr int kSheetPngHeight = 229;
inline constexpr std::size_t kMaxSheetPngSize = 4u << 20;

bool LooksLikePng(std::span<const std::uint8_t> bytes);

// Error (in Russian, naming the file as `name` when one is given) unless the bytes are a whole PNG
// of 176 x 229 pixels: a file that ends early says it is cut, a damaged one keeps libpng's own
// words for what is wrong. Transparency, where a file carries any (an alpha channel or a tRNS
// chunk), is laid over white, the colour of the sheet's never-written regions, on the stored
// values.
Bitmap DecodeSheetPng(std::span<const std::uint8_t> bytes, const std::string& name = {});

}  // namespace tw
