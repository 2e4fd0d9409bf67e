#pragma once
// BMP files: reading every variant real programs write, writing the plain 24-bit form.
//
// Read: 1, 4, 8, 16, 24 and 32 bits a pixel; uncompressed, bit fields (16 and 32 bits, any
// contiguous masks, after a 40-byte header or inside a larger one), RLE8 and RLE4; bottom-up or
// top-down rows (never top-down with RLE); the 12-byte OS/2 1.x header with 3-byte palette
// entries, the OS/2 2.x header in any of its sizes from 16 to 64 bytes (uncompressed or RLE, 1 to
// 24 bits) and the 40/52/56/108/124-byte Windows headers. Alpha is ignored. What real files get
// wrong is let pass: bfSize and biSizeImage are never read, and a palette is as long as biClrUsed
// says or as the room before the pixels allows, whichever is less. Choices where files can go either way:
// - a palette index past the palette's end takes its last colour;
// - pixels an RLE stream never sets take the first palette colour;
// - an RLE stream must end with its end-of-bitmap mark; a run or delta that leaves its row or
//   the picture is an error, as is a cut in the pixel data (even in the last row's padding).
// Every other fault, and a picture beyond BitmapSizeAllowed, is Error(kInvalidBitmap).
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/cancel.h"
#include "raster/bitmap.h"

namespace tw {

// Largest side the scaled decode reads: it never holds the source, only a row of it, and an
// uncompressed file must still hold every row it claims.
constexpr int kMaxStreamedBmpSide = 100000;

// Decodes a whole BMP file held in memory. Anything malformed or truncated throws
// Error(kInvalidBitmap).
Bitmap DecodeBmp(std::span<const std::uint8_t> bytes);

// The width and height a BMP file's header states, read without decoding a pixel (so a caller that
// knows the size a picture must have refuses a wrong one before any pixel memory is taken).
// Error(kInvalidBitmap) when the header is malformed.
std::pair<int, int> BmpSize(std::span<const std::uint8_t> bytes);

// The uncompressed 24-bit form: 54-byte header, rows bottom-up, each padded to 4 bytes, no
// palette, biSizeImage filled in, no resolution stated. An empty bitmap has no such form:
// Error(kInvalidBitmap).
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);

// Loads a BMP file: the open error naming the file when it cannot be read, kInvalidBitmap when it
// does not decode.
Bitmap LoadBmpFile(const std::string& path);

// Saves as the 24-bit form, replacing the file (never leaving a half-written one).
void SaveBmpFile(const std::string& path, const Bitmap& bitmap);

// The picture scaled to w x h exactly as StretchDraw of the full decode onto a white w x h bitmap
// (nearest sampling), decoded holding only the source rows the sampling picks: uncompressed rows
// are read where they lie, RLE is run through once. The source may be up to kMaxStreamedBmpSide
// a side; the output must pass BitmapSizeAllowed ("Картинка слишком велика" otherwise). w or h of 0
// or less gives an empty bitmap once the header has been checked. The file version reads the file
// with pread as it goes and throws the open error naming it when it cannot be opened; it checks
// `cancel` between rows (Cancelled).
Bitmap DecodeBmpScaled(std::span<const std::uint8_t> bytes, int w, int h);
Bitmap LoadBmpFileScaled(const std::string& path, int w, int h, const CancelToken* cancel = nullptr);

// As LoadBmpFileScaled, to the largest size inside boxW x boxH that keeps the picture's
// proportions (FitInside), for a preview.
Bitmap LoadBmpFileFitted(const std::string& path, int boxW, int boxH, const CancelToken* cancel = nullptr);

}  // namespace tw
