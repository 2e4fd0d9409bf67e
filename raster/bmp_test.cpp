/*
 * Checks BMP decoding, scaled decoding and encoding against pictures worked out apart from the
 * decoder. A `File` description goes through `Build`, with its pixels laid out by `Pack` or
 * written by hand as RLE bytes, while the expected `Bitmap` comes from the same grid of values
 * through `FromIndices` or `DirectPicture`. Scaled results are compared with `StretchDraw` applied
 * to the full decode, both from memory and from a file in a temporary directory. The fault tests
 * start from files that decode, then cut them short or change a field, and expect one exact error
 * text. One test also runs in a child process under an address-space limit, to show that the
 * scaled load does not hold the whole file.
 */
#include "raster/bmp.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/draw.h"

namespace tw {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Grid = std::vector<std::vector<std::uint32_t>>;  // per-pixel values, top row first

// Compared for equality with the whole of what(), so a fault reported with any other text fails
// the test too.
const std::string kInvalid = "Bitmap image is not valid";

// Turns a throw into a string, so that one EXPECT_EQ covers both whether f failed and how. Only
// Error is caught: any other exception leaves this function and fails the test by itself. The text
// returned when nothing is thrown differs from every message expected here.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// Low byte first, and bits above 16 are dropped. Put32 relies on the same order, writing its low
// half first, so 0x11223344 is stored as 44 33 22 11.
void Put16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Overwrites bytes in place, low byte first, without growing b: at + 4 must not go past the end.
void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
void Set16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}

// Where the fields of a file with a Windows header lie.
constexpr std::size_t kOffBits = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26,
                      kBpp = 28, kCompression = 30, kColorsUsed = 46;

// A test file: header fields as given, then the masks (after a 40-byte header) or the palette,
// then the pixel bytes.
struct File {
  // Counts from the size field itself, so the header ends at 14 + headerSize. The value 12 selects
  // 16-bit width and height and palette entries of 3 bytes.
  int headerSize = 40;
  std::int32_t width = 0, height = 0;  // as stored: a negative height is top-down
  int bpp = 24;
  std::uint32_t compression = 0;
  // Written as given, whatever the length of `palette`. Zero leaves the decoder to work out the
  // length from the room before the pixels.
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> masks;  // inside a 52-byte or larger header, else after it
  std::vector<Rgb> palette;
  // Already in stored form, padding or RLE codes included; Build copies it unchanged.
  Bytes pixels;
};

// Lays the file out from front to back and fills in the two fields that depend on later lengths,
// the pixels' offset and the file size, once those lengths are known. Nothing is checked, so a
// test can describe a file the decoder must refuse.
Bytes Build(const File& f) {
  Bytes b{'B', 'M'};
  Put32(b, 0);  // size, set below
  Put32(b, 0);
  Put32(b, 0);  // offset of the pixels, set below
  Put32(b, std::uint32_t(f.headerSize));
  if (f.headerSize == 12) {
    Put16(b, std::uint32_t(f.width));
    Put16(b, std::uint32_t(f.height));
    Put16(b, 1);
    Put16(b, std::uint32_t(f.bpp));
  } else {
    Put32(b, std::uint32_t(f.width));
    Put32(b, std::uint32_t(f.height));
    Put16(b, 1);
    Put16(b, std::uint32_t(f.bpp));
    Put32(b, f.compression);
    Put32(b, std::uint32_t(f.pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, f.colorsUsed);
    Put32(b, 0);
    // These land at offsets 54, 58 and 62, the same places the masks take after a 40-byte header.
    // Masks not given are written as 0.
    if (f.headerSize > 40) {
      for (std::size_t i = 0; i < 3; ++i) Put32(b, i < f.masks.size() ? f.masks[i] : 0);
    }
    // With a header shorter than 40 bytes this cuts instead. A size of 16 keeps 30 bytes of the
    // file: the size field, width, height, planes and bits, but no compression field.
    b.resize(14 + std::size_t(f.headerSize), 0);  // the rest of a larger header: zeros
    if (f.headerSize == 40) {
      for (std::uint32_t m : f.masks) Put32(b, m);
    }
  }
  for (const Rgb& c : f.palette) {
    // Blue comes first in the file. The fourth byte, written for every header but the 12-byte one,
    // carries no colour.
    b.insert(b.end(), {c.b, c.g, c.r});
    if (f.headerSize != 12) b.push_back(0);
  }
  // The pixels follow the palette directly, so the room before them is exactly the palette. With 6
  // colours after a 40-byte header the offset is 14 + 40 + 24 = 78, and the 24 bytes left for
  // entries give 6 again.
  Set32(b, kOffBits, std::uint32_t(b.size()));
  b.insert(b.end(), f.pixels.begin(), f.pixels.end());
  Set32(b, 2, std::uint32_t(b.size()));
  return b;
}

// Values packed as an uncompressed file stores them: bpp bits each (indices high bits first,
// wider pixels little-endian), rows padded to 4 bytes, the bottom row first unless topDown.
Bytes Pack(const Grid& rows, int bpp, bool topDown) {
  Bytes out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[topDown ? i : rows.size() - 1 - i];
    const std::size_t start = out.size();
    if (bpp <= 8) {
      int used = 0;
      for (std::uint32_t v : row) {
        // `used` counts the bits taken in the last byte and starts at 0 in each row, so a row
        // begins on a fresh byte even when the one before ended partway through its last.
        if (used == 0) out.push_back(0);
        // At 4 bits the values 5 and 9 are shifted by 4 and then by 0, giving 0x59. A value must
        // fit in bpp bits, or it would also set bits of the pixel to its left.
        out.back() |= std::uint8_t(v << (8 - bpp - used));
        used = (used + bpp) % 8;
      }
    } else {
      for (std::uint32_t v : row) {
        for (int k = 0; k < bpp / 8; ++k) out.push_back(std::uint8_t(v >> (8 * k)));
      }
    }
    while ((out.size() - start) % 4) out.push_back(0);
  }
  return out;
}

// Every value starts at 0. Rows come first in the indexing: g[y][x].
Grid EmptyGrid(int w, int h) {
  return Grid(std::size_t(h), std::vector<std::uint32_t>(std::size_t(w)));
}

// At 9 pixels a row takes 2, 5, 9, 18 and 27 bytes for 1, 4, 8, 16 and 24 bits, and none of these
// is a multiple of 4.
constexpr int kW = 9, kH = 3;  // odd, so every depth but 32 bits pads its rows

// Indexed pictures.

