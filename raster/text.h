#pragma once
// Text drawn with the Windows bitmap fonts shipped by Debian's fonts-wine, through FreeType.
//
// Faces: "Small Fonts" is smaller.fon; every other face, "MS Sans Serif" first of all, is
// sserifer.fon (both the code page 1251 variants). They are read from /usr/share/wine/fonts, or
// from the folder named by the environment variable TALIWEN_FONT_DIR when it is set.
//
// Sizes: a font's pixel height is size * 96 / 72, rounded. The strike drawn is the largest one of
// the face whose em height is not larger than that; a size below MS Sans Serif's smallest strike
// (8 pt) takes Small Fonts instead, whose only strike is 7 pt, so 4 pt text shows Small Fonts 7 pt,
// as the Windows font mapper also picks a larger strike when no smaller one exists.
//
// Bold is made from the regular strike as Windows makes it: every glyph one pixel wider (its ink
// smeared one pixel to the right) and one pixel more advance.
//
// A missing font file throws tw::Error naming the file and the package fonts-wine. Each file is
// read once per process and all its glyphs are kept rendered.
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

// Height in pixels of the character cell TextOut draws for the font.
int TextHeight(const Font& font);

// UTF-8 to Windows code page 1251; characters it lacks become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace tw
