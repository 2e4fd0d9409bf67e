#include "skin/cmd_import_picture.h"

#include "raster/bmp.h"
#include "raster/draw.h"
#include "raster/picture_file.h"
#include "raster/text.h"
#include "skin/compose.h"

namespace tw {

bool ImportPicture(OpenDialog& dialog, Surface& staging, int width, int height, const std::string& target) {
  const std::optional<std::string> chosen = dialog.Execute();
  if (!chosen) return false;
  Bitmap picture = LoadPictureScaled(*chosen, width, height);
  picture.transparent = false;
  StretchDraw(staging.Canvas(), RectAt(0, 0, width, height), picture);
  SaveBmpFile(target, staging.Picture());
  return true;
}

void ImportBackground(Document& e, OpenDialog& dialog) {
  RequireReady(e.folders);
  const std::string path = AssetPath(e.folders, "Picture.bmp");
  if (!ImportPicture(dialog, e.pictureStaging, PictureWidth, PictureHeight, path)) return;

  e.pictureBitmap.Assign(LoadBmpFile(path));

  // The watermark goes onto the freshly scaled picture, so importing again never doubles it.
  // TextOut paints only the glyphs: the text background is transparent.
  Font font;  // the picture bitmap's default font: MS Sans Serif in clWindowText
  font.size = 4;
  TextOut(e.pictureBitmap, 159, 194, "Vantro", font);

  e.pictureBitmap.transparent = false;
  Draw(e.pictureTop.Canvas(), 0, 0, e.pictureBitmap);
  SaveBmpFile(path, e.pictureBitmap);
  e.AppendInfo("Картинка загружена!");
  ComposeSkin(e);
}

}  // namespace tw