Rgb PaletteColour(int i) {
  // The casts wrap modulo 256. As 15 is odd, the red values of indices 0 to 255 are all different,
  // so a pixel decoded with the wrong index cannot have the right colour by chance.
  return Rgb{std::uint8_t(10 + i * 15), std::uint8_t(200 - i * 11), std::uint8_t(i * i)};
}

// Entry i is the same whatever n is, so a test can name an expected colour by PaletteColour(i)
// alone.
std::vector<Rgb> MakePalette(int n) {
  std::vector<Rgb> p;
  for (int i = 0; i < n; ++i) p.push_back(PaletteColour(i));
  return p;
}

Grid IndexGrid(int w, int h, int colours) {
  Grid g = EmptyGrid(w, h);
  for (int y = 0; y < h; ++y) {
    // The remainder keeps each index inside a palette of `colours` entries, as FromIndices needs.
    // On the 9 x 3 picture the sum peaks at 8 * 5 + 2 * 3 = 46, so with 256 colours only the low
    // indices occur.
    for (int x = 0; x < w; ++x) g[std::size_t(y)][std::size_t(x)] = (x * 5 + y * 3) % colours;
  }
  return g;
}

// Builds the expected picture by plain lookup, without the decoder's rule for indices past the
// end: each index must be below palette.size(), and the grid must have at least one row, since the
// width comes from g[0].
Bitmap FromIndices(const Grid& g, const std::vector<Rgb>& palette) {
  Bitmap b(int(g[0].size()), int(g.size()));
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      b.SetPixel(x, y, palette[g[std::size_t(y)][std::size_t(x)]]);
    }
  }
  return b;
}

// Direct-colour pictures: each channel of each pixel is none, full, or a middle value whose
// 8-bit result is worked out by hand for its mask width.
struct Level {
  // The channel's value before it is shifted to its mask's position.
  std::uint32_t raw;
  std::uint8_t shown;
};
// `bits` is the number of bits set in a channel's mask. The middle results are rounded to nearest,
// not cut: 16 * 255 / 31 = 131.6 gives 132. A width without a case here yields three black levels,
// so masks of a new width need a case of their own.
std::array<Level, 3> LevelsFor(int bits) {
  switch (bits) {
    case 4: return {{{0, 0}, {15, 255}, {8, 136}}};       // 8 * 255 / 15 = 136
    case 5: return {{{0, 0}, {31, 255}, {16, 132}}};      // 131.6
    case 6: return {{{0, 0}, {63, 255}, {32, 130}}};      // 129.5
    case 8: return {{{0, 0}, {255, 255}, {0x5A, 0x5A}}};
    case 10: return {{{0, 0}, {1023, 255}, {512, 128}}};  // 127.6
  }
  return {};
}

struct Masks {
  std::uint32_t r, g, b;
};

// The picture and its stored pixel values for the masks; extra bits ride along in `filler`.
std::pair<Bitmap, Grid> DirectPicture(Masks m, std::uint32_t filler = 0) {
  const auto bits = [](std::uint32_t mask) { return std::popcount(mask); };
  // Each channel gets levels for its own width, so 5-6-5 masks use the 6-bit table for green and
  // the 5-bit one for red and blue.
  const auto lr = LevelsFor(bits(m.r)), lg = LevelsFor(bits(m.g)), lb = LevelsFor(bits(m.b));
  Bitmap b(kW, kH);
  Grid g(kH, std::vector<std::uint32_t>(kW));
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // The three channels step through their levels differently. The first pixel has no red, full
      // green and middle blue, so channels swapped by the decoder do not compare equal.
      const Level& r = lr[std::size_t((x + y) % 3)];
      const Level& gg = lg[std::size_t((x + 2 * y + 1) % 3)];
      const Level& bl = lb[std::size_t((2 * x + y + 2) % 3)];
      b.SetPixel(x, y, Rgb{r.shown, gg.shown, bl.shown});
      // Moves the raw level up to the lowest set bit of its mask: green level 32 under 0x07E0 is
      // shifted by 5 and stored as 0x0400. The filler must lie outside the three masks, because
      // the expected picture takes no account of it.
      g[std::size_t(y)][std::size_t(x)] = filler | r.raw << std::countr_zero(m.r) |
                                          gg.raw << std::countr_zero(m.g) |
                                          bl.raw << std::countr_zero(m.b);
    }
  }
  return {b, g};
}

// One file and the picture it must decode to; the name shows up in the trace of a failed check.
struct Variant {
  std::string name;
  Bytes file;
  Bitmap want;
};

// `colours` is how many palette entries are written and `colorsUsed` is what the header claims, so
// a test can set them apart. `topDown` has to drive both the sign of the height and the row order
// in Pack, or the file would be upside down compared with its expected picture. A 12-byte header
// has no place for colorsUsed.
Variant Indexed(std::string name, int bpp, int headerSize, bool topDown, int colours,
                std::uint32_t colorsUsed) {
  const Grid g = IndexGrid(kW, kH, colours);
  File f;
  f.headerSize = headerSize;
  f.width = kW;
  f.height = topDown ? -kH : kH;
  f.bpp = bpp;
  f.colorsUsed = colorsUsed;
  f.palette = MakePalette(colours);
  f.pixels = Pack(g, bpp, topDown);
  return {std::move(name), Build(f), FromIndices(g, f.palette)};
}

// The masks always shape the stored values but are written only for compression 3. For compression
// 0 the caller must therefore pass the layout the format itself fixes: 5-5-5 at 16 bits, 8-8-8 at
// 24 and 32.
Variant Direct(std::string name, int bpp, int headerSize, std::uint32_t compression, Masks m,
               bool topDown = false, std::uint32_t filler = 0) {
  auto [want, g] = DirectPicture(m, filler);
  File f;
  f.headerSize = headerSize;
  f.width = kW;
  f.height = topDown ? -kH : kH;
  f.bpp = bpp;
  f.compression = compression;
  if (compression == 3) f.masks = {m.r, m.g, m.b};
  f.pixels = Pack(g, bpp, topDown);
  return {std::move(name), Build(f), want};
}

