#pragma once
// Reading a skin sheet "siemens_iw.png" back: any PNG the standard allows, as long as it is the
// sheet's size, into 24-bit colour. The size is checked from the header before any pixel is
// inflated, so the memory taken is the sheet's own, whatever the file claims.
#include <cstdint>
#include <span>

#include "raster/bitmap.h"

namespace tw {

inline constexpr int kSheetPngWidth = 176;
inline constexpr int kSheetPngHeight = 229;
inline constexpr std::size_t kMaxSheetPngSize = 4u << 20;

bool LooksLikePng(std::span<const std::uint8_t> bytes);

// Error (in Russian) unless the bytes are a whole PNG of 176 x 229 pixels. Transparency, where a
// file carries any, is laid over white, the colour of the sheet's never-written regions.
Bitmap DecodeSheetPng(std::span<const std::uint8_t> bytes);

}  // namespace tw
