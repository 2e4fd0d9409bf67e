#pragma once
// What the picture fuzz targets ask of one input, shared with the GoogleTest that replays every
// committed input (raster/fuzz_regressions_test.cpp). Each returns false when the readers
// disagree; an input that a reader refuses with tw::Error is fine.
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

// An RLE file of a few bytes may rightly claim a picture of hundreds of megabytes, which the whole
// decode then fills; such inputs would slow a run a thousandfold, so only the scaled decode (which
// never holds the picture) takes them. The size is read as the decoder reads it.
inline bool ClaimsHugeBmp(std::span<const std::uint8_t> b) {
  auto u16 = [&](std::size_t at) { return std::int64_t(b[at] | b[at + 1] << 8); };
  auto i32 = [&](std::size_t at) {
    return std::int64_t(std::int32_t(std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16));
  };
  if (b.size() < 26) return false;
  const bool os2 = i32(14) == 12;
  const std::int64_t w = os2 ? u16(18) : i32(18);
  const std::int64_t h = os2 ? u16(20) : i32(22);
  return (w < 0 ? -w : w) * (h < 0 ? -h : h) > (std::int64_t(1) << 18);
}

// What fuzz_bmp asks of one input.
inline bool BmpInputHolds(std::span<const std::uint8_t> bytes) {
  return BmpReadersAgree(bytes, !ClaimsHugeBmp(bytes));
}

// The import of the file at path (holding bytes) at both sizes and as the preview, and the JPEG
// decoder on the bytes: scaled must be StretchDraw of whole whenever both succeed (a cut below the
// last sampled row lets the scaled one succeed alone).
inline bool PictureImportHolds(const std::string& path, std::span<const std::uint8_t> bytes) {
  for (const Size s : kImportSizes) {
    try {
      const Bitmap b = LoadPictureScaled(path, s.w, s.h);
      if (b.Width() != s.w || b.Height() != s.h) return false;
    } catch (const Error&) {
    }
  }
  // The dialog's preview: a picture inside its box, or an error.
  try {
    const Bitmap b = LoadPictureFitted(path, 180, 180);
    if (b.Width() < 1 || b.Height() < 1 || b.Width() > 180 || b.Height() > 180) return false;
  } catch (const Error&) {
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
