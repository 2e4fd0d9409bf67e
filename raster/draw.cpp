/*
 * Pixel routines that write into a destination bitmap passed by the caller and keep no state
 * between calls. Draw, StretchDraw and Rectangle cut their loop bounds to the destination first,
 * while CopyRect and FloodFill test coordinates as they reach them. Draw and StretchDraw look at
 * the source's transparent flag; CopyRect copies pixels whatever it says.
 */
#include "raster/draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tw {

void Draw(Bitmap& dst, int x, int y, const Bitmap& src) {
  if (src.Empty() || dst.Empty()) return;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(dst.Width(), x + src.Width()), y1 = std::min(dst.Height(), y + src.Height());
  if (x0 >= x1 || y0 >= y1) return;
  if (!src.transparent) {
    for (int yy = y0; yy < y1; ++yy) {
      // Rows hold three bytes per pixel; with x = -2 the copy starts at source column 2, byte 6.
      std::memcpy(dst.Row(yy) + std::size_t(x0) * 3, src.Row(yy - y) + std::size_t(x0 - x) * 3,
                  std::size_t(x1 - x0) * 3);
    }
    return;
  }
  const Rgb key = src.Pixel(0, src.Height() - 1);
  for (int yy = y0; yy < y1; ++yy) {
    for (int xx = x0; xx < x1; ++xx) {
      const Rgb c = src.Pixel(xx - x, yy - y);
      if (!(c == key)) dst.SetPixel(xx, yy, c);
    }
  }
}

void StretchDraw(Bitmap& dst, const Rect& r, const Bitmap& src) {
  const int w = r.Width(), h = r.Height();
  if (src.Empty() || dst.Empty() || w <= 0 || h <= 0) return;
  const Rgb key = src.Pixel(0, src.Height() - 1);
  const int x0 = std::max(0, r.left), y0 = std::max(0, r.top);
  const int x1 = std::min(dst.Width(), r.right), y1 = std::min(dst.Height(), r.bottom);
  for (int yy = y0; yy < y1; ++yy) {
    // Measured from r's own edge, not the clipped one, so clipping leaves the scale unchanged.
    const int sy = NearestSource(yy - r.top, h, src.Height());
    for (int xx = x0; xx < x1; ++xx) {
      const Rgb c = src.Pixel(NearestSource(xx - r.left, w, src.Width()), sy);
      if (!src.transparent || !(c == key)) dst.SetPixel(xx, yy, c);
    }
  }
}

void CopyRect(Bitmap& dst, const Rect& d, const Bitmap& src, const Rect& s) {
  const int w = std::min(d.Width(), s.Width()), h = std::min(d.Height(), s.Height());
  for (int j = 0; j < h; ++j) {
    const int dy = d.top + j, sy = s.top + j;
    if (dy < 0 || dy >= dst.Height() || sy < 0 || sy >= src.Height()) continue;
    for (int i = 0; i < w; ++i) {
      const int dx = d.left + i, sx = s.left + i;
      if (dx < 0 || dx >= dst.Width() || sx < 0 || sx >= src.Width()) continue;
      dst.SetPixel(dx, dy, src.Pixel(sx, sy));
    }
  }
}

void FloodFill(Bitmap& dst, int x, int y, Rgb target, Rgb brush) {
  // If target equalled brush, painted pixels would still match and be pushed without end.
  if (!dst.Contains(x, y) || target == brush || !(dst.Pixel(x, y) == target)) return;
  std::vector<std::pair<int, int>> stack{{x, y}};
  // Painting on push rather than on pop keeps a pixel from entering the stack twice.
  dst.SetPixel(x, y, brush);
  while (!stack.empty()) {
    auto [px, py] = stack.back();
    stack.pop_back();
    const int nx[4] = {px + 1, px - 1, px, px};
    const int ny[4] = {py, py, py + 1, py - 1};
    for (int k = 0; k < 4; ++k) {
      if (dst.Contains(nx[k], ny[k]) && dst.Pixel(nx[k], ny[k]) == target) {
        dst.SetPixel(nx[k], ny[k], brush);
        stack.emplace_back(nx[k], ny[k]);
      }
    }
  }
}

void Rectangle(Bitmap& dst, int x1, int y1, int x2, int y2, Rgb brush) {
  for (int y = std::max(0, y1); y < std::min(dst.Height(), y2); ++y) {
    for (int x = std::max(0, x1); x < std::min(dst.Width(), x2); ++x) {
      // Compared with the unclipped corners, so a side lying outside the picture is not redrawn at
      // the picture's border.
      const bool edge = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
      dst.SetPixel(x, y, edge ? kBlack : brush);
    }
  }
}

}  // namespace tw
