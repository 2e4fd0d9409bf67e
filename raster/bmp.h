#pragma once
// BMP files: reading every variant real programs write, writing the plain 24-bit form.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "raster/bitmap.h"

namespace tw {

// Decodes a whole BMP file held in memory. Anything malformed or truncated throws
// Error(kInvalidBitmap).
Bitmap DecodeBmp(std::span<const std::uint8_t> bytes);

// The uncompressed 24-bit form: 54-byte header, rows bottom-up, each padded to 4 bytes.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);

// Loads a BMP file: the open error naming the file when it cannot be read, kInvalidBitmap when it
// does not decode.
Bitmap LoadBmpFile(const std::string& path);

// Saves as the 24-bit form, replacing the file (never leaving a half-written one).
void SaveBmpFile(const std::string& path, const Bitmap& bitmap);

}  // namespace tw
