#pragma once
// A picture that something is drawn on: a size, and a bitmap once anything is drawn. The first
// drawing gives it a white bitmap of its size; until then it shows nothing.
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
  Surface(int width, int height) : width(width), height(height) {}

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

  int width = 0, height = 0;
  Font font;
  Color brush = clWhite;

 private:
  std::optional<Bitmap> picture_;
};

}  // namespace tw
