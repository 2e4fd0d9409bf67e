#include "skin/compose.h"

#include "raster/draw.h"
#include "skin/sheet_layout.h"
#include "skin/previews.h"

namespace tw {

namespace {

// Copies a w x h region of the sheet at (sx, sy) into a sprite and draws it back at
// (dx, dy). Where the source lies outside the sheet (an object one pixel from an edge), the
// sprite holds white, the colour of the sheet's never-written regions.
void CutRegion(Bitmap& sheet, int w, int h, int sx, int sy, int dx, int dy) {
  Bitmap buffer(w, h, kWhite);
  CopyRect(buffer, RectAt(0, 0, w, h), sheet, RectAt(sx, sy, w, h));
  buffer.transparent = false;
  Draw(sheet, dx, dy, buffer);
}

}  // namespace

ComposedSkin ComposeSkin(const SkinState& state, const AssetLoader& load) {
  ComposedSkin out;
  out.sheet = ComposeSheet(state, load);
  out.previews = DrawPreviews(state, load);
  return out;
}

void ComposeSkin(Document& document) {
  RequireReady(document.folders);
  ++document.compositionCount;
  ComposedSkin composed = ComposeSkin(document.state, document.Loader());
  // Shown only once whole: a picture that cannot be drawn leaves the sheet and the previews as
  // they were.
  document.sheet.SetPicture(std::move(composed.sheet));
  ShowObjectPreviews(document, std::move(composed.previews));
  document.sheetComposed = true;
}

Bitmap ComposeSheet(const SkinState& state, const AssetLoader& load) {
  Bitmap sheet(SheetWidth, SheetHeight, kWhite);
  const auto& L = state.ObjectLeft;
  const auto& T = state.ObjectTop;
  const int d = state.DistinctButtons;
  auto draw = [&](Asset file, int x, int y) { Draw(sheet, x, y, load(file, true)); };
  // The region a line of the description points at, cut from where its object stands.
  auto cut = [&](const DescriptionLine& line, int shift = 0) {
    const SheetCut& c = *line.cut;
    CutRegion(sheet, c.w, c.h, L[line.object] + c.sx, T[line.object] + c.sy, c.dx + shift, c.dy);
  };

  // Background: picture rows 56 to 199 become the play area.
  Draw(sheet, 0, -PictureOffset, load(Asset::Picture, false));

  // The four buttons with their resting icons.
  for (int i = 0; i < 4; ++i) {
    const int k = (i + 1) * d;
    Draw(sheet, L[i], T[i], load(ButtonFiles[k], true));
    draw(ButtonIconFiles[i], L[i] + 9, T[i] + 9);
  }

  // The six states of the Play button, each cut from a freshly redrawn button.
  const Asset playPicture = ButtonFiles[2 * d];
  for (int n = 0; n < 6; ++n) {
    draw(playPicture, L[1], T[1]);
    draw(PlayStateIconFiles[n], L[1] + 9, T[1] + 9);
    cut(kStateLine, kStateSpriteStep * n);
  }

  // Highlights: Play still shows "PauseRed.bmp"; the others get their red icon just before
  // their cut.
  cut(HighlightLine(PlayButton));
  draw(Asset::StopRed, L[0] + 9, T[0] + 9);
  cut(HighlightLine(StopButton));
  draw(Asset::Backred, L[2] + 9, T[2] + 9);
  cut(HighlightLine(BackButton));
  draw(Asset::ForwardRed, L[3] + 9, T[3] + 9);
  cut(HighlightLine(ForwardButton));

  // The backgrounds under the marks, then the marks themselves over them.
  for (int object = ShuffleMark; object <= ListDownArrow; ++object) cut(MarkLine(object));
  for (int object = ShuffleMark; object <= ListDownArrow; ++object) {
    draw(MarkFile(object), MarkLine(object).markX, MarkLine(object).cut->dy);
  }

  // Blue icons over the red ones left in the play area: the sprites keep the red ones.
  for (int i = 0; i < 4; ++i) draw(ButtonIconFiles[i], L[i] + 9, T[i] + 9);
  return sheet;
}

}  // namespace tw