// Fillers such as 0x8000 and 0xAB000000 set bits that belong to no channel, and the expected
// pictures leave them out, so a decoder that lets them into a colour fails. The palettes with 7,
// 3, 6 and 5 colours are shorter than their depth allows, some by the header's count and some only
// by where the pixels start.
std::vector<Variant> AllVariants() {
  const Masks m888{0xFF0000, 0x00FF00, 0x0000FF}, m555{0x7C00, 0x03E0, 0x001F};
  return {
      Indexed("1 bit", 1, 40, false, 2, 0),
      Indexed("4 bits", 4, 40, false, 16, 0),
      Indexed("8 bits", 8, 40, false, 256, 0),
      Indexed("8 bits top-down", 8, 40, true, 256, 0),
      Indexed("4 bits top-down, 108-byte header", 4, 108, true, 16, 0),
      Indexed("8 bits, 124-byte header", 8, 124, false, 256, 0),
      Indexed("OS/2 1 bit", 1, 12, false, 2, 0),
      Indexed("OS/2 4 bits", 4, 12, false, 16, 0),
      Indexed("OS/2 8 bits", 8, 12, false, 256, 0),
      Indexed("8 bits, 7 colours by biClrUsed", 8, 40, false, 7, 7),
      Indexed("4 bits, 3 colours by biClrUsed", 4, 40, false, 3, 3),
      Indexed("8 bits, 6 colours by the room before the pixels", 8, 40, false, 6, 0),
      Indexed("OS/2 8 bits, 5 colours by the room", 8, 12, false, 5, 0),
      Direct("16 bits 5-5-5", 16, 40, 0, m555, false, 0x8000),
      Direct("16 bits fields 5-6-5", 16, 40, 3, {0xF800, 0x07E0, 0x001F}),
      Direct("16 bits fields 5-5-5 top-down", 16, 40, 3, m555, true),
      Direct("16 bits fields 4-4-4, 56-byte header", 16, 56, 3, {0x0F00, 0x00F0, 0x000F}),
      Direct("24 bits", 24, 40, 0, m888),
      Direct("24 bits top-down", 24, 40, 0, m888, true),
      Direct("OS/2 24 bits", 24, 12, 0, m888),
      Direct("24 bits, 124-byte header", 24, 124, 0, m888),
      Direct("32 bits", 32, 40, 0, m888, false, 0xAB000000),
      Direct("32 bits top-down, 108-byte header", 32, 108, 0, m888, true, 0xFF000000),
      Direct("32 bits fields R in the low byte, 124-byte header", 32, 124, 3,
             {0x0000FF, 0x00FF00, 0xFF0000}),
      Direct("32 bits fields 10-10-10, 52-byte header", 32, 52, 3,
             {0x3FF00000, 0x000FFC00, 0x000003FF}, false, 0xC0000000),
      Direct("32 bits fields 8-8-8", 32, 40, 3, m888, false, 0x12000000),
  };
}

TEST(BmpDecode, EveryUncompressedVariant) {
  for (const Variant& v : AllVariants()) {
    SCOPED_TRACE(v.name);
    const Bitmap got = DecodeBmp(v.file);
    EXPECT_EQ(got, v.want);
    EXPECT_FALSE(got.transparent);
    // At the picture's own size every source pixel is picked once, so the scaled path must
    // reproduce the full decode for every depth and row order.
    EXPECT_EQ(DecodeBmpScaled(v.file, kW, kH), v.want);
  }
}

// Index 2 is the palette's true last entry, 3 is the first one past it and 255 the largest a byte
// can hold; all three must come out as the same colour.
TEST(BmpDecode, IndexPastThePaletteTakesItsLastColour) {
  File f;
  f.width = 4;
  f.height = 1;
  f.bpp = 8;
  f.colorsUsed = 3;
  f.palette = MakePalette(3);
  f.pixels = Pack({{0, 2, 3, 255}}, 8, false);
  const Bitmap got = DecodeBmp(Build(f));
  EXPECT_EQ(got.Pixel(1, 0), PaletteColour(2));
  EXPECT_EQ(got.Pixel(2, 0), PaletteColour(2));
  EXPECT_EQ(got.Pixel(3, 0), PaletteColour(2));
}

// Real files put wrong numbers where nothing depends on them.
TEST(BmpDecode, IgnoresTheSizeFieldsFilesGetWrong) {
  // Offset 34 is 20 bytes into the header, after its size, width, height, planes, bits and
  // compression.
  Variant v = Direct("24 bits", 24, 40, 0, {0xFF0000, 0xFF00, 0xFF});
  Set32(v.file, 2, 0);   // bfSize
  Set32(v.file, 34, 0);  // biSizeImage
  EXPECT_EQ(DecodeBmp(v.file), v.want);
  Set32(v.file, 2, 0xFFFFFFFF);
  Set32(v.file, 34, 12345678);
  EXPECT_EQ(DecodeBmp(v.file), v.want);
  // The changes add up: this last decode also has both wrong sizes in place.
  v.file.insert(v.file.end(), 17, 0xEE);  // bytes after the pixels
  EXPECT_EQ(DecodeBmp(v.file), v.want);
}

// RLE: streams laid out by hand.

const std::vector<Rgb> kRlePalette = {{9, 9, 90}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};

// A depth of 8 is marked RLE8 and any other RLE4. The height is stored as given, so a positive one
// makes the stream start with the bottom row. The default palette has four colours, so streams
// that use it should keep to indices 0 to 3.
Bytes RleFile(int bpp, int w, int h, Bytes stream, std::vector<Rgb> palette = kRlePalette) {
  File f;
  f.width = w;
  f.height = h;
  f.bpp = bpp;
  f.compression = bpp == 8 ? 1 : 2;
  f.palette = std::move(palette);
  f.pixels = std::move(stream);
  return Build(f);
}

TEST(BmpDecode, Rle8RunsEscapesAndUnsetPixels) {
  const Bytes stream = {
      0x03, 0x01, 0x00, 0x03, 0x02, 0x03, 0x02, 0x00,  // bottom row: run, odd absolute run + pad
      0x00, 0x00,                                      // end of line
      0x02, 0x03, 0x00, 0x02, 0x02, 0x00, 0x02, 0x01,  // run, delta two right, run
      0x00, 0x00,                                      //
      0x00, 0x02, 0x01, 0x01,                          // delta one right and a row up
      0x00, 0x04, 0x01, 0x02, 0x03, 0x02,              // even absolute run, no pad
      0x00, 0x01,                                      // end of bitmap: the top row is left unset
  };
  // Listed top row first, while the stream climbs from the bottom, so the last line here is the
  // stream's first. After the second end of line the position is column 0 of the middle row; the
  // delta of (1, 1) moves it to column 1 of the row above, where the four absolute pixels go.
  const Grid want = {
      {0, 0, 0, 0, 0, 0},  // never reached
      {0, 1, 2, 3, 2, 0},
      {0, 0, 0, 0, 0, 0},  // skipped by the delta
      {3, 3, 0, 0, 1, 1},
      {1, 1, 1, 2, 3, 2},
  };
  const Bytes file = RleFile(8, 6, 5, stream);
  // Palette entry 0 is {9, 9, 90} rather than black, so pixels merely left as zero bytes would not
  // pass for unset ones.
  EXPECT_EQ(DecodeBmp(file), FromIndices(want, kRlePalette));
}

