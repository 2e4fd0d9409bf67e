/*
 * Changes the button pictures as files first, then redraws the column and the sheet from them. An
 * import writes the selected button's own file, while index 0 of ButtonFiles is a shared picture
 * copied from the selected button. The DistinctButtons flag decides which of the two the column
 * draws.
 */
#include "skin/cmd_button_set.h"
#include "platform/i18n.h"

#include <string>

#include "raster/bmp.h"
#include "skin/button_column.h"
#include "skin/cmd_import_picture.h"
#include "skin/compose.h"

namespace tw {

namespace {

Asset OwnButtonFile(int n) { return ButtonFiles[std::size_t(n)]; }

// Taken as a picture and written as a BMP file, not copied byte for byte.
void CopySelectedToShared(Document& document) {
  document.SetPicture(ButtonFiles[0], document.LoadAsset(OwnButtonFile(document.state.SelectedButton), false));
}

}  // namespace

std::optional<Bitmap> ImportButton(Document& document, OpenDialog& dialog, InfoPanel& panel) {
  RequireReady(document.folders);
  std::optional<Bitmap> staged = ChoosePicture(dialog, ButtonSize, ButtonSize);
  if (!staged) return std::nullopt;
  PlaceButton(document, *staged, panel);
  return staged;
}

void PlaceButton(Document& document, const Bitmap& staged, InfoPanel& panel) {
  RequireReady(document.folders);
  document.SetPicture(OwnButtonFile(document.state.SelectedButton), staged);
  DrawButtonColumn(document, true);
  ComposeSkin(document);
  panel.AppendLine(Tr("tw", "Кнопка загружена!"));
}

void ChooseButton(Document& document, int n) {
  RequireReady(document.folders);
  document.state.SelectedButton = n;
  // While the buttons share one picture that file is on show, so overwriting it here without a
  // redraw would leave the screen behind it.
  if (document.state.DistinctButtons == 1) CopySelectedToShared(document);
}

void SetSameButtonLook(Document& document, bool ticked) {
  RequireReady(document.folders);
  document.state.DistinctButtons = ticked ? 0 : 1;
  document.state.SetButtonPictures();
  // Has to come before the redraw: with the flag at 0 each row loads the shared file.
  CopySelectedToShared(document);
  DrawButtonColumn(document, true);
  ComposeSkin(document);
}

}  // namespace tw
