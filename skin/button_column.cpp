#include "skin/button_column.h"

#include "raster/draw.h"

namespace tw {

void DrawButtonColumn(Document& e, bool fillFirst) {
  Bitmap& canvas = e.column.Canvas();
  if (fillFirst) {
    e.column.brush = clBtnFace;
    // The outline lies outside the surface, so the whole of it takes the face colour.
    Rectangle(canvas, -1, -1, canvas.Width() + 1, canvas.Height() + 1, Resolve(e.column.brush));
  }
  const int d = e.state.DistinctButtons;
  for (int i = 0; i < 4; ++i) {
    Draw(canvas, 0, 35 * i, e.LoadAsset(ButtonFiles[d * (i + 1)], true));
    Draw(canvas, 9, 35 * i + 9, e.LoadAsset(ButtonIconFiles[i], true));
  }
}

}  // namespace tw
