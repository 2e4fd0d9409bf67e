#include "skin/cmd_lighten.h"
#include "platform/i18n.h"

#include "raster/bmp.h"
#include "skin/button_column.h"
#include "skin/compose.h"

namespace tw {

namespace {

// MulDiv(255 - c, 232, 2000) for c <= 255: the product is never negative, so rounding half away
// from zero is adding half the divisor.
std::uint8_t Lighten(std::uint8_t c) {
  if (c > 220) return 255;
  return std::uint8_t(c + ((255 - c) * 232 + 1000) / 2000);
}

}  // namespace

void LightenBitmap(Bitmap& b) {
  for (int x = 0; x < b.Width(); ++x) {
    for (int y = 0; y < b.Height(); ++y) {
      const Rgb p = b.Pixel(x, y);
      b.SetPixel(x, y, Rgb{Lighten(p.r), Lighten(p.g), Lighten(p.b)});
    }
  }
}

void LightenIcons(Document& document, InfoPanel& panel) {
  RequireReady(document.folders);
  for (const Asset name : ActionIconFiles) {
    Bitmap icon = document.LoadAsset(name, false);
    LightenBitmap(icon);
    document.SetPicture(name, icon);
  }
  DrawButtonColumn(document, false);
  ComposeSkin(document);
  panel.AppendLine(Tr("tw", "Значки действия стали светлее!"));
}

}  // namespace tw
