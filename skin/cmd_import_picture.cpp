#include "skin/cmd_import_picture.h"

#include "raster/bmp.h"
#include "raster/draw.h"
#include "raster/picture_file.h"
#include "raster/text.h"
#include "skin/compose.h"

namespace tw {

std::optional<Bitmap> ImportPicture(OpenDialog& dialog, int width, int height, const std::string& target) {
  const std::optional<std::string> chosen = dialog.Execute();
  if (!chosen) return std::nullopt;
  Bitmap picture = LoadPictureScaled(*chosen, width, height);
  picture.transparent = false;
  Bitmap staged(width, height, kWhite);
  StretchDraw(staged, RectAt(0, 0, width, height), picture);
  SaveBmpFile(target, staged);
  return staged;
}

std::optional<Bitmap> ImportBackground(Document& e, OpenDialog& dialog, InfoPanel& panel) {
  RequireReady(e.folders);
  const std::string path = AssetPath(e.folders, Asset::Picture);
  std::optional<Bitmap> staged = ImportPicture(dialog, PictureWidth, PictureHeight, path);
  if (!staged) return std::nullopt;

  Bitmap picture = LoadBmpFile(path);

  // The watermark goes onto the freshly scaled picture, so importing again never doubles it.
  // TextOut paints only the glyphs: the text background is transparent.
  Font font;  // the picture bitmap's default font: MS Sans Serif in clWindowText
  font.size = 4;
  TextOut(picture, 159, 194, "Vantro", font);

  picture.transparent = false;
  Draw(e.pictureTop.Canvas(), 0, 0, picture);
  SaveBmpFile(path, picture);
  panel.AppendLine("Картинка загружена!");
  ComposeSkin(e);
  return staged;
}

}  // namespace tw
