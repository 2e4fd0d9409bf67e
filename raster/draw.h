#pragma once
// Drawing on a bitmap. Every routine clips to the destination and never reads outside the source.
#include "raster/bitmap.h"

namespace tw {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom are exclusive
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect RectAt(int x, int y, int w, int h) { return Rect{x, y, x + w, y + h}; }

// Nearest-pixel sampling: destination index d of dstSize takes source index
// floor(d * srcSize / dstSize). Shrinking keeps the first of every group of dropped rows or
// columns (352 -> 176 keeps the even ones); enlarging repeats each one.
inline int NearestSource(int d, int dstSize, int srcSize) {
  return int((long long)d * srcSize / dstSize);
}

// Puts src's top-left corner at (x, y). Transparent sources leave out their bottom-left colour,
// read now.
void Draw(Bitmap& dst, int x, int y, const Bitmap& src);

// Scales the whole of src onto r by NearestSource, opaque or transparent as Draw.
void StretchDraw(Bitmap& dst, const Rect& r, const Bitmap& src);

// One-to-one copy of src's rectangle s onto dst's rectangle d (same size). Destination pixels
// whose source lies outside src are left as they are.
void CopyRect(Bitmap& dst, const Rect& d, const Bitmap& src, const Rect& s);

// Every pixel of colour `target` 4-connected to (x, y) takes `brush`.
void FloodFill(Bitmap& dst, int x, int y, Rgb target, Rgb brush);

// Fills the inside of (x1, y1)-(x2, y2) with brush and draws a one-pixel black outline on its
// border (columns x1 and x2 - 1, rows y1 and y2 - 1), clipped.
void Rectangle(Bitmap& dst, int x1, int y1, int x2, int y2, Rgb brush);

}  // namespace tw
