/*
 * Paints a small picture for each object on the sheet and gives it to the control that stands over
 * it. DrawPreviews only reads the state and loads pictures, ShowObjectPreviews moves the results
 * into the document, and DrawObjectPreviews runs the first to its end before the second begins.
 */
#include "skin/previews.h"
#include "platform/i18n.h"

#include <string>

#include "raster/draw.h"
#include "raster/text.h"

namespace tw {

std::array<Bitmap, kObjectCount> DrawPreviews(const SkinState& s, const AssetLoader& load) {
  const auto& L = s.ObjectLeft;
  const auto& T = s.ObjectTop;
  std::array<Bitmap, kObjectCount> out;
  const Bitmap picture = load(Asset::Picture, false);
  for (int i = 0; i < kObjectCount; ++i) {
    Bitmap canvas(kObjectSizes[i].w, kObjectSizes[i].h, kWhite);
    // Shifts the picture so that the object's corner lands at 0,0: an object at 143,25 draws it at
    // -143, -25 - PictureOffset.
    if (i <= TrackTime) Draw(canvas, -L[i], -PictureOffset - T[i], picture);
    if (i <= ForwardButton) {
      // With DistinctButtons 0 the index is 0 for each button; with 1 it is i + 1, so the second
      // button takes entry 2.
      Draw(canvas, 0, 0, load(ButtonFiles[std::size_t((i + 1) * s.DistinctButtons)], true));
      Draw(canvas, 9, 9, load(ButtonIconFiles[i], true));
    } else if (i <= ListDownArrow) {
      Draw(canvas, 0, 0, load(MarkFile(i), true));
    } else if (i <= TrackTime) {
      Font font;
      font.size = 7;
      font.bold = true;
      font.color = i == TrackTime ? s.TimerColour() : s.TextColour();
      TextOut(canvas, 0, -2, Tr("tw", ObjectCaptions[i - TrackName].data()), font);
    } else {
      Draw(canvas, 0, 0, load(Asset::Column, false));
    }
    out[i] = std::move(canvas);
  }
  return out;
}

void ShowObjectPreviews(Document& document, std::array<Bitmap, kObjectCount> previews) {
  for (int i = 0; i < kObjectCount; ++i) {
    document.previews[i].picture.SetPicture(std::move(previews[i]));
    document.previews[i].place = SheetPoint{document.state.ObjectLeft[i], document.state.ObjectTop[i]};
  }
}

void DrawObjectPreviews(Document& document) {
  ShowObjectPreviews(document, DrawPreviews(document.state, document.Loader()));
}

}  // namespace tw
