/*
 * Draws and measures UTF-8 text with the strikes of two Windows bitmap font files. StrikeFor turns
 * a font request into a pixel height, then a file and a strike; the text becomes code page 1251
 * bytes, and each byte indexes the strike's glyph table. On first use of a path FreeType renders
 * the file's strikes, regular and bold, into plain ink arrays kept in a process-wide table under a
 * mutex. Drawing then needs no FreeType object: TextOut moves a pen by the advances and Paint
 * clips each glyph to the picture.
 */
#include "raster/text.h"
#include "platform/i18n.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ascii.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "raster/color.h"

namespace tw {

namespace {

// ---- Code page 1251 ----

// Unicode of the bytes 0x80..0xBF; 0x98 is unassigned. 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char ToCp1251(char32_t cp) {
  if (cp < 0x80) return char(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return char(0xC0 + (cp - 0x0410));
  // The table index is the byte's offset from 0x80: U+0451 sits at index 56, giving 0xB8.
  for (std::size_t i = 0; i < kCp1251High.size(); ++i) {
    if (kCp1251High[i] != 0 && kCp1251High[i] == cp) return char(0x80 + i);
  }
  return '?';
}

// Next code point of a UTF-8 string; a malformed sequence yields U+FFFD and skips one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto at = [&](std::size_t k) { return std::uint8_t(s[k]); };
  // Reads without a bounds check, so the caller must pass i < s.size().
  const std::uint8_t b0 = at(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    // Stray continuation bytes (0x80..0xBF) and 0xF8..0xFF end up here.
    ++i;
    return 0xFFFD;
  }
  // Must come before the loop below, which reads up to i + len - 1.
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const std::uint8_t b = at(i + k);
    if ((b & 0xC0) != 0x80) {
      // Skipping the lead byte alone keeps what follows: C3 28 yields U+FFFD and then "(".
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // min rejects overlong forms: C0 AF decodes to 0x2F, below 0x80. Its AF is then read again as a
  // stray byte, so the pair gives two U+FFFD.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

// ---- Rendered strikes ----

struct Glyph {
  // left runs right from the pen to the first ink column; top runs up from the baseline to the
  // first ink row.
  int left = 0, top = 0, width = 0, rows = 0, advance = 0;
  std::vector<std::uint8_t> ink;  // width * rows, 1 where painted
};

// One rendered size. Both glyph arrays are indexed by code page 1251 byte, not by Unicode.
struct Strike {
  int em = 0;      // pixels per em
  int ascent = 0;  // cell top to baseline
  int height = 0;  // cell
  std::array<Glyph, 256> regular, bold;
};

// Every strike of one .fon file (one face each), smallest em first.
struct FontFile {
  std::vector<std::unique_ptr<Strike>> strikes;
};

// FT_Done_FreeType also destroys faces still open, so a FacePtr must be gone before its library
// closes.
struct LibraryCloser {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// Builds the error for the caller to throw. what arrives untranslated, marked by TrNoop, and is
// translated here.
Error Unusable(const std::string& path, const char* what) {
  return Error(Fill(Tr("tw", "Файл шрифта %1 не годится (%2); переустановите пакет fonts-wine"), {path, Tr("tw", what)}));
}

// Copies a rendered glyph bitmap. FreeType's pitch is negative for bitmaps stored bottom row
// first; the buffer then starts at the bottom row.
Glyph CopyGlyph(const FT_GlyphSlot slot) {
  const FT_Bitmap& bm = slot->bitmap;
  Glyph g;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  // Advances are in 1/64 pixel: 448 becomes 7.
  g.advance = int(slot->advance.x >> 6);
  // Another pixel mode leaves a glyph without ink that still moves the pen.
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  g.width = int(bm.width);
  g.rows = int(bm.rows);
  g.ink.assign(std::size_t(g.width) * g.rows, 0);
  const int stride = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  for (int r = 0; r < g.rows; ++r) {
    const unsigned char* row = bm.buffer + std::size_t(bm.pitch < 0 ? g.rows - 1 - r : r) * stride;
    for (int c = 0; c < g.width; ++c) {
      // Mono rows pack eight pixels a byte, leftmost in the highest bit: column 10 is bit 5 of
      // byte 1.
      const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[c >> 3] >> (7 - (c & 7))) & 1
                                                          : row[c] >= 128;
      g.ink[std::size_t(r) * g.width + c] = on;
    }
  }
  return g;
}

// Windows' synthetic bold for bitmap fonts: ink smeared one pixel right, one pixel more advance.
Glyph Embolden(const Glyph& g) {
  Glyph b = g;
  b.advance = g.advance + 1;
  // A glyph without ink columns, such as a blank, still gets the wider advance.
  if (g.width == 0) return b;
  b.width = g.width + 1;
  b.ink.assign(std::size_t(b.width) * b.rows, 0);
  for (int r = 0; r < g.rows; ++r) {
    for (int c = 0; c < g.width; ++c) {
      // Reads g and writes b, so a smeared pixel is not smeared again: 1 0 0 1 becomes 1 1 0 1 1.
      // The extra column keeps c + 1 inside the row.
      if (!g.ink[std::size_t(r) * g.width + c]) continue;
      b.ink[std::size_t(r) * b.width + c] = 1;
      b.ink[std::size_t(r) * b.width + c + 1] = 1;
    }
  }
  return b;
}

// Renders one face into a Strike that owns its pixels. FreeType reads from bytes without copying
// them, so they must outlive the face, which closes on return.
std::unique_ptr<Strike> RenderStrike(FT_Library lib, const std::vector<std::uint8_t>& bytes,
                                     long index, const std::string& path) {
  FT_Face raw = nullptr;
  if (FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), index, &raw) != 0)
    throw Unusable(path, TrNoop("tw", "FreeType не может его открыть"));
  const FacePtr face(raw);
  if (face->num_fixed_sizes < 1 || FT_Select_Size(face.get(), 0) != 0)
    throw Unusable(path, TrNoop("tw", "в нём нет растровых начертаний"));
  // FreeType selects no charmap on .fon faces; their one charmap indexes by code page byte.
  if (face->num_charmaps < 1 || FT_Set_Charmap(face.get(), face->charmaps[0]) != 0)
    throw Unusable(path, TrNoop("tw", "в нём нет таблицы символов"));

