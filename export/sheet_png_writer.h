#pragma once
// The skin sheet as a PNG file, written in one fixed form so the same bitmap always gives the same
// bytes: 8-bit RGB, every row Sub-filtered, one zlib stream at level 7 split into IDAT chunks of
// 65,535 bytes (the last holds the rest), and no chunk besides IHDR, IDAT and IEND.
#include <cstdint>
#include <string>
#include <vector>

#include "raster/bitmap.h"

namespace tw {

std::vector<std::uint8_t> EncodeSheetPng(const Bitmap& bitmap);

// Replaces the file at path (never leaving a half-written one); throws the create error.
void WriteSheetPng(const std::string& path, const Bitmap& bitmap);

}  // namespace tw