// In the first row, runs of 5 and 2 reach column 7 and the delta of 2 lands on column 9, equal to
// the width: a position just past the last pixel is allowed as long as nothing is drawn there.
// Absolute runs are padded to an even number of bytes, not pixels, which is why 3 pixels need no
// pad and 5 do.
TEST(BmpDecode, Rle4RunsEscapesAndUnsetPixels) {
  const Bytes stream = {
      0x05, 0x12, 0x02, 0x30,              // runs alternate their byte's two halves
      0x00, 0x02, 0x02, 0x00, 0x00, 0x00,  // delta to the right edge, end of line
      0x00, 0x03, 0x45, 0x60,              // absolute run of 3 in 2 bytes: no pad
      0x00, 0x05, 0x12, 0x34, 0x50, 0x00,  // absolute run of 5 in 3 bytes and a pad
      0x01, 0x70, 0x00, 0x00,              // a run of one fills the row
      0x03, 0xF1, 0x00, 0x01,
  };
  const Grid want = {
      {15, 1, 15, 0, 0, 0, 0, 0, 0},
      {4, 5, 6, 1, 2, 3, 4, 5, 7},
      {1, 2, 1, 2, 1, 3, 0, 0, 0},
  };
  const std::vector<Rgb> palette = MakePalette(16);
  EXPECT_EQ(DecodeBmp(RleFile(4, 9, 3, stream, palette)), FromIndices(want, palette));
}

// ImageMagick writes every row out to its 4-byte padding; the pixels past the width are dropped.
TEST(BmpDecode, RleRowsEncodedIntoTheirPadding) {
  // A row of 5 pixels takes 8 bytes with its padding, and the runs of 3 and 5 fill exactly that: 1
  // 1 1 2 2 is kept and the last three 2s are dropped. The second row does the same with an
  // absolute run.
  const Bytes rle8 = RleFile(8, 5, 2, {0x03, 0x01, 0x05, 0x02, 0x00, 0x00,  // 8 pixels, end of line
                                       0x00, 0x08, 1, 2, 3, 1, 2, 3, 1, 2, 0x00, 0x01});
  EXPECT_EQ(DecodeBmp(rle8), FromIndices({{1, 2, 3, 1, 2}, {1, 1, 1, 2, 2}}, kRlePalette));
  // At 4 bits the padded row is 4 bytes, or 8 pixels. The run alternates 1 and 2, and the 3 pixels
  // of the width keep 1 2 1.
  const Bytes rle4 = RleFile(4, 3, 1, {0x08, 0x12, 0x00, 0x01});
  EXPECT_EQ(DecodeBmp(rle4), FromIndices({{1, 2, 1}}, kRlePalette));
}

// A larger RLE8 stream for sampling tests: maximal runs, every third row as absolute runs, and
// row `skipped` (from the top) jumped over by a delta, leaving it index 0.
Bytes EncodeRle8(const Grid& rows, std::size_t skipped) {
  Bytes s;
  const std::size_t h = rows.size();
  for (std::size_t stored = 0; stored < h; ++stored) {
    // `stored` counts rows from the bottom, as the stream holds them, and `top` is the same row's
    // index in the grid.
    const std::size_t top = h - 1 - stored;
    const auto& row = rows[top];
    // The delta of 0 right and 1 up already ends the row, so the loop goes on without an
    // end-of-line code, which would skip a second row.
    if (top == skipped) {
      s.insert(s.end(), {0, 2, 0, 1});
      continue;
    }
    // The count is one byte, and after a zero byte the values 0, 1 and 2 mean end of line, end of
    // bitmap and delta. This form therefore needs rows of 3 to 255 pixels; the tests use 37.
    if (stored % 3 == 1) {
      s.insert(s.end(), {0, std::uint8_t(row.size())});
      for (std::uint32_t v : row) s.push_back(std::uint8_t(v));
      // Absolute data must end on an even byte count, so a row of 37 pixels gets one zero after
      // it. Without it the reader would take the next code from one byte too far.
      if (row.size() % 2) s.push_back(0);
    } else {
      for (std::size_t x = 0; x < row.size();) {
        std::size_t n = 1;
        while (x + n < row.size() && row[x + n] == row[x] && n < 255) ++n;
        s.insert(s.end(), {std::uint8_t(n), std::uint8_t(row[x])});
        x += n;
      }
    }
    // The last row is closed by the end-of-bitmap mark alone.
    if (stored + 1 < h) s.insert(s.end(), {0, 0});
  }
  s.insert(s.end(), {0, 1});
  return s;
}

// x / 3 makes runs of three equal pixels, and neighbouring runs differ by 7 modulo 16, so they do
// not merge: a row of 37 gives 12 runs of 3 and one of 1. Adding y * 5 makes adjacent rows differ,
// so a row taken from the wrong place shows. Values stay below 16 and so fit 4 bits as well.
Grid RunnyGrid(int w, int h) {
  Grid g = EmptyGrid(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) g[std::size_t(y)][std::size_t(x)] = (x / 3 * 7 + y * 5) % 16;
  }
  return g;
}

TEST(BmpDecode, LongerRle8Stream) {
  Grid g = RunnyGrid(37, 23);
  const Bytes file = RleFile(8, 37, 23, EncodeRle8(g, 6), MakePalette(16));
  // The stream jumps over this row, so the expected picture has index 0 there instead of the
  // grid's values.
  for (auto& v : g[6]) v = 0;
  EXPECT_EQ(DecodeBmp(file), FromIndices(g, MakePalette(16)));
}

// Scaled decoding.

Bitmap Stretched(const Bitmap& src, int w, int h) {
  // The reference for scaled decoding: it stretches a picture that is already fully decoded over
  // the whole target.
  Bitmap dst(w, h);
  StretchDraw(dst, RectAt(0, 0, w, h), src);
  return dst;
}

Bytes Plain24(int w, int h) {
  Grid g = EmptyGrid(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Red follows the column, green the row and blue both, so a sample from a wrong place shows.
      // Green reaches 22 * 11 = 242 at 23 rows; from y = 24 it would pass 255 and spill into red,
      // so keep heights to 24 or less.
      g[std::size_t(y)][std::size_t(x)] = (x * 6) << 16 | (y * 11) << 8 | ((x * y) & 255);
    }
  }
  File f;
  f.width = w;
  f.height = h;
  f.pixels = Pack(g, 24, false);
  return Build(f);
}

