/*
 * Turns decoded source rows into an upright 8-bit RGB picture of the wanted size. A ShownSampler
 * works out at construction which source row and column each output pixel takes, so a decoder can
 * ask Wants about a row, hand it over through Put, and call Finish once the rows are in. Finish
 * runs the gathered RGBA through an SrgbConversion and lays it on white. A conversion that could
 * not be built holds no transform and leaves pixels as they are.
 */
#include "raster/picture_rows.h"
#include "platform/i18n.h"

#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

#include "platform/error.h"
#include "raster/exif.h"
#include "raster/jpeg.h"

namespace tw {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;

// Rounds down, so any d in [0, dstSize) lands inside [0, srcSize): shrinking 10 to 4, d = 3 gives
// 30 / 4 = 7. dstSize must not be zero.
std::int64_t Nearest(std::int64_t d, std::int64_t dstSize, std::int64_t srcSize) { return d * srcSize / dstSize; }

// A damaged profile is no reason to refuse the picture: lcms says nothing, the pixels stay.
void Quiet(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

// A positive wholeUpTo overrides both fit and w by h: the picture keeps its own size or is
// refused, never shrunk.
PictureSize PictureTarget::For(std::int64_t shownW, std::int64_t shownH) const {
  if (wholeUpTo > 0) {
    if (shownW <= 0 || shownH <= 0 || shownW > wholeUpTo || shownW * shownH > wholeUpTo) {
      throw Error(Tr("tw", "Картинка слишком велика"));
    }
    return {int(shownW), int(shownH)};
  }
  if (fit) return FitInside(shownW, shownH, w, h);
  return {w, h};
}

std::uint64_t PictureMemoryBudget() { return JpegMemoryBudget(); }

std::string TooLargeForMemory(const std::string& kind, const std::string& path, std::uint64_t w, std::uint64_t h,
                              std::uint64_t needBytes) {
  // The need is rounded up and the budget down, so a need above the budget always prints as the
  // larger number: 1048577 bytes shows as 2.
  return Fill(Tr("tw", "Картинка %1 в файле %2 слишком велика: %3 x %4 точек, для её чтения нужно %5 МБ памяти, а "
                      "допустимо не больше %6 МБ"),
              {kind, path, std::to_string(w), std::to_string(h), std::to_string(needBytes / kMiB + (needBytes % kMiB != 0)),
               std::to_string(PictureMemoryBudget() / kMiB)});
}

// Any failure here ends with no transform, which Apply treats as nothing to do. Profiles that are
// neither RGB nor grey end the same way.
SrgbConversion::SrgbConversion(std::span<const std::uint8_t> icc) {
  if (icc.empty()) return;
  cmsContext ctx = cmsCreateContext(nullptr, nullptr);
  if (!ctx) return;
  cmsSetLogErrorHandlerTHR(ctx, Quiet);
  cmsHPROFILE in = cmsOpenProfileFromMemTHR(ctx, icc.data(), cmsUInt32Number(icc.size()));
  cmsHPROFILE out = cmsCreate_sRGBProfileTHR(ctx);
  cmsHTRANSFORM t = nullptr;
  // The colour space as the header's bytes 16 to 19 give it: the library's enum may not hold
  // whatever a file says.
  const bool rgb = icc.size() >= 20 && std::memcmp(icc.data() + 16, "RGB ", 4) == 0;
  const bool grey = icc.size() >= 20 && std::memcmp(icc.data() + 16, "GRAY", 4) == 0;
  if (in && out) {
    if (rgb) {
      t = cmsCreateTransformTHR(ctx, in, TYPE_RGBA_8, out, TYPE_RGBA_8, INTENT_RELATIVE_COLORIMETRIC,
                                cmsFLAGS_COPY_ALPHA);
    } else if (grey) {
      // One byte in and three out, unlike the RGBA case, so grey_ tells Apply to go through
      // separate buffers.
      t = cmsCreateTransformTHR(ctx, in, TYPE_GRAY_8, out, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
      grey_ = true;
    }
  }
  // The finished transform no longer needs the profiles, but it does need the context, which is
  // therefore kept beside it.
  if (in) cmsCloseProfile(in);
  if (out) cmsCloseProfile(out);
  if (!t) {
    cmsDeleteContext(ctx);
    grey_ = false;
    return;
  }
  context_ = ctx;
  transform_ = t;
}

// Builds a profile in memory, saves it to bytes and feeds those to the ordinary constructor. If a
// step fails, icc stays empty and the result converts nothing.
SrgbConversion SrgbConversion::WithSrgbCurve(const Chromaticities& c) {
  const cmsCIExyY white = {c.wx, c.wy, 1.0};
  const cmsCIExyYTRIPLE primaries = {{c.rx, c.ry, 1.0}, {c.gx, c.gy, 1.0}, {c.bx, c.by, 1.0}};
  // lcms type 4 order is g, a, b, c, d: (a*x + b)^g from d upwards, c*x below it. Both branches
  // give about 0.00313 at 0.04045, so the curve has no jump.
  const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  cmsContext ctx = cmsCreateContext(nullptr, nullptr);
  if (!ctx) return {};
  cmsSetLogErrorHandlerTHR(ctx, Quiet);
  cmsToneCurve* curve = cmsBuildParametricToneCurve(ctx, 4, srgbCurve);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = curve ? cmsCreateRGBProfileTHR(ctx, &white, &primaries, curves) : nullptr;
  std::vector<std::uint8_t> icc;
  cmsUInt32Number size = 0;
  // The first save, with a null buffer, only reports the size; the second writes the bytes.
  if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
    icc.resize(size);
    if (!cmsSaveProfileToMem(profile, icc.data(), &size)) icc.clear();
  }
  if (profile) cmsCloseProfile(profile);
  if (curve) cmsFreeToneCurve(curve);
  cmsDeleteContext(ctx);
  return SrgbConversion(icc);
}

SrgbConversion::~SrgbConversion() {
  // The transform lives in the context, so it must go first.
  if (transform_) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
  if (context_) cmsDeleteContext(static_cast<cmsContext>(context_));
}

SrgbConversion::SrgbConversion(SrgbConversion&& o) noexcept
    : context_(std::exchange(o.context_, nullptr)), transform_(std::exchange(o.transform_, nullptr)), grey_(o.grey_) {}

// Swapping hands the old handles to o, whose destructor frees them.
SrgbConversion& SrgbConversion::operator=(SrgbConversion&& o) noexcept {
  std::swap(context_, o.context_);
  std::swap(transform_, o.transform_);
  std::swap(grey_, o.grey_);
  return *this;
}

void SrgbConversion::Apply(std::uint8_t* rgba, std::size_t pixels) const {
  if (!transform_) return;
  const auto t = static_cast<cmsHTRANSFORM>(transform_);
  if (!grey_) {
    cmsDoTransform(t, rgba, rgba, cmsUInt32Number(pixels));
    return;
  }
  // Grey samples cannot be converted in place over four-byte pixels, so they pass through stack
  // buffers: 2500 pixels go as 1024, 1024 and 452. Only the red byte is read, and three bytes are
  // written back, leaving alpha alone.
  constexpr std::size_t kChunk = 1024;
  std::uint8_t grey[kChunk], rgb[kChunk * 3];
  for (std::size_t done = 0; done < pixels;) {
    const std::size_t n = std::min(kChunk, pixels - done);
    std::uint8_t* p = rgba + done * 4;
    for (std::size_t i = 0; i < n; ++i) grey[i] = p[i * 4];
    cmsDoTransform(t, grey, rgb, cmsUInt32Number(n));
    for (std::size_t i = 0; i < n; ++i) std::memcpy(p + i * 4, rgb + i * 3, 3);
    done += n;
  }
}

ShownSampler::ShownSampler(int orientation, std::int64_t srcW, std::int64_t srcH, int w, int h)
    : srcW_(srcW), w_(w > 0 && h > 0 ? w : 0), h_(w > 0 && h > 0 ? h : 0) {
  if (w_ == 0 || srcW <= 0 || srcH <= 0) {
    w_ = h_ = 0;
    return;
  }
  if (!BitmapSizeAllowed(w_, h_)) throw Error(Tr("tw", "Картинка слишком велика"));
  transposed_ = OrientationTransposes(orientation);
  const bool rowsReversed = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
  const bool columnsReversed = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
  // A line is the run of output pixels fed by one source row: an output row, or a column when
  // transposed. With orientation 6 and a 4 x 3 source shown as 3 x 4, the three lines take rows 2,
  // 1, 0, so the leftmost column comes from the bottom row.
  const int lines = transposed_ ? w_ : h_, length = transposed_ ? h_ : w_;
  lineRow_.resize(std::size_t(lines));
  along_.resize(std::size_t(length));
  for (int i = 0; i < lines; ++i) {
    const std::int64_t r = Nearest(i, lines, srcH);
    lineRow_[std::size_t(i)] = rowsReversed ? srcH - 1 - r : r;
  }
  for (int j = 0; j < length; ++j) {
    const std::int64_t c = Nearest(j, length, srcW);
    along_[std::size_t(j)] = columnsReversed ? srcW - 1 - c : c;
  }
  // Reversal makes lineRow_ descend and enlarging repeats rows, so lines are indexed in source row
  // order for the binary searches in Wants and Put.
  lineOrder_.resize(std::size_t(lines));
  std::iota(lineOrder_.begin(), lineOrder_.end(), 0u);
  std::stable_sort(lineOrder_.begin(), lineOrder_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return lineRow_[a] < lineRow_[b]; });
  lastRow_ = lineRow_[lineOrder_.back()];
  // Pixels no row ever fills stay fully transparent and come out white in Finish.
  rgba_.assign(std::size_t(w_) * std::size_t(h_) * 4, 0);
}

bool ShownSampler::Wants(std::int64_t row) const {
  const auto it = std::lower_bound(lineOrder_.begin(), lineOrder_.end(), row,
                                   [&](std::uint32_t l, std::int64_t r) { return lineRow_[l] < r; });
  return it != lineOrder_.end() && lineRow_[*it] == row;
}

// Pixel i of rgba is source column first + i * step, so a row may arrive in sparse passes. With
// first 4, step 8, count 2 it holds columns 4 and 12; column 12 gives at = 8, index 1, while
// column 20 gives index 2 and is skipped. step must not be zero.
void ShownSampler::Put(std::int64_t row, const std::uint8_t* rgba, std::int64_t first, std::int64_t step,
                       std::int64_t count) {
  auto it = std::lower_bound(lineOrder_.begin(), lineOrder_.end(), row,
                             [&](std::uint32_t l, std::int64_t r) { return lineRow_[l] < r; });
  // When enlarging, one source row feeds several neighbouring entries of lineOrder_.
  for (; it != lineOrder_.end() && lineRow_[*it] == row; ++it) {
    const std::size_t l = *it;
    for (std::size_t j = 0; j < along_.size(); ++j) {
      const std::int64_t at = along_[j] - first;
      if (at < 0 || at % step != 0 || at / step >= count) continue;
      const std::size_t x = transposed_ ? l : j, y = transposed_ ? j : l;
      std::memcpy(&rgba_[(y * std::size_t(w_) + x) * 4], rgba + std::size_t(at / step) * 4, 4);
    }
  }
}

Bitmap ShownSampler::Finish(const SrgbConversion& colours) const {
  if (w_ == 0) return Bitmap();
  Bitmap out(w_, h_);
  // Works on a copy, so the gathered pixels stay unconverted and Finish can be called again.
  std::vector<std::uint8_t> px = rgba_;
  // Colours are converted before blending, while they are still free of the white background.
  colours.Apply(px.data(), px.size() / 4);
  for (int y = 0; y < h_; ++y) {
    std::uint8_t* o = out.Row(y);
    const std::uint8_t* p = &px[std::size_t(y) * std::size_t(w_) * 4];
    for (int x = 0; x < w_; ++x, o += 3, p += 4) {
      const unsigned a = p[3];
      // Blends over white, with 127 added to round to nearest: black at alpha 128 gives (0 + 32385
      // + 127) / 255 = 127, and alpha 255 returns the colour unchanged.
      for (int c = 0; c < 3; ++c) o[c] = std::uint8_t((p[c] * a + 255 * (255 - a) + 127) / 255);
    }
  }
  return out;
}

}  // namespace tw
