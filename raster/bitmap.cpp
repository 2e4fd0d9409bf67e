/*
 * Resizes, fills and copies in-memory RGB pictures, checking the size limits before a new pixel
 * buffer is allocated.
 */
#include "raster/bitmap.h"
#include "platform/i18n.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"

namespace tw {

bool BitmapSizeAllowed(std::int64_t w, std::int64_t h) {
  if (w <= 0 || h <= 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) return false;
  // The side limits above keep this product from overflowing; 30000 x 30000 passes them but needs
  // 2.7 billion bytes, over the 512 MiB cap.
  return std::uint64_t(w) * std::uint64_t(h) * 3 <= kMaxBitmapBytes;
}

Bitmap::Bitmap(int width, int height, Rgb fill) {
  SetSize(width, height);
  Fill(fill);
}

void Bitmap::SetSize(int width, int height) {
  if (width < 0 || height < 0 || ((width || height) && !BitmapSizeAllowed(width, height))) {
    throw Error(Tr("tw", "Картинка слишком велика"));
  }
  if (width == 0 || height == 0) width = height = 0;
  // Built apart from data_, so a failed allocation leaves the old picture whole.
  std::vector<std::uint8_t> data(std::size_t(width) * height * 3, 255);
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  for (int y = 0; y < keepH; ++y) {
    std::memcpy(&data[std::size_t(y) * width * 3], Row(y), std::size_t(keepW) * 3);
  }
  // Row() above still needed the old buffer and width_, so the members change only now.
  data_ = std::move(data);
  width_ = width;
  height_ = height;
}

void Bitmap::Fill(Rgb c) {
  for (std::size_t i = 0; i + 2 < data_.size(); i += 3) {
    data_[i] = c.r;
    data_[i + 1] = c.g;
    data_[i + 2] = c.b;
  }
}

void Bitmap::Assign(const Bitmap& other) {
  // The whole-object assignment below overwrites the flag too.
  const bool keep = transparent;
  *this = other;
  transparent = keep;
}

}  // namespace tw
