#pragma once
// Text drawn with the Windows bitmap fonts shipped by Debian's fonts-wine, through FreeType.
#include <string>
#include <string_view>

#include "raster/bitmap.h"
#include "raster/surface.h"

namespace tw {

// Draws UTF-8 text with the top-left corner of its cell at (x, y). Only glyph pixels are painted
// (a transparent text background), in font.color resolved through the system palette.
void TextOut(Bitmap& dst, int x, int y, std::string_view utf8, const Font& font);

// Width in pixels that TextOut advances for the text.
int TextWidth(std::string_view utf8, const Font& font);

// UTF-8 to Windows code page 1251; characters it lacks become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace tw
