#pragma once
// What the fuzz targets of the PNG, WebP, GIF, TIFF and HEIF readers ask of one input file,
// shared with the GoogleTest that replays the committed inputs (raster/fuzz_regressions_test.cpp):
// the import at the picture's and an icon's size gives a picture of that size or tw::Error, the
// preview a picture inside its box or tw::Error, and whenever the whole picture as shown decodes
// (small ones only: a few bytes may rightly claim a huge picture), each scaled read is
// StretchDraw of it.
#include <optional>
#include <string>

#include "fuzz/checks.h"
#include "platform/error.h"
#include "raster/picture_rows.h"

namespace tw::fuzzing {

using FormatLoader = Bitmap (*)(const std::string& path, const PictureTarget& target);

constexpr std::int64_t kWholeFormatPixels = std::int64_t(1) << 18;

inline bool FormatReaderHolds(FormatLoader load, const std::string& path) {
  std::optional<Bitmap> whole;
  try {
    whole = load(path, PictureTarget::Whole(kWholeFormatPixels));
  } catch (const Error&) {
  }
  for (const Size s : kBmpSizes) {
    std::optional<Bitmap> scaled;
    try {
      scaled = load(path, PictureTarget{s.w, s.h});
      if (scaled->Width() != s.w || scaled->Height() != s.h) return false;
    } catch (const Error&) {
    }
    if (whole && (!scaled || !(Stretched(*whole, s) == *scaled))) return false;
  }
  try {
    const Bitmap b = load(path, PictureTarget{180, 180, true});
    if (b.Width() < 1 || b.Height() < 1 || b.Width() > 180 || b.Height() > 180) return false;
    if (whole) {
      const PictureSize fit = FitInside(whole->Width(), whole->Height(), 180, 180);
      if (!(Stretched(*whole, {fit.w, fit.h}) == b)) return false;
    }
  } catch (const Error&) {
    if (whole) return false;
  }
  return true;
}

}  // namespace tw::fuzzing
