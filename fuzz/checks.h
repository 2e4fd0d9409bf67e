#pragma once
// What each fuzz target asks of one input, shared with the GoogleTest that replays the inputs
// the fuzzers once failed on (raster/fuzz_regressions_test.cpp). Each returns false when the
// readers disagree; an input that a reader refuses with tw::Error is fine.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/error.h"
#include "raster/bmp.h"
#include "raster/draw.h"
#include "raster/jpeg.h"
#include "raster/picture_file.h"

namespace tw::fuzzing {

struct Size {
  int w, h;
};
// The import's picture size and an icon's.
constexpr Size kImportSizes[] = {{176, 200}, {28, 28}};
// The same and one that enlarges nearly any fuzzed picture.
constexpr Size kBmpSizes[] = {{176, 200}, {28, 28}, {3, 1}};

inline Bitmap Stretched(const Bitmap& full, Size s) {
  Bitmap out(s.w, s.h);
  StretchDraw(out, RectAt(0, 0, s.w, s.h), full);
  return out;
}

// Whole and scaled BMP decode. Where the whole decode succeeds, the scaled one must too and give
// StretchDraw of it. wholeDecode false leaves the whole decode out.
inline bool BmpReadersAgree(std::span<const std::uint8_t> bytes, bool wholeDecode = true) {
  std::optional<Bitmap> full;
  try {
    if (wholeDecode) full = DecodeBmp(bytes);
  } catch (const Error&) {
  }
  for (const Size s : kBmpSizes) {
    std::optional<Bitmap> scaled;
    try {
      scaled = DecodeBmpScaled(bytes, s.w, s.h);
    } catch (const Error&) {
    }
    if (!full) continue;
    if (!scaled || !(Stretched(*full, s) == *scaled)) return false;
  }
  return true;
}

// The import of the file at path (holding bytes) at both sizes, and the JPEG decoder on the
// bytes: scaled must be StretchDraw of whole whenever both succeed (a cut below the last sampled
// row lets the scaled one succeed alone).
inline bool PictureImportHolds(const std::string& path, std::span<const std::uint8_t> bytes) {
  for (const Size s : kImportSizes) {
    try {
      const Bitmap b = LoadPictureScaled(path, s.w, s.h);
      if (b.Width() != s.w || b.Height() != s.h) return false;
    } catch (const Error&) {
    }
  }
  std::optional<Bitmap> full;
  try {
    full = DecodeJpeg(bytes);
  } catch (const Error&) {
  }
  for (const Size s : kImportSizes) {
    std::optional<Bitmap> scaled;
    try {
      scaled = DecodeJpegScaled(bytes, s.w, s.h);
    } catch (const Error&) {
    }
    if (full && scaled && !(Stretched(*full, s) == *scaled)) return false;
  }
  return true;
}

}  // namespace tw::fuzzing
