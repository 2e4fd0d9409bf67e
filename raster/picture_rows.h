#pragma once
// What the readers of PNG, WebP, GIF, TIFF and HEIF pictures share: the picture as shown (its
// turn), sampled onto the asked size from stored rows given in any order, its colours brought to
// sRGB, its transparent parts laid on white; and the memory they may take.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "raster/bitmap.h"

namespace tw {

// The size the import asks for: w x h, or the largest size inside the box w x h that keeps the
// proportions of the picture as shown (a preview), or the picture's own size as shown when it
// has at most `wholeUpTo` pixels (for the fuzz checks, which compare it with the scaled reads).
struct PictureTarget {
  int w = 0, h = 0;
  bool fit = false;
  std::int64_t wholeUpTo = 0;

  static PictureTarget Whole(std::int64_t maxPixels) { return {0, 0, false, maxPixels}; }
  // Throws when the whole picture is asked for and has more pixels than allowed.
  PictureSize For(std::int64_t shownW, std::int64_t shownH) const;
};

// What a reader may hold for one picture: the JPEG decoder's budget.
std::uint64_t PictureMemoryBudget();

// a x b (+ c), or the largest value when that does not fit: sizes a header claims, never wrapped
// round to a small one.
inline std::uint64_t ClaimedBytes(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0) {
  constexpr std::uint64_t kMost = ~std::uint64_t(0);
  if (a != 0 && b > kMost / a) return kMost;
  return a * b > kMost - c ? kMost : a * b + c;
}

// "Картинка PNG в файле <path> слишком велика: W x H точек, для её чтения нужно N МБ памяти, а
// допустимо не больше M МБ".
std::string TooLargeForMemory(const std::string& kind, const std::string& path, std::uint64_t w,
                              std::uint64_t h, std::uint64_t needBytes);

// An embedded ICC profile's conversion to sRGB (lcms2, relative colorimetric). A profile that
// lcms cannot read, or whose colour space is neither RGB nor grey, leaves the pixels as stored.
class SrgbConversion {
 public:
  SrgbConversion() = default;
  explicit SrgbConversion(std::span<const std::uint8_t> icc);
  // RGB of the given primaries and white point (x, y of red, green, blue, white) and sRGB's
  // tone curve, as an nclx box describes Display P3.
  struct Chromaticities {
    double rx, ry, gx, gy, bx, by, wx, wy;
  };
  static SrgbConversion WithSrgbCurve(const Chromaticities& c);
  ~SrgbConversion();
  SrgbConversion(SrgbConversion&&) noexcept;
  SrgbConversion& operator=(SrgbConversion&&) noexcept;

  bool Active() const { return transform_ != nullptr; }
  // RGBA pixels in place, alpha kept; for a grey profile the red byte is the grey.
  void Apply(std::uint8_t* rgba, std::size_t pixels) const;

 private:
  void* context_ = nullptr;
  void* transform_ = nullptr;
  bool grey_ = false;
};

// Nearest sampling, as StretchDraw of the whole picture as shown onto a white w x h bitmap, of a
// picture stored srcW x srcH and shown turned by an EXIF orientation (1 to 8). The reader gives it
// stored rows of RGBA pixels, in any order, each whole or a part of it; it keeps only the pixels it
// samples, so it holds w x h x 4 bytes whatever the source.
class ShownSampler {
 public:
  ShownSampler(int orientation, std::int64_t srcW, std::int64_t srcH, int w, int h);

  // The last stored row any output pixel takes, -1 for an empty output: rows past it need not be
  // decoded.
  std::int64_t LastRow() const { return lastRow_; }
  bool Wants(std::int64_t row) const;
  // Pixels of stored row `row` at columns first, first + step, ... (count of them, 4 bytes each).
  void Put(std::int64_t row, const std::uint8_t* rgba, std::int64_t first, std::int64_t step, std::int64_t count);
  void Put(std::int64_t row, const std::uint8_t* rgba) { Put(row, rgba, 0, 1, srcW_); }

  // The output: colours through the conversion (when active), then laid over white by alpha.
  Bitmap Finish(const SrgbConversion& colours) const;

 private:
  std::int64_t srcW_;
  int w_, h_;
  bool transposed_ = false;
  std::vector<std::int64_t> lineRow_;  // for each line (output row, or column when transposed)
  std::vector<std::int64_t> along_;    // for each pixel along a line, its stored column
  std::vector<std::uint32_t> lineOrder_;  // the lines sorted by their stored row
  std::int64_t lastRow_ = -1;
  std::vector<std::uint8_t> rgba_;  // w x h, transparent until put
};

}  // namespace tw
