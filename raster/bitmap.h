#pragma once
// A picture held in memory: 24-bit RGB, rows top-down, three bytes a pixel. A plain value.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/color.h"

namespace tw {

// Largest picture we hold, checked before any allocation.
constexpr int kMaxBitmapSide = 30000;
constexpr std::size_t kMaxBitmapBytes = std::size_t(512) << 20;

// True when a w x h picture fits the limits above (w, h > 0).
bool BitmapSizeAllowed(std::int64_t w, std::int64_t h);

struct PictureSize {
  int w = 0, h = 0;
};

// The largest size inside boxW x boxH with the proportions of w x h, at least 1 x 1; nothing for
// an empty picture or box.
inline PictureSize FitInside(std::int64_t w, std::int64_t h, int boxW, int boxH) {
  if (w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0) return {};
  std::int64_t fw = std::int64_t(boxH) * w / h, fh = boxH;
  if (fw > boxW) fw = boxW, fh = std::int64_t(boxW) * h / w;
  return {int(fw < 1 ? 1 : fw), int(fh < 1 ? 1 : fh)};
}

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Rgb fill = kWhite);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  Rgb Pixel(int x, int y) const {
    const std::uint8_t* p = &data_[Offset(x, y)];
    return Rgb{p[0], p[1], p[2]};
  }
  void SetPixel(int x, int y, Rgb c) {
    std::uint8_t* p = &data_[Offset(x, y)];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  std::uint8_t* Row(int y) { return &data_[Offset(0, y)]; }
  const std::uint8_t* Row(int y) const { return &data_[Offset(0, y)]; }

  // New size; the overlapping top-left part is kept, new pixels are white.
  void SetSize(int width, int height);
  void Fill(Rgb c);

  // Takes another picture's pixels and size but keeps this bitmap's transparent flag, as loading a
  // file into a bitmap does.
  void Assign(const Bitmap& other);

  // Drawn transparent, the picture leaves out every pixel of its bottom-left colour.
  bool transparent = false;

  friend bool operator==(const Bitmap& a, const Bitmap& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.data_ == b.data_;
  }

 private:
  std::size_t Offset(int x, int y) const { return (std::size_t(y) * width_ + x) * 3; }
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> data_;
};

}  // namespace tw
