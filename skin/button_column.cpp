#include "skin/button_column.h"

#include "raster/draw.h"

namespace tw {

void DrawButtonColumn(Document& document, bool fillFirst) {
  Bitmap& canvas = document.column.Canvas();
  if (fillFirst) {
    document.column.brush = clBtnFace;
    // The outline lies outside the surface, so the whole of it takes the face colour.
    Rectangle(canvas, -1, -1, canvas.Width() + 1, canvas.Height() + 1, Resolve(document.column.brush));
  }
  const int d = document.state.DistinctButtons;
  for (int i = 0; i < 4; ++i) {
    Draw(canvas, 0, 35 * i, document.LoadAsset(ButtonFiles[d * (i + 1)], true));
    Draw(canvas, 9, 35 * i + 9, document.LoadAsset(ButtonIconFiles[i], true));
  }
}

}  // namespace tw
