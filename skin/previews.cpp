/*
 * Repaints the objects' small pictures in index order, background first and then the button, mark
 * or caption over it. The kind of drawing is picked by comparing the index with SkinObject values,
 * so reordering that enum changes what is drawn.
 */
#include "skin/previews.h"

#include <string>

#include "raster/draw.h"
#include "raster/text.h"

namespace tw {

void DrawObjectPreviews(Document& e) {
  const auto& L = e.state.ObjectLeft;
  const auto& T = e.state.ObjectTop;
  for (int i = 0; i < kObjectCount; ++i) {
    ObjectPreview& preview = e.previews[i];
    preview.place = SheetPoint{L[i], T[i]};
    Surface& control = preview.picture;
    Bitmap& canvas = control.Canvas();
    // Shifts the picture so that the pixel under the object lands at (0, 0): for Play at (143, 25)
    // it is drawn at (-143, -81).
    if (i <= TrackTime) Draw(canvas, -L[i], -PictureOffset - T[i], e.loadedPicture);
    if (i <= ForwardButton) {
      Draw(canvas, 0, 0, e.LoadAsset(ButtonFiles[e.state.SkinStyle[i]], true));
      Draw(canvas, 9, 9, e.LoadAsset(ButtonIconFiles[i], true));
    } else if (i <= ListDownArrow) {
      Draw(canvas, 0, 0, e.LoadAsset(MarkFile(i), true));
    } else if (i <= TrackTime) {
      control.font.size = 7;
      control.font.bold = true;
      control.font.color = Color(e.state.SkinStyle[i == TrackTime ? 5 : 4]);
      TextOut(canvas, 0, -2, ObjectCaptions[i - TrackName], control.font);
      // The font stays with the surface between calls, so the caption's settings are put back.
      control.font.bold = false;
      control.font.size = 8;
    } else {
      Draw(canvas, 0, 0, e.LoadAsset(Asset::Column, false));
    }
  }
}

}  // namespace tw