// The negative height and Pack's topDown argument belong together; changing one alone turns the
// picture over.
Bytes TopDown4(int w, int h) {
  File f;
  f.width = w;
  f.height = -h;
  f.bpp = 4;
  f.palette = MakePalette(16);
  f.pixels = Pack(RunnyGrid(w, h), 4, true);
  return Build(f);
}

TEST(BmpScaled, EqualsStretchDrawOfTheFullDecode) {
  struct Source {
    std::string name;
    Bytes file;
  };
  const std::vector<Source> sources = {
      {"24 bits", Plain24(37, 23)},
      {"4 bits top-down", TopDown4(37, 23)},
      {"RLE8", RleFile(8, 37, 23, EncodeRle8(RunnyGrid(37, 23), 6), MakePalette(16))},
      {"24 bits 1 x 1", Plain24(1, 1)},
      {"RLE8 1 x 1", RleFile(8, 1, 1, {0x01, 0x02, 0x00, 0x01})},
  };
  // Shrinking skips source rows and columns, enlarging uses them more than once. 5 x 40 does both
  // with a 37 x 23 source: most columns are skipped while rows repeat, so a source row must serve
  // several output rows.
  const std::vector<std::pair<int, int>> sizes = {{10, 7}, {80, 50}, {5, 40},
                                                  {1, 1}, {37, 23}, {7, 5}};
  testing::TempDir dir;
  for (const Source& s : sources) {
    const Bitmap full = DecodeBmp(s.file);
    const std::string path = dir.path() + "picture.bmp";
    // Each source overwrites the same file, which then serves every target size.
    fs::WriteFileReplacing(path, s.file);
    for (const auto& [w, h] : sizes) {
      SCOPED_TRACE(s.name + " to " + std::to_string(w) + " x " + std::to_string(h));
      const Bitmap want = Stretched(full, w, h);
      EXPECT_EQ(DecodeBmpScaled(s.file, w, h), want);
      EXPECT_EQ(LoadBmpFileScaled(path, w, h), want);
    }
  }
}

TEST(BmpScaled, EmptyTargetAfterTheHeaderIsChecked) {
  const Bytes file = Plain24(5, 5);
  EXPECT_TRUE(DecodeBmpScaled(file, 0, 5).Empty());
  EXPECT_TRUE(DecodeBmpScaled(file, 5, -1).Empty());
  // Rows of 5 pixels take 15 bytes and 1 of padding, so the byte removed is only the last row's
  // padding. The error must still come although the target is empty, which shows that the check
  // runs before the early return.
  const Bytes cut(file.begin(), file.end() - 1);
  EXPECT_EQ(ErrorOf([&] { DecodeBmpScaled(cut, 0, 0); }), kInvalid);
  // The source is valid here and the output size is at fault, so the message is a different one.
  EXPECT_EQ(ErrorOf([&] { DecodeBmpScaled(file, 30001, 1); }), "Картинка слишком велика");
}

// An RLE picture claims any size in a few bytes; the held decode refuses it before allocating,
// the scaled one only needs a row.
TEST(BmpScaled, SourceLargerThanTheHeldLimit) {
  // The stream is nothing but its end mark, so all 900 million pixels are unset and any sample of
  // them is the first palette colour.
  const Bytes huge = RleFile(8, 30000, 30000, {0x00, 0x01});
  EXPECT_EQ(ErrorOf([&] { DecodeBmp(huge); }), kInvalid);
  EXPECT_EQ(DecodeBmpScaled(huge, 6, 4), Bitmap(6, 4, kRlePalette[0]));

  // Two end-of-line codes climb to the top row, where a run of 255 pixels of colour 1 starts.
  const Bytes wide = RleFile(8, 40000, 3, {0x00, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x01});
  EXPECT_EQ(ErrorOf([&] { DecodeBmp(wide); }), kInvalid);
  // Each output column stands for 10000 source columns, so the short run is seen only if the
  // sample falls among the first 255 of them, and then in the first output pixel alone.
  Bitmap want(4, 3, kRlePalette[0]);
  want.SetPixel(0, 0, kRlePalette[1]);  // the run at the start of the top row
  EXPECT_EQ(DecodeBmpScaled(wide, 4, 3), want);

  // One past the limit, tried as the width and as the height with the other side at 1, so that
  // neither check can hide behind the other.
  const int over = kMaxStreamedBmpSide + 1;
  EXPECT_EQ(ErrorOf([&] { DecodeBmpScaled(RleFile(8, over, 1, {0x00, 0x01}), 4, 4); }), kInvalid);
  EXPECT_EQ(ErrorOf([&] { DecodeBmpScaled(RleFile(8, 1, over, {0x00, 0x01}), 4, 4); }), kInvalid);
}

#if !defined(__SANITIZE_ADDRESS__)
// In a death-test child: the address space may grow by `mib` MiB more, then `run` goes.
[[noreturn]] void UnderMemoryLimit(std::size_t mib, const std::function<int()>& run) {
  // The first number in statm is the process's total mapped size in pages. RLIMIT_AS counts what
  // is already mapped, so the allowance has to be added on top of it: mib << 20 turns MiB into
  // bytes.
  long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(mib) << 20);
  const rlimit r{limit, limit};
  // Exit code 2 keeps a limit that could not be set apart from the 0 and 1 that `run` returns, so
  // the test cannot pass without the limit in force.
  if (pages == 0 || setrlimit(RLIMIT_AS, &r) != 0) std::_Exit(2);
  // Ends the child at once, without running exit handlers or the destructors of the test's
  // objects.
  std::_Exit(run());
}
#endif

