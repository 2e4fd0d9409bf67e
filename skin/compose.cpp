#include "skin/compose.h"

#include "raster/draw.h"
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

void ComposeSkin(Document& e) {
  RequireReady(e.folders);
  ++e.compositionCount;
  ComposedSkin composed = ComposeSkin(e.state, e.Loader());
  // Shown only once whole: a picture that cannot be drawn leaves the sheet and the previews as
  // they were.
  e.sheet.SetPicture(std::move(composed.sheet));
  ShowObjectPreviews(e, std::move(composed.previews));
  e.sheetComposed = true;
}

Bitmap ComposeSheet(const SkinState& state, const AssetLoader& load) {
  Bitmap sheet(SheetWidth, SheetHeight, kWhite);
  const auto& L = state.ObjectLeft;
  const auto& T = state.ObjectTop;
  const int d = state.DistinctButtons;
  auto draw = [&](Asset file, int x, int y) { Draw(sheet, x, y, load(file, true)); };
  auto Cut = [&](int w, int h, int sx, int sy, int dx, int dy) { CutRegion(sheet, w, h, sx, sy, dx, dy); };

  // 1. Background: picture rows 56 to 199 become the play area.
  Draw(sheet, 0, -PictureOffset, load(Asset::Picture, false));

  // 2. The four buttons with their resting icons.
  for (int i = 0; i < 4; ++i) {
    const int k = (i + 1) * d;
    Draw(sheet, L[i], T[i], load(ButtonFiles[k], true));
    draw(ButtonIconFiles[i], L[i] + 9, T[i] + 9);
  }

  // 3. The six states of the Play button, each cut from a freshly redrawn button.
  const Asset playPicture = ButtonFiles[2 * d];
  for (int n = 0; n < 6; ++n) {
    draw(playPicture, L[1], T[1]);
    draw(PlayStateIconFiles[n], L[1] + 9, T[1] + 9);
    Cut(23, 18, L[1] - 3, T[1] + 4, 23 * n, 144);
  }

  // 4. Highlights: Play still shows "PauseRed.bmp"; the others get their red icon just before
  // their cut.
  Cut(36, 50, L[1] - 3, T[1] - 12, 72, 162);
  draw(Asset::StopRed, L[0] + 9, T[0] + 9);
  Cut(36, 50, L[0] - 5, T[0] - 12, 108, 162);
  draw(Asset::Backred, L[2] + 9, T[2] + 9);
  Cut(36, 50, L[2] - 4, T[2] - 12, 36, 162);
  draw(Asset::ForwardRed, L[3] + 9, T[3] + 9);
  Cut(36, 50, L[3] - 3, T[3] - 12, 0, 162);

  // 5. Backgrounds under the marks; the arrows' cuts stand one column right of their pictures.
  Cut(30, 11, L[4], T[4], 0, 212);
  Cut(30, 11, L[5], T[5], 30, 212);
  Cut(12, 7, L[6], T[6], 61, 212);
  Cut(12, 7, L[7], T[7], 74, 212);

  // 6. The marks themselves.
  draw(MarkFile(ShuffleMark), 0, 212);
  draw(MarkFile(RepeatMark), 30, 212);
  draw(MarkFile(ListUpArrow), 60, 212);
  draw(MarkFile(ListDownArrow), 73, 212);

  // 7. Blue icons over the red ones left in the play area.
  for (int i = 0; i < 4; ++i) draw(ButtonIconFiles[i], L[i] + 9, T[i] + 9);
  return sheet;
}

}  // namespace tw
