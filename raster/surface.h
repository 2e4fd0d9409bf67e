#pragma once
// An image control's drawing surface: a place on the window, a size and an optional picture.
// The first drawing on a control without a picture gives it a white bitmap of its size.
#include <optional>
#include <string>

#include "raster/bitmap.h"
#include "raster/color.h"

namespace tw {

struct Font {
  std::string face = "MS Sans Serif";
  int size = 8;  // points; pixel height = size * 96 / 72, rounded
  Color color = clWindowText;
  bool bold = false;
};

class Surface {
 public:
  Surface() = default;
  Surface(int left, int top, int width, int height) : left(left), top(top), width(width), height(height) {}

  bool HasPicture() const { return picture_.has_value(); }
  // The picture shown; empty when the control has none.
  const Bitmap& Picture() const {
    static const Bitmap none;
    return picture_ ? *picture_ : none;
  }
  // The bitmap to draw on, created white at the control's size on first use.
  Bitmap& Canvas() {
    if (!picture_) picture_.emplace(width, height, kWhite);
    return *picture_;
  }
  void SetPicture(Bitmap b) { picture_ = std::move(b); }
  void ClearPicture() { picture_.reset(); }

  int left = 0, top = 0, width = 0, height = 0;
  Font font;
  Color brush = clWhite;

 private:
  std::optional<Bitmap> picture_;
};

}  // namespace tw