// 24 megapixels, 72 MB on disk (sparse, so black but for one red row), imported within 24 MiB.
TEST(BmpScaled, LargeFileReadARowAtATime) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit breaks the sanitizer's shadow memory";
#else
  const int w = 6000, h = 4000;
  // Takes a real header from a 1 x 1 picture, drops its pixels and patches in the large sides. The
  // two size fields still describe the small picture, which does no harm as the decoder does not
  // read them.
  const Bytes header = [&] {
    Bytes b = EncodeBmp(Bitmap(1, 1));
    b.resize(54);
    Set32(b, kWidth, w);
    Set32(b, kHeight, h);
    return b;
  }();
  // 6000 * 3 = 18000 is a multiple of 4, so no padding has to be added.
  const std::uint64_t stride = w * 3;
  testing::TempDir dir;
  const std::string path = dir.path() + "large.bmp";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const Bytes red = [&] {
    Bytes r;
    // Pixels are stored blue, green, red, so this is pure red.
    for (int x = 0; x < w; ++x) r.insert(r.end(), {0, 0, 255});
    return r;
  }();
  // Source row 100 from the top is output row 1 of 40.
  const std::uint64_t redAt = 54 + std::uint64_t(h - 1 - 100) * stride;
  // Comparing with the full length makes a short write fail the test here, instead of as a
  // puzzling decode error later.
  ASSERT_EQ(::pwrite(fd, header.data(), header.size(), 0), ssize_t(header.size()));
  ASSERT_EQ(::pwrite(fd, red.data(), red.size(), off_t(redAt)), ssize_t(red.size()));
  // Extends the file to its full 54 + 72,000,000 bytes without writing them; the holes read as
  // zeros, which is black. Without this the file would end after the red row, and rows the header
  // claims would be cut off.
  ASSERT_EQ(::ftruncate(fd, off_t(54 + stride * h)), 0);
  ::close(fd);

  EXPECT_EXIT(UnderMemoryLimit(24, [&] {
                const Bitmap b = LoadBmpFileScaled(path, 60, 40);
                // Output rows 0, 1 and 2 sample source rows 0, 100 and 200, so red in row 1 with
                // black on both sides shows that exactly the right row was read.
                const bool right = b.Width() == 60 && b.Height() == 40 && b.Pixel(0, 0) == kBlack &&
                                   b.Pixel(59, 1) == Rgb{255, 0, 0} && b.Pixel(30, 2) == kBlack;
                return right ? 0 : 1;
              }),
              ::testing::ExitedWithCode(0), "");
  // The limit is real: holding the file does not fit in it.
  EXPECT_EXIT(UnderMemoryLimit(24, [&] {
                // Only running out of memory counts as a pass. If the full load ever fitted in 24
                // MiB this would return 1, and the check above would no longer prove anything.
                try {
                  LoadBmpFile(path);
                } catch (const std::bad_alloc&) {
                  return 0;
                }
                return 1;
              }),
              ::testing::ExitedWithCode(0), "");
#endif
}

// Malformed files.

Bytes Mutated(Bytes b, const std::function<void(Bytes&)>& change) {
  // b is a copy, so a base file can be reused for the next case.
  change(b);
  return b;
}

TEST(BmpDecode, EveryTruncationIsInvalid) {
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"24 bits", Plain24(kW, kH)},
      {"8 bits", Indexed("", 8, 40, false, 256, 0).file},
      {"OS/2 4 bits", Indexed("", 4, 12, false, 16, 0).file},
      {"16 bits fields", Direct("", 16, 40, 3, {0xF800, 0x07E0, 0x001F}).file},
      {"32 bits, 124-byte header", Direct("", 32, 124, 0, {0xFF0000, 0xFF00, 0xFF}).file},
      {"RLE8", RleFile(8, 37, 23, EncodeRle8(RunnyGrid(37, 23), 6), MakePalette(16))},
      {"RLE4", RleFile(4, 4, 2, {0x00, 0x03, 0x12, 0x30, 0x00, 0x00, 0x04, 0x12, 0x00, 0x01})},
  };
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    // Makes sure the whole file is good, so that the errors below come from the cut alone.
    ASSERT_NO_THROW(DecodeBmp(file));
    // None of these files has bytes after its pixel data, so each shorter length, from 0 to one
    // byte less than the whole, loses something the decoder must ask for. The 2 x 2 target samples
    // few rows, yet a cut in a row it does not use must be refused as well.
    for (std::size_t n = 0; n < file.size(); ++n) {
      const Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(n));
      ASSERT_EQ(ErrorOf([&] { DecodeBmp(cut); }), kInvalid) << "cut at " << n;
      ASSERT_EQ(ErrorOf([&] { DecodeBmpScaled(cut, 2, 2); }), kInvalid) << "cut at " << n;
    }
  }
}

