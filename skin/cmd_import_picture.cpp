#include "skin/cmd_import_picture.h"
#include "platform/i18n.h"

#include "raster/bmp.h"
#include "raster/draw.h"
#include "raster/picture_file.h"
#include "raster/text.h"
#include "skin/compose.h"

namespace tw {

std::optional<Bitmap> ChoosePicture(OpenDialog& dialog, int width, int height) {
  const std::optional<std::string> chosen = dialog.Execute();
  if (!chosen) return std::nullopt;
  Bitmap picture = LoadPictureScaled(*chosen, width, height);
  picture.transparent = false;
  return picture;
}

std::optional<Bitmap> ImportBackground(Document& document, OpenDialog& dialog, InfoPanel& panel) {
  RequireReady(document.folders);
  std::optional<Bitmap> staged = ChoosePicture(dialog, PictureWidth, PictureHeight);
  if (!staged) return std::nullopt;
  PlaceBackground(document, *staged, panel);
  return staged;
}

void PlaceBackground(Document& document, const Bitmap& staged, InfoPanel& panel) {
  RequireReady(document.folders);
  // The watermark goes onto the freshly scaled picture, so importing again never doubles it.
  // TextOut paints only the glyphs: the text background is transparent.
  Bitmap picture = staged;
  Font font;  // the picture bitmap's default font: MS Sans Serif in clWindowText
  font.size = 4;
  TextOut(picture, 159, 194, "Vantro", font);

  document.SetPicture(Asset::Picture, picture);
  Draw(document.pictureTop.Canvas(), 0, 0, picture);
  ComposeSkin(document);
  // Said once the whole import has gone through: never before its error.
  panel.AppendLine(Tr("tw", "Картинка загружена!"));
}

}  // namespace tw
