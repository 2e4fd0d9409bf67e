#include "raster/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/color.h"

namespace tw {
namespace {

const char* const kTrackCaption = "Информация о названии песни";
constexpr Rgb kRed{200, 0, 0};
constexpr Rgb kPaper{180, 200, 230};

Font CaptionFont() {
  Font f;
  f.size = 7;
  f.bold = true;
  f.color = MakeColor(200, 0, 0);
  return f;
}

Font WatermarkFont() {
  Font f;
  f.size = 4;
  f.color = MakeColor(200, 0, 0);
  return f;
}

// The painted pixels of a picture drawn on a plain background.
struct Ink {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when none
  int count = 0;
  bool onlyColor = true;  // every changed pixel has the text colour
};

Ink InkOf(const Bitmap& b, Rgb background, Rgb color) {
  Ink ink;
  ink.left = b.Width();
  ink.top = b.Height();
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const Rgb p = b.Pixel(x, y);
      if (p == background) continue;
      if (p != color) ink.onlyColor = false;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

bool On(const Bitmap& b, int x, int y) { return b.Pixel(x, y) != kWhite; }

// The text drawn at (0, 0) on a white canvas larger than it.
Bitmap Reference(const std::string& text, const Font& font) {
  Bitmap b(TextWidth(text, font) + 8, TextHeight(font) + 8, kWhite);
  TextOut(b, 0, 0, text, font);
  return b;
}

class FontDirGuard {
 public:
  explicit FontDirGuard(const std::string& dir) {
    if (const char* old = std::getenv("TALIWEN_FONT_DIR")) old_ = old;
    ::setenv("TALIWEN_FONT_DIR", dir.c_str(), 1);
  }
  ~FontDirGuard() {
    if (old_)
      ::setenv("TALIWEN_FONT_DIR", old_->c_str(), 1);
    else
      ::unsetenv("TALIWEN_FONT_DIR");
  }

 private:
  std::optional<std::string> old_;
};

TEST(Utf8ToCp1251, MapsTheCodePage) {
  const struct {
    const char* utf8;
    const char* cp1251;
  } cases[] = {
      {"Vantro 1.39 (c)!", "Vantro 1.39 (c)!"},
      {"А", "\xC0"},
      {"я", "\xFF"},
      {"Ё", "\xA8"},
      {"ё", "\xB8"},
      {"№", "\xB9"},
      {"Ґ і «»", "\xA5 \xB3 \xAB\xBB"},
      {"€—…", "\x88\x97\x85"},
      {"Время", "\xC2\xF0\xE5\xEC\xFF"},
      {"a中b", "a?b"},        // not in the code page
      {"😀", "?"},            // four-byte sequence
      {"\xC2\x98", "?"},      // U+0098: the byte 0x98 is unassigned
      {"\xD0", "?"},          // cut short
      {"a\xC3(b", "a?(b"},    // lead byte without continuation
      {"\xC0\xAF", "??"},     // overlong
      {"\xED\xA0\x80", "???"},  // surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

TEST(Utf8ToCp1251, RussianAlphabetIsContiguous) {
  const std::string all = Utf8ToCp1251(
      "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
  ASSERT_EQ(all.size(), 64u);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(std::uint8_t(all[i]), 0xC0 + i) << i;
}

TEST(TextOut, TrackCaptionSevenPointBold) {
  const Font font = CaptionFont();
  const Bitmap b = Reference(kTrackCaption, font);
  const Ink ink = InkOf(b, kWhite, kRed);
  EXPECT_TRUE(ink.onlyColor);
  EXPECT_EQ(ink.left, 1);
  EXPECT_EQ(ink.right, 160);
  EXPECT_EQ(ink.top, 2);  // Small Fonts keeps two empty rows above the capitals
  EXPECT_EQ(ink.bottom, 10);
  EXPECT_EQ(TextWidth(kTrackCaption, font), 161);
  EXPECT_EQ(TextHeight(font), 11);
  // The bold stems of "И": columns 1-2 and 5-7, the gap between them open.
  EXPECT_TRUE(On(b, 1, 2) && On(b, 2, 2) && On(b, 5, 2) && On(b, 7, 2));
  EXPECT_FALSE(On(b, 0, 2) || On(b, 3, 2) || On(b, 8, 2));
  EXPECT_TRUE(On(b, 1, 8));   // the foot of "И" on the baseline row
  EXPECT_TRUE(On(b, 17, 10));  // the descender of "ф"
}

TEST(TextOut, WatermarkFourPointIsSmallFontsSevenPoint) {
  const Font font = WatermarkFont();
  const Bitmap b = Reference("Vantro", font);
  const Ink ink = InkOf(b, kWhite, kRed);
  EXPECT_TRUE(ink.onlyColor);
  EXPECT_EQ(ink.left, 1);
  EXPECT_EQ(ink.right, 27);
  EXPECT_EQ(ink.top, 2);
  EXPECT_EQ(ink.bottom, 8);
  EXPECT_EQ(TextWidth("Vantro", font), 28);
  // "V": the arms at the top, the point at the bottom, nothing in its middle.
  EXPECT_TRUE(On(b, 1, 2) && On(b, 5, 2) && On(b, 3, 8));
  EXPECT_FALSE(On(b, 3, 2) || On(b, 3, 5));

  Font seven = font;
  seven.size = 7;
  EXPECT_EQ(Reference("Vantro", seven), b);
}

TEST(TextOut, SizeChoosesTheStrike) {
  // Cell heights: Small Fonts 7 pt is 11, MS Sans Serif 8/10/12 pt are 13/16/20.
  const struct {
    const char* face;
    int size;
    int cell;
  } cases[] = {
      {"MS Sans Serif", 1, 11},  {"MS Sans Serif", 4, 11},  {"MS Sans Serif", 7, 11},
      {"MS Sans Serif", 8, 13},  {"MS Sans Serif", 9, 13},  {"MS Sans Serif", 10, 16},
      {"MS Sans Serif", 11, 16}, {"MS Sans Serif", 12, 20}, {"MS Sans Serif", 36, 20},
      {"Small Fonts", 12, 11},   {"small fonts", 4, 11},    {"Arial", 8, 13},
  };
  for (const auto& c : cases) {
    Font f;
    f.face = c.face;
    f.size = c.size;
    EXPECT_EQ(TextHeight(f), c.cell) << c.face << " " << c.size;
    f.bold = true;
    EXPECT_EQ(TextHeight(f), c.cell) << c.face << " " << c.size << " bold";
  }
}

TEST(TextOut, BoldIsOnePixelWiderEachCharacter) {
  const std::string text = "Ёж Qy";
  for (int size : {4, 7, 8, 10, 12}) {
    Font regular;
    regular.size = size;
    regular.color = MakeColor(200, 0, 0);
    Font bold = regular;
    bold.bold = true;
    const int chars = int(Utf8ToCp1251(text).size());
    EXPECT_EQ(TextWidth(text, bold), TextWidth(text, regular) + chars) << size;
    const Ink r = InkOf(Reference(text, regular), kWhite, kRed);
    const Ink b = InkOf(Reference(text, bold), kWhite, kRed);
    EXPECT_GT(b.right - b.left, r.right - r.left) << size;
    EXPECT_GT(b.count, r.count) << size;
    EXPECT_EQ(b.top, r.top) << size;
    EXPECT_EQ(b.bottom, r.bottom) << size;
  }
}

// Draws the text at (x, y) on a width x height picture and counts the pixels that differ from its
// reference shifted there and cut at the edges; nothing else may change. Gives the ink expected.
int ExpectShiftedReference(const std::string& text, const Font& font, int width, int height, int x,
                           int y) {
  SCOPED_TRACE(text + " at " + std::to_string(x) + "," + std::to_string(y));
  const Bitmap ref = Reference(text, font);
  Bitmap b(width, height, kPaper);
  TextOut(b, x, y, text, font);
  int painted = 0, wrong = 0;
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      const long long rx = (long long)px - x, ry = (long long)py - y;
      const bool inRef = rx >= 0 && ry >= 0 && rx < ref.Width() && ry < ref.Height();
      const bool expectInk = inRef && ref.Pixel(int(rx), int(ry)) != kWhite;
      if (b.Pixel(px, py) != (expectInk ? kRed : kPaper)) ++wrong;
      painted += expectInk;
    }
  }
  EXPECT_EQ(wrong, 0);
  return painted;
}

TEST(TextOut, ClipsAtEveryEdge) {
  const struct {
    const char* text;
    Font font;
    int width, height, x, y;
  } cases[] = {
      {kTrackCaption, CaptionFont(), 151, 10, 0, -2},  // the caption controls
      {"Информация о файле", CaptionFont(), 126, 10, 0, -2},
      {" Время песни ", CaptionFont(), 74, 13, 0, -2},
      {"Vantro", WatermarkFont(), 176, 200, 159, 194},  // the watermark corner
      {kTrackCaption, CaptionFont(), 30, 30, 25, 24},
      {kTrackCaption, CaptionFont(), 30, 30, -100000, 0},
      {kTrackCaption, CaptionFont(), 30, 30, 0, 1000000000},
      {kTrackCaption, CaptionFont(), 30, 30, 40, 0},
  };
  for (const auto& c : cases) {
    const int painted = ExpectShiftedReference(c.text, c.font, c.width, c.height, c.x, c.y);
    if (c.y == -2) {
      EXPECT_GT(painted, 100) << c.text;  // the captions stay readable
    }
  }
  // Sliding over the top-left corner cuts glyphs at every column and row of their cells.
  for (int x = -12; x <= 0; ++x)
    for (int y = -11; y <= 0; ++y) ExpectShiftedReference(kTrackCaption, CaptionFont(), 9, 6, x, y);

  Bitmap none;
  TextOut(none, 0, 0, kTrackCaption, CaptionFont());
  EXPECT_TRUE(none.Empty());
}

TEST(TextOut, WatermarkShowsItsTopLeftInTheCorner) {
  Bitmap b(176, 200, kPaper);
  TextOut(b, 159, 194, "Vantro", WatermarkFont());
  const Ink ink = InkOf(b, kPaper, kRed);
  EXPECT_TRUE(ink.onlyColor);
  EXPECT_EQ(ink.left, 160);
  EXPECT_EQ(ink.right, 174);  // "n"; column 175 falls between it and "t"
  EXPECT_EQ(ink.top, 196);
  EXPECT_EQ(ink.bottom, 199);
}

TEST(TextOut, CharactersOutsideTheCodePageDrawAsQuestionMarks) {
  const Font font = CaptionFont();
  EXPECT_EQ(Reference("a中b", font), Reference("a?b", font));
  EXPECT_EQ(TextWidth("", font), 0);
  Bitmap b(20, 20, kPaper);
  TextOut(b, 0, 0, "", font);
  EXPECT_EQ(InkOf(b, kPaper, kRed).count, 0);
}

TEST(TextOut, SystemColourResolvesThroughThePalette) {
  Palette& palette = SystemPalette();
  const Palette saved = palette;
  palette.windowText = Rgb{10, 20, 30};
  palette.hotLight = Rgb{1, 2, 250};
  for (const auto& [color, want] : {std::pair{clWindowText, Rgb{10, 20, 30}},
                                    std::pair{clHotLight, Rgb{1, 2, 250}}}) {
    Font font;
    font.color = color;
    Bitmap b(60, 16, kWhite);
    TextOut(b, 0, 0, "Ёж", font);
    const Ink ink = InkOf(b, kWhite, want);
    EXPECT_GT(ink.count, 10);
    EXPECT_TRUE(ink.onlyColor);
  }
  palette = saved;
}

TEST(TextOut, FontFolderFromTheEnvironment) {
  testing::TempDir dir;
  const FontDirGuard guard(dir.path());
  const Font caption = CaptionFont();
  Font regular;
  regular.size = 8;

  Bitmap b(40, 20, kPaper);
  try {
    TextOut(b, 0, 0, "Ёж", regular);
    ADD_FAILURE() << "no error for an empty font folder";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Файла шрифта " + dir.path() + "sserifer.fon нет; установите пакет fonts-wine");
  }
  EXPECT_EQ(InkOf(b, kPaper, kRed).count, 0);

  // With only MS Sans Serif present, 8 pt draws from the folder and 7 pt names Small Fonts.
  ASSERT_NO_THROW(fs::CopyFileReplacing("/usr/share/wine/fonts/sserifer.fon", dir.path() + "sserifer.fon", fs::Durability::Scratch));
  EXPECT_EQ(TextHeight(regular), 13);
  try {
    TextWidth("Ёж", caption);
    ADD_FAILURE() << "no error without smaller.fon";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Файла шрифта " + dir.path() + "smaller.fon нет"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("fonts-wine"), std::string::npos);
  }

  // A file that is there but no font is refused with a message, not a crash.
  fs::WriteFileReplacing(dir.path() + "smaller.fon", std::string("not a font"));
  EXPECT_THROW(TextHeight(caption), Error);
}

}  // namespace
}  // namespace tw
