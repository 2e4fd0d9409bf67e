/*
 * Turns a Color into drawable bytes, looking flagged values up in one shared palette at each call.
 */
#include "raster/color.h"

namespace tw {

Palette& SystemPalette() {
  static Palette palette;
  return palette;
}

Rgb Resolve(Color c) {
  if (c & kSystemColorFlag) {
    const Palette& p = SystemPalette();
    switch (c & ~kSystemColorFlag) {
      case 8: return p.windowText;
      case 15: return p.btnFace;
      case 26: return p.hotLight;
      // An index without a palette entry draws as window text.
      default: return p.windowText;
    }
  }
  return Rgb{std::uint8_t(c & 0xFF), std::uint8_t((c >> 8) & 0xFF), std::uint8_t((c >> 16) & 0xFF)};
}

}  // namespace tw