TEST(BmpDecode, MalformedHeadersAndStreamsAreInvalid) {
  const Bytes plain = Plain24(kW, kH);
  const Bytes indexed = Indexed("", 8, 40, false, 256, 0).file;
  const Bytes fields = Direct("", 16, 40, 3, {0xF800, 0x07E0, 0x001F}).file;
  const Bytes rle = RleFile(8, 4, 2, {0x04, 0x01, 0x00, 0x00, 0x04, 0x02, 0x00, 0x01});
  // Works on a copy of the base with one field replaced, so each case differs from a good file in
  // as little as possible.
  const auto at32 = [](const Bytes& base, std::size_t offset, std::uint32_t v) {
    return Mutated(base, [=](Bytes& b) { Set32(b, offset, v); });
  };
  const auto at16 = [](const Bytes& base, std::size_t offset, std::uint32_t v) {
    return Mutated(base, [=](Bytes& b) { Set16(b, offset, v); });
  };
  // A run may go as far as its row's 4-byte padding. At width 4 there is none, so 5 pixels are too
  // many; at width 5 the padded row holds 8, so the case there needs a run of 9. RLE4 at width 3
  // also has room for 8.
  const auto rle8 = [](int w, int h, Bytes stream) { return RleFile(8, w, h, std::move(stream)); };
  // In `fields` the masks lie at 54, 58 and 62, so a pixels' offset of 60 cuts into them. With a
  // 12-byte header the bit depth is at 24 rather than 28, as width and height take 2 bytes each.
  // Header size 64 can be valid elsewhere, but here the header would end at 78, past the pixels'
  // offset of 54.
  const std::vector<std::pair<std::string, Bytes>> cases = {
      {"not BM", Mutated(plain, [](Bytes& b) { b[1] = 'A'; })},
      {"header size 0", at32(plain, kHeaderSize, 0)},
      {"header size 39", at32(plain, kHeaderSize, 39)},
      {"header size 41", at32(plain, kHeaderSize, 41)},
      {"header size 64", at32(plain, kHeaderSize, 64)},
      {"header size 125", at32(plain, kHeaderSize, 125)},
      {"header size huge", at32(plain, kHeaderSize, 0xFFFFFFFF)},
      {"header size 124 in a 40-byte file", at32(plain, kHeaderSize, 124)},
      {"width 0", at32(plain, kWidth, 0)},
      {"width -1", at32(plain, kWidth, 0xFFFFFFFF)},
      {"width most negative", at32(plain, kWidth, 0x80000000)},
      {"width 30001", at32(plain, kWidth, 30001)},
      {"width larger than the pixels", at32(plain, kWidth, kW + 1)},
      {"height 0", at32(plain, kHeight, 0)},
      {"height larger than the pixels", at32(plain, kHeight, kH + 1)},
      {"height most negative", at32(plain, kHeight, 0x80000000)},
      {"height huge", at32(plain, kHeight, 0x7FFFFFFF)},
      {"height huge top-down", at32(plain, kHeight, std::uint32_t(-0x7FFFFFFF))},
      {"30000 x 30000 in a small file", at32(at32(plain, kWidth, 30000), kHeight, 30000)},
      {"planes 0", at16(plain, kPlanes, 0)},
      {"planes 2", at16(plain, kPlanes, 2)},
      {"bpp 0", at16(plain, kBpp, 0)},
      {"bpp 2", at16(plain, kBpp, 2)},
      {"bpp 7", at16(plain, kBpp, 7)},
      {"bpp 48", at16(plain, kBpp, 48)},
      {"bpp 64", at16(plain, kBpp, 64)},
      {"OS/2 16 bits", at16(Indexed("", 8, 12, false, 256, 0).file, 24, 16)},
      {"compression JPEG", at32(plain, kCompression, 4)},
      {"compression PNG", at32(plain, kCompression, 5)},
      {"compression 99", at32(plain, kCompression, 99)},
      {"RLE8 at 24 bits", at32(plain, kCompression, 1)},
      {"RLE4 at 8 bits", at32(indexed, kCompression, 2)},
      {"fields at 24 bits", at32(plain, kCompression, 3)},
      {"fields at 8 bits", at32(indexed, kCompression, 3)},
      {"pixels offset past the end", at32(plain, kOffBits, std::uint32_t(plain.size() + 1))},
      {"pixels offset huge", at32(plain, kOffBits, 0xFFFFFFFF)},
      {"pixels offset 0", at32(plain, kOffBits, 0)},
      {"pixels offset inside the header", at32(plain, kOffBits, 40)},
      {"pixels offset one late: last row's padding cut", at32(plain, kOffBits, 55)},
      {"masks inside the pixels offset", at32(fields, kOffBits, 60)},
      {"palette left no room", at32(indexed, kOffBits, 54)},
      {"palette count 257", at32(indexed, kColorsUsed, 257)},
      {"palette count huge", at32(indexed, kColorsUsed, 0xFFFFFFFF)},
      {"palette count 17 at 4 bits", at32(Indexed("", 4, 40, false, 16, 0).file, kColorsUsed, 17)},
      {"mask with a gap", at32(fields, 54, 0xF00F)},
      {"mask past 16 bits", at32(fields, 54, 0x1F0000)},
      {"no masks at all", at32(at32(at32(fields, 54, 0), 58, 0), 62, 0)},
      {"RLE top-down", at32(rle, kHeight, std::uint32_t(-2))},
      {"RLE run past the row", rle8(4, 2, {0x05, 0x01, 0x00, 0x01})},
      {"RLE run after a full row", rle8(4, 2, {0x04, 0x01, 0x01, 0x01, 0x00, 0x01})},
      {"RLE absolute run past the row", rle8(4, 2, {0x00, 0x05, 1, 1, 1, 1, 1, 0, 0x00, 0x01})},
      {"RLE absolute run cut", rle8(4, 2, {0x00, 0x04, 1, 1})},
      {"RLE absolute run without its pad", rle8(4, 2, {0x00, 0x03, 1, 1, 1, 0x00, 0x01})},
      {"RLE delta past the right edge", rle8(4, 2, {0x01, 0x01, 0x00, 0x02, 0x04, 0x00, 0, 1})},
      {"RLE delta past the top", rle8(4, 2, {0x00, 0x02, 0x00, 0x03, 0x00, 0x01})},
      {"RLE delta cut", rle8(4, 2, {0x00, 0x02, 0x01})},
      {"RLE pixels above the top row", rle8(4, 1, {0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0, 1})},
      {"RLE end of line above the top row", rle8(4, 1, {0x00, 0x00, 0x00, 0x00, 0x00, 0x01})},
      {"RLE without end of bitmap", rle8(4, 1, {0x04, 0x01, 0x00, 0x00})},
      {"RLE run past the row's padding", rle8(5, 1, {0x09, 0x01, 0x00, 0x01})},
      {"RLE4 absolute run past the row's padding",
       RleFile(4, 3, 1, {0x00, 0x09, 0x12, 0x30, 0x12, 0x30, 0x10, 0x00, 0x00, 0x01})},
      {"RLE4 run past the row's padding", RleFile(4, 3, 1, {0x09, 0x12, 0x00, 0x01})},
  };
  testing::TempDir dir;
  const std::string path = dir.path() + "bad.bmp";
  // Every fault goes through all four entry points, since the decoders in memory and those reading
  // a file must refuse the same files with the same text.
  for (const auto& entry : cases) {
    const Bytes& file = entry.second;
    SCOPED_TRACE(entry.first);
    EXPECT_EQ(ErrorOf([&] { DecodeBmp(file); }), kInvalid);
    EXPECT_EQ(ErrorOf([&] { DecodeBmpScaled(file, 3, 3); }), kInvalid);
    fs::WriteFileReplacing(path, file);
    EXPECT_EQ(ErrorOf([&] { LoadBmpFile(path); }), kInvalid);
    EXPECT_EQ(ErrorOf([&] { LoadBmpFileScaled(path, 3, 3); }), kInvalid);
  }
  // The bases themselves decode, so each case fails for its own fault.
  for (const Bytes* base : {&plain, &indexed, &fields, &rle}) EXPECT_NO_THROW(DecodeBmp(*base));
}

