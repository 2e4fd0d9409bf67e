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
void CopySelectedToShared(Document& e) {
  e.SetPicture(ButtonFiles[0], e.LoadAsset(OwnButtonFile(e.state.SelectedButton), false));
}

}  // namespace

std::optional<Bitmap> ImportButton(Document& e, OpenDialog& dialog, InfoPanel& panel) {
  RequireReady(e.folders);
  std::optional<Bitmap> staged = ChoosePicture(dialog, ButtonSize, ButtonSize);
  if (!staged) return std::nullopt;
  PlaceButton(e, *staged, panel);
  return staged;
}

void PlaceButton(Document& e, const Bitmap& staged, InfoPanel& panel) {
  RequireReady(e.folders);
  e.SetPicture(OwnButtonFile(e.state.SelectedButton), staged);
  DrawButtonColumn(e, true);
  ComposeSkin(e);
  panel.AppendLine(Tr("tw", "Кнопка загружена!"));
}

void ChooseButton(Document& e, int n) {
  RequireReady(e.folders);
  e.state.SelectedButton = n;
  if (e.state.DistinctButtons == 1) CopySelectedToShared(e);
}

void SetSameButtonLook(Document& e, bool ticked) {
  RequireReady(e.folders);
  e.state.DistinctButtons = ticked ? 0 : 1;
  e.state.SetButtonPictures();
  CopySelectedToShared(e);
  DrawButtonColumn(e, true);
  ComposeSkin(e);
}

}  // namespace tw