  auto s = std::make_unique<Strike>();
  const FT_Size_Metrics& m = face->size->metrics;
  s->em = m.y_ppem;
  s->ascent = int(m.ascender >> 6);
  s->height = int(face->available_sizes[0].height);
  for (unsigned code = 0; code < 256; ++code) {
    const FT_UInt gi = FT_Get_Char_Index(face.get(), code);
    // A glyph that fails to load stays empty with advance 0 instead of rejecting the file.
    if (FT_Load_Glyph(face.get(), gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0)
      s->regular[code] = CopyGlyph(face->glyph);
    s->bold[code] = Embolden(s->regular[code]);
  }
  return s;
}

std::unique_ptr<FontFile> LoadFontFile(const std::string& path) {
  struct stat st {};
  // Only a missing file gets the install hint; other stat failures go on to fs::ReadFile.
  if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
    throw Error(Fill(Tr("tw", "Файла шрифта %1 нет; установите пакет fonts-wine"), {path}));
  const std::vector<std::uint8_t> bytes = fs::ReadFile(path);

  FT_Library rawLib = nullptr;
  if (FT_Init_FreeType(&rawLib) != 0) throw Error(Tr("tw", "Не удалось запустить библиотеку шрифтов FreeType"));
  const LibraryPtr lib(rawLib);

  FT_Face probe = nullptr;
  // Index -1 opens no particular face; it only lets FreeType report how many there are.
  if (FT_New_Memory_Face(lib.get(), bytes.data(), FT_Long(bytes.size()), -1, &probe) != 0)
    throw Unusable(path, TrNoop("tw", "FreeType не может его открыть"));
  const long faces = probe->num_faces;
  FT_Done_Face(probe);

  auto file = std::make_unique<FontFile>();
  for (long i = 0; i < faces; ++i) file->strikes.push_back(RenderStrike(lib.get(), bytes, i, path));
  // Nearest and StrikeFor call front() on the strikes, so an empty list must not get past here.
  if (file->strikes.empty()) throw Unusable(path, TrNoop("tw", "в нём нет шрифтов"));
  // Nearest needs ascending em order, and StrikeFor takes the front strike as the smallest.
  std::sort(file->strikes.begin(), file->strikes.end(),
            [](const auto& a, const auto& b) { return a->em < b->em; });
  return file;
}

// Read anew on each call; an empty variable counts as unset.
std::string FontDir() {
  const char* dir = std::getenv("TALIWEN_FONT_DIR");
  return fs::WithSlash(dir && *dir ? dir : "/usr/share/wine/fonts");
}

// Files are keyed by full path, so a changed TALIWEN_FONT_DIR reads the other folder. Entries are
// never removed, so references into them stay valid outside the lock.
const FontFile& FontFileAt(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<FontFile>> files;
  const std::lock_guard lock(mutex);
  auto it = files.find(path);
  // Loading under the lock keeps two threads from rendering the same file twice. If it throws,
  // nothing is stored and the next call tries again.
  if (it == files.end()) it = files.emplace(path, LoadFontFile(path)).first;
  return *it->second;
}

// The sign of the size is dropped. Adding 36, half of 72, rounds to nearest: 8 pt is 804 / 72 =
// 11, 7 pt is 708 / 72 = 9.
int PixelHeight(int points) {
  const int p = points < 0 ? -points : points;
  return (p * 96 + 36) / 72;
}

// The largest strike not larger than px, else the smallest.
const Strike* Nearest(const FontFile& file, int px) {
  // Later fitting strikes overwrite earlier ones. With ems 11, 13 and 16, px 15 gives 13, while px
  // 9 keeps the initial 11.
  const Strike* best = file.strikes.front().get();
  for (const auto& s : file.strikes)
    if (s->em <= px) best = s.get();
  return best;
}

bool IsSmallFonts(const std::string& face) {
  return EqualIgnoringAsciiCase(face, "small fonts");
}

const Strike& StrikeFor(const Font& font) {
  const std::string dir = FontDir();
  const int px = PixelHeight(font.size);
  if (IsSmallFonts(font.face)) return *Nearest(FontFileAt(dir + "smaller.fon"), px);
  const FontFile& sans = FontFileAt(dir + "sserifer.fon");
  // The limit comes from the loaded file, so sserifer.fon must be readable even for sizes that end
  // up in smaller.fon.
  if (px < sans.strikes.front()->em) return *Nearest(FontFileAt(dir + "smaller.fon"), px);
  return *Nearest(sans, px);
}

// Cuts the glyph's column and row ranges to the picture before touching pixels. At x = -3 a glyph
// 8 wide on a picture 9 wide paints columns 3..7 at 0..4. Wholly outside, a range is empty.
void Paint(Bitmap& dst, long long x, long long y, const Glyph& g, Rgb color) {
  const long long c0 = std::max(0LL, -x), c1 = std::min<long long>(g.width, dst.Width() - x);
  const long long r0 = std::max(0LL, -y), r1 = std::min<long long>(g.rows, dst.Height() - y);
  for (long long r = r0; r < r1; ++r) {
    const std::uint8_t* ink = &g.ink[std::size_t(r) * g.width];
    for (long long c = c0; c < c1; ++c)
      if (ink[c]) dst.SetPixel(int(x + c), int(y + r), color);
  }
}

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  // Enough room, since each code point takes at least one input byte and gives one output byte.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out += ToCp1251(NextCodePoint(utf8, i));
  return out;
}

void TextOut(Bitmap& dst, int x, int y, std::string_view utf8, const Font& font) {
  // Comes before any painting, so a font error leaves dst unchanged.
  const Strike& strike = StrikeFor(font);
  const auto& glyphs = font.bold ? strike.bold : strike.regular;
  const Rgb color = Resolve(font.color);
  // Widened before adding, so y near the int limits cannot overflow.
  const long long baseline = (long long)y + strike.ascent;
  long long pen = x;
  for (const char ch : Utf8ToCp1251(utf8)) {
    // Stops at the right edge only; text starting left of the picture is walked through, as later
    // glyphs may reach in.
    if (pen >= dst.Width()) break;
    // char may be signed; without the cast Cyrillic bytes could become negative indexes.
    const Glyph& g = glyphs[std::uint8_t(ch)];
    // top counts upward, hence the subtraction: ascent 9 and top 7 put the first ink row 2 below
    // y.
    Paint(dst, pen + g.left, baseline - g.top, g, color);
    pen += g.advance;
  }
}

// Sums advances rather than ink extent, with the strike and byte conversion TextOut uses. Empty
// text gives 0 but still loads the font, so it can throw.
int TextWidth(std::string_view utf8, const Font& font) {
  const Strike& strike = StrikeFor(font);
  const auto& glyphs = font.bold ? strike.bold : strike.regular;
  int width = 0;
  for (const char ch : Utf8ToCp1251(utf8)) width += glyphs[std::uint8_t(ch)].advance;
  return width;
}

// The cell height belongs to the strike, so bold does not change it.
int TextHeight(const Font& font) { return StrikeFor(font).height; }

}  // namespace tw