// OS/2 2.x: the 64-byte header, and the same cut after any of its fields, colours in 4 bytes.
TEST(BmpDecode, Os2v2HeadersOfEverySize) {
  const Masks m888{0xFF0000, 0x00FF00, 0x0000FF};
  // 40, 52 and 56 are left out because headers of those sizes are read as Windows ones. Build cuts
  // its 40-byte layout for the shorter sizes and adds zeros for the longer ones.
  for (const int size : {16, 20, 24, 28, 32, 36, 42, 44, 46, 48, 60, 64}) {
    const std::string at = ", " + std::to_string(size) + "-byte header";
    File rle;
    rle.headerSize = size;
    rle.width = 3;
    rle.height = 2;
    rle.bpp = 8;
    rle.compression = 1;
    rle.palette = kRlePalette;
    // The bottom row is a run of three 1s; the row above is two 2s and a 3.
    rle.pixels = {0x03, 0x01, 0x00, 0x00, 0x02, 0x02, 0x01, 0x03, 0x00, 0x01};
    // The colour count lies 32 bytes into the header, so sizes below 36 do not hold it. The
    // 3-colour picture still decodes there, because the room before the pixels also gives 3
    // entries.
    std::vector<Variant> variants = {
        Indexed("1 bit" + at, 1, size, false, 2, 0),
        Indexed("8 bits" + at, 8, size, false, 256, 0),
        Indexed("4 bits, 3 colours" + at, 4, size, false, 3, 3),
        Direct("24 bits" + at, 24, size, 0, m888),
    };
    // The compression field is there from 20 bytes on.
    if (size >= 20) {
      variants.push_back({"RLE8" + at, Build(rle), FromIndices({{2, 2, 3}, {1, 1, 1}}, kRlePalette)});
    }
    for (const Variant& v : variants) {
      SCOPED_TRACE(v.name);
      EXPECT_EQ(DecodeBmp(v.file), v.want);
      EXPECT_EQ(DecodeBmpScaled(v.file, 5, 2), Stretched(v.want, 5, 2));
    }
  }
  // What OS/2 2.x does not have, or what no reader of it knows, stays refused.
  const auto built = [](int headerSize, int bpp, std::uint32_t compression, int colours,
                        std::int32_t height = 2) {
    File f;
    f.headerSize = headerSize;
    f.width = 4;
    f.height = height;
    f.bpp = bpp;
    f.compression = compression;
    f.palette = MakePalette(colours);
    // More than any of these pictures needs, as 4 x 2 at 32 bits takes 32 bytes, so a refusal
    // cannot come from too few pixel bytes.
    f.pixels = Bytes(64, 0);
    return Build(f);
  };
  // Compressions 3 and 4 have other meanings here than in a Windows header, where they are bit
  // fields and JPEG. Size 18 ends in the middle of the compression field, and 14 ends before the
  // bit depth. Size 62 is patched into a file laid out for 64, so only the stated number is wrong.
  const std::vector<std::pair<std::string, Bytes>> refused = {
      {"Huffman 1D", built(64, 1, 3, 2)},
      {"RLE24", built(64, 24, 4, 0)},
      {"16 bits", built(64, 16, 0, 0)},
      {"32 bits", built(64, 32, 0, 0)},
      {"top-down", built(64, 24, 0, 0, -2)},
      {"header size 18", built(18, 24, 0, 0)},
      {"header size 62", Mutated(built(64, 24, 0, 0), [](Bytes& b) { Set32(b, kHeaderSize, 62); })},
      {"header size 14", built(14, 24, 0, 0)},
  };
  for (const auto& [name, file] : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { DecodeBmp(file); }), kInvalid);
    EXPECT_EQ(ErrorOf([&] { DecodeBmpScaled(file, 3, 3); }), kInvalid);
  }
  EXPECT_NO_THROW(DecodeBmp(built(64, 24, 0, 0)));  // the base of the size cases
}

// Writing.

Bitmap Patterned(int w, int h) {
  // The casts wrap, but 7 and 13 are odd, so red differs between any two columns and green between
  // any two rows up to 256. Rows or columns out of place therefore cannot survive the round trip
  // unseen.
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.SetPixel(x, y, Rgb{std::uint8_t(x * 7), std::uint8_t(y * 13), std::uint8_t(x ^ y)});
    }
  }
  return b;
}

TEST(BmpEncode, SizesAndRoundTrip) {
  // The size is 54 + h * (3 * w rounded up to 4). For 10 x 9 a row is 30 bytes padded to 32, so 54
  // + 288 = 342; for 28 x 28 a row is 84 bytes with no padding, so 54 + 2352 = 2406.
  const struct {
    int w, h;
    std::size_t bytes;
  } cases[] = {{10, 9, 342},   {28, 28, 2406}, {65, 8, 1622},
               {30, 11, 1066}, {12, 7, 306},   {176, 200, 105654}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const Bitmap b = Patterned(c.w, c.h);
    const Bytes file = EncodeBmp(b);
    EXPECT_EQ(file.size(), c.bytes);
    EXPECT_EQ(DecodeBmp(file), b);
  }
}

TEST(BmpEncode, ByteLayout) {
  Bitmap b(2, 2);
  b.SetPixel(0, 0, Rgb{1, 2, 3});
  b.SetPixel(1, 0, Rgb{4, 5, 6});
  b.SetPixel(0, 1, Rgb{7, 8, 9});
  b.SetPixel(1, 1, Rgb{10, 11, 12});
  // Two pixels take 6 bytes and 2 of padding, so the pixel data is 2 * 8 = 16 bytes and the file
  // 54 + 16 = 70. Fixed bytes are needed beside the round trip, which would not notice an error
  // the encoder and decoder share.
  const Bytes want = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header: size, offset of pixels
      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,             // header size, width, height (bottom-up)
      1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,            // planes, bits, no compression, pixel bytes
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // no resolution, no palette
      9, 8, 7, 12, 11, 10, 0, 0,                       // the bottom row first, blue first, padded
      3, 2, 1, 6, 5, 4, 0, 0,
  };
  EXPECT_EQ(EncodeBmp(b), want);
  EXPECT_EQ(ErrorOf([] { EncodeBmp(Bitmap()); }), kInvalid);
}

TEST(BmpFiles, SaveLoadAndOpenErrors) {
  testing::TempDir dir;
  const std::string path = dir.path() + "picture.bmp";
  // Puts a different picture at the path first, so the next save has something to replace; the
  // file must afterwards hold exactly the new encoding.
  SaveBmpFile(path, Bitmap(3, 3, kBlack));
  const Bitmap b = Patterned(13, 5);
  SaveBmpFile(path, b);  // replaces
  EXPECT_EQ(fs::ReadFile(path), EncodeBmp(b));
  EXPECT_EQ(LoadBmpFile(path), b);

  const std::string missing = dir.path() + "missing.bmp";
  EXPECT_EQ(ErrorOf([&] { LoadBmpFile(missing); }), OpenError(missing, ENOENT).what());
  EXPECT_EQ(ErrorOf([&] { LoadBmpFileScaled(missing, 4, 4); }), OpenError(missing, ENOENT).what());
  // On Linux a directory can be opened for reading and fails with EISDIR only when it is read, yet
  // the caller must still get the open error that names the path.
  EXPECT_EQ(ErrorOf([&] { LoadBmpFileScaled(dir.path(), 4, 4); }),
            OpenError(dir.path(), EISDIR).what());
}

}  // namespace
}  // namespace tw
