/*
 * Writes sheet-sized PNG files with libpng in many storage formats, decodes them and compares
 * every pixel with a colour worked out separately. One formula for the stored samples feeds both
 * sides: the writer puts them into the file, and the expectation turns them into the 8-bit RGB the
 * decoder should return. A change to the samples, the palette or the transparent colour therefore
 * moves both sides together, while a change to the decoder's rules must be repeated in the
 * expectation. The refusal tests take one good file, damage it in a single way and compare the
 * complete error message.
 */
#include "import/sheet_png.h"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/error.h"

namespace tw {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int W = kSheetPngWidth, H = kSheetPngHeight;

// How a test sheet is stored.
struct Format {
  const char* name;
  int colourType;
  // Bits of one sample, not of one pixel. For a palette sheet it also sets the number of entries:
  // 4 bits give 16.
  int bitDepth;
  bool interlaced = false;
  bool transparentColour = false;  // a tRNS chunk: palette alphas, or one colour (grey, RGB) fully transparent
  enum Colour { plain, linearGamma, sRgb, profile } colourChunks = plain;  // what a converting reader would heed
};

// Samples a pixel takes in the file, not after decoding: a palette pixel is one index, though it
// becomes three colour bytes. The default case is RGBA.
int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// True for the two types with an alpha sample in each pixel. Transparency from a tRNS chunk is not
// counted; Format::transparentColour tells of that.
bool HasAlpha(int colourType) { return colourType & PNG_COLOR_MASK_ALPHA; }

// Pixel x's alpha: none, full, half (over a black pixel), full, ...
unsigned Alpha(int x, int bits) {
  const unsigned full = (1u << bits) - 1;
  switch (x % 4) {
    case 0: return 0;
    // Both values have the high byte 0x80, so 8-bit and 16-bit sheets must blend to the same grey.
    case 2: return bits == 16 ? 0x80FF : 0x80;
    default: return full;
  }
}

// The stored sample of channel c (0 for grey or a palette index) at (x, y). 16-bit samples carry
// a low byte that a rounding reader would carry into the high one.
unsigned Sample(const Format& f, int x, int y, int c) {
  const int bits = f.bitDepth;
  // Alpha is the last sample of a pixel: index 1 for grey with alpha, 3 for RGBA.
  if (HasAlpha(f.colourType) && c == Channels(f.colourType) - 1) return Alpha(x, bits);
  if (HasAlpha(f.colourType) && x % 4 == 2) return 0;  // the half-transparent pixels are black
  // The steps differ for x, y and the channel, so swapped axes or channels show up as wrong
  // pixels. At (10, 0) the three channels give 70, 120 and 170.
  const unsigned v = unsigned(x * 7 + y * 3 + c * 50);
  // The low byte runs from 0x80 to 0xFF, always at least half. At (1, 0), channel 0, v is 7 and
  // the sample 0x07F8: its high byte is 7, where rounding would give 8.
  if (bits == 16) return (v & 0xFF) << 8 | (0xFF - (v & 0x7F));
  // Wraps the value into the depth's range: 70 becomes 6 at 4 bits and 0 at 1 bit.
  return v % (1u << bits);
}

// The products wrap at 256: entry 40 is (24, 135, 8). As 7 is odd, the red values of all 256
// entries differ, so a wrong index cannot pass unseen.
Rgb PaletteEntry(unsigned i) { return Rgb{std::uint8_t(i * 7), std::uint8_t(255 - i * 3), std::uint8_t(i * 13)}; }
// Every fifth entry is clear, beginning with 0; at 4 bits these are 0, 5, 10 and 15.
bool PaletteEntryClear(unsigned i) { return i % 5 == 0; }

// The colour made fully transparent by a grey or RGB file's tRNS chunk: the stored samples of
// pixel (10, 0).
std::vector<unsigned> TransparentColour(const Format& f) {
  // Taking the key from a real pixel makes sure that at least one matches. Others may match too:
  // in a 16-bit grey sheet (10, 0) holds 0x46B9, and so does (7, 7), as 7 * 7 + 7 * 3 is also 70.
  std::vector<unsigned> key;
  for (int c = 0; c < Channels(f.colourType); ++c) key.push_back(Sample(f, 10, 0, c));
  return key;
}

// What the pixel at (x, y) means: the stored samples' high 8 bits, grey levels and palette
// entries spread to RGB, transparent pixels white, the half-transparent black ones half white.
Rgb Expected(const Format& f, int x, int y) {
  const Rgb white{255, 255, 255};
  const auto eight = [&](unsigned v) {
    // Below 16 bits the division is exact, as 255 is a multiple of 1, 3, 15 and 255: level 7 of a
    // 4-bit sheet becomes 119.
    return std::uint8_t(f.bitDepth == 16 ? v >> 8 : v * 255 / ((1u << f.bitDepth) - 1));
  };
  // Palette sheets are settled first, since their sample is an index: the key comparison and the
  // grey scaling below would misread it.
  if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
    const unsigned i = Sample(f, x, y, 0);
    return f.transparentColour && PaletteEntryClear(i) ? white : PaletteEntry(i);
  }
  const int n = Channels(f.colourType);
  if (f.transparentColour) {
    bool same = true;
    // The comparison uses the full stored samples, low bytes included, and every channel has to
    // match.
    for (int c = 0; c < n; ++c) same = same && Sample(f, x, y, c) == TransparentColour(f)[std::size_t(c)];
    if (same) return white;
  }
  if (HasAlpha(f.colourType)) {
    if (x % 4 == 0) return white;
    // Black at alpha 128 over white: (0 * 128 + 255 * 127 + 127) / 255 is 127 in whole numbers.
    // The 16-bit alpha 0x80FF gives the same once cut to its high byte.
    if (x % 4 == 2) return Rgb{127, 127, 127};
  }
  if (!(f.colourType & PNG_COLOR_MASK_COLOR)) {
    const std::uint8_t g = eight(Sample(f, x, y, 0));
    return Rgb{g, g, g};
  }
  return Rgb{eight(Sample(f, x, y, 0)), eight(Sample(f, x, y, 1)), eight(Sample(f, x, y, 2))};
}

// The write callback: the pointer is the Bytes object given to png_set_write_fn, which must
// outlive the writing.
void Append(png_structp png, png_bytep data, png_size_t n) {
  auto& out = *static_cast<Bytes*>(png_get_io_ptr(png));
  out.insert(out.end(), data, data + n);
}

// A sheet-sized PNG in the format, written by libpng from the stored samples.
Bytes WritePng(const Format& f) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng comes back here when a call below fails. The empty result marks the failure, and
  // callers assert that it is not empty before using it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write " << f.name;
    return {};
  }
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, W, H, f.bitDepth, f.colourType, f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    // One entry for each value the depth can hold, so no index from Sample falls outside the
    // palette.
    for (unsigned i = 0; i < (1u << f.bitDepth); ++i) {
      const Rgb e = PaletteEntry(i);
      palette.push_back(png_color{e.r, e.g, e.b});
      alphas.push_back(PaletteEntryClear(i) ? 0 : 255);
    }
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // The alphas are filled for each palette sheet but stored only on request; without the chunk
    // every entry is opaque.
    if (f.transparentColour) png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
  } else if (f.transparentColour) {
    const std::vector<unsigned> key = TransparentColour(f);
    png_color_16 colour{};
    if (f.colourType == PNG_COLOR_TYPE_GRAY) {
      // The key is given at the file's own depth, so a 16-bit one keeps its low byte.
      colour.gray = png_uint_16(key[0]);
    } else {
      colour.red = png_uint_16(key[0]), colour.green = png_uint_16(key[1]), colour.blue = png_uint_16(key[2]);
    }
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  switch (f.colourChunks) {
    case Format::plain:
      break;
    case Format::linearGamma:  // stored as linear light: a converting reader lightens every pixel
      png_set_gAMA(png, info, 1.0);
      png_set_cHRM(png, info, 0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06);
      break;
    case Format::sRgb:
      png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
      break;
    case Format::profile: {
      // A monitor profile's header with no tags.
      std::vector<png_byte> icc(132, 0);
      const auto put = [&](std::size_t at, const char* four) { std::memcpy(&icc[at], four, 4); };
      // The size field is big-endian, so 132 goes into the last of its four bytes. It must equal
      // the length of the block: a 128-byte header and a tag count of zero.
      icc[3] = 132;
      icc[8] = 2;  // version 2
      put(12, "mntr"), put(16, "RGB "), put(20, "XYZ "), put(36, "acsp");
      const std::uint8_t d50[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
      std::memcpy(&icc[68], d50, 12);
      png_set_iCCP(png, info, "screen", PNG_COMPRESSION_TYPE_BASE, icc.data(), png_uint_32(icc.size()));
      break;
    }
  }
  png_write_info(png, info);
  // Without this, libpng would take the rows as already packed, reading eight 1-bit pixels from
  // each byte.
  if (f.bitDepth < 8) png_set_packing(png);  // a byte a sample in our rows
  const int n = Channels(f.colourType), bytesPerSample = f.bitDepth == 16 ? 2 : 1;
  // All rows are made at full size before any address is taken, so the pointers collected below
  // stay valid.
  std::vector<Bytes> rows(H, Bytes(std::size_t(W) * n * bytesPerSample));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      for (int c = 0; c < n; ++c) {
        const unsigned v = Sample(f, x, y, c);
        // The byte offset of a sample: at 16-bit RGB, x = 2 and c = 1 give (2 * 3 + 1) * 2 = 14.
        std::uint8_t* p = &rows[std::size_t(y)][(std::size_t(x) * n + c) * bytesPerSample];
        if (bytesPerSample == 2) {
          p[0] = std::uint8_t(v >> 8), p[1] = std::uint8_t(v);  // PNG's own order
        } else {
          p[0] = std::uint8_t(v);
        }
      }
    }
    pointers.push_back(rows[std::size_t(y)].data());
  }
  // Takes the whole image at once, so libpng can make the passes of an interlaced file itself.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The file with its header's byte at `at` (16 to 28: width, height, depth, ...) changed, its CRC
// made right again.
Bytes WithHeaderByte(Bytes png, std::size_t at, std::uint8_t value) {
  // `at` must lie within the header's data. Width takes bytes 16 to 19, high byte first, so a
  // value at 19 alone turns 176 into 100; the bit depth is byte 24.
  png[at] = value;
  const std::uint32_t crc = std::uint32_t(crc32(0, &png[12], 17));  // "IHDR" and its 13 bytes
  // The CRC follows at bytes 29 to 32, high byte first. Left stale, it would be reported instead
  // of the changed field.
  for (int i = 0; i < 4; ++i) png[29 + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
  return png;
}

std::string ErrorOf(auto&& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  // Stands for a call that did not throw, so a missing refusal shows up as a readable mismatch.
  // Exceptions of other types pass through.
  return "(no error)";
}

// Every colour type at every depth it allows, each read back pixel for pixel as stored.
TEST(SheetPng, ReadsTheStoredSamplesOfEveryColourTypeAndDepth) {
  // Fields left out take their defaults from Format: not interlaced, no tRNS chunk, no colour
  // chunk.
  const Format formats[] = {
      {"palette, 1 bit", PNG_COLOR_TYPE_PALETTE, 1},
      {"palette, 2 bits", PNG_COLOR_TYPE_PALETTE, 2},
      {"palette, 4 bits", PNG_COLOR_TYPE_PALETTE, 4},
      {"palette, 8 bits", PNG_COLOR_TYPE_PALETTE, 8},
      {"palette, 8 bits, transparent entries", PNG_COLOR_TYPE_PALETTE, 8, false, true},
      {"palette, 4 bits, transparent entries", PNG_COLOR_TYPE_PALETTE, 4, false, true},
      {"grey, 1 bit", PNG_COLOR_TYPE_GRAY, 1},
      {"grey, 2 bits", PNG_COLOR_TYPE_GRAY, 2},
      {"grey, 4 bits", PNG_COLOR_TYPE_GRAY, 4},
      {"grey, 8 bits", PNG_COLOR_TYPE_GRAY, 8},
      {"grey, 16 bits", PNG_COLOR_TYPE_GRAY, 16},
      {"grey, 16 bits, a transparent level", PNG_COLOR_TYPE_GRAY, 16, false, true},
      {"grey and alpha, 8 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {"grey and alpha, 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
      {"RGB, 8 bits", PNG_COLOR_TYPE_RGB, 8},
      {"RGB, 16 bits", PNG_COLOR_TYPE_RGB, 16},
      {"RGB, 16 bits, a transparent colour", PNG_COLOR_TYPE_RGB, 16, false, true},
      {"RGBA, 8 bits", PNG_COLOR_TYPE_RGB_ALPHA, 8},
      {"RGBA, 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16},
      {"RGB, 16 bits, interlaced", PNG_COLOR_TYPE_RGB, 16, true},
      {"palette, 2 bits, interlaced", PNG_COLOR_TYPE_PALETTE, 2, true},
      {"RGB, 8 bits, linear gamma", PNG_COLOR_TYPE_RGB, 8, false, false, Format::linearGamma},
      {"RGB, 16 bits, linear gamma", PNG_COLOR_TYPE_RGB, 16, false, false, Format::linearGamma},
      {"grey and alpha, 16 bits, linear gamma", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, Format::linearGamma},
      {"palette, 8 bits, linear gamma", PNG_COLOR_TYPE_PALETTE, 8, false, true, Format::linearGamma},
      {"RGB, 16 bits, sRGB", PNG_COLOR_TYPE_RGB, 16, false, false, Format::sRgb},
      {"RGBA, 8 bits, a colour profile", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, Format::profile},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    const Bytes png = WritePng(f);
    ASSERT_FALSE(png.empty());
    const std::string chunks(png.begin(), png.end());
    // Proves that the file really carries what its case is about, as a chunk libpng left out would
    // make the case pass for nothing. A colour chunk goes before tRNS here, so the palette sheet
    // with both is checked for gAMA only.
    const char* mustHave = f.colourChunks == Format::linearGamma ? "gAMA"
                           : f.colourChunks == Format::sRgb      ? "sRGB"
                           : f.colourChunks == Format::profile   ? "iCCP"
                           : f.transparentColour                 ? "tRNS"
                                                                 : "IDAT";
    ASSERT_NE(chunks.find(mustHave), std::string::npos) << mustHave;
    const Bitmap sheet = DecodeSheetPng(png);
    ASSERT_EQ(sheet.Width(), W);
    ASSERT_EQ(sheet.Height(), H);
    int wrong = 0;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const Rgb want = Expected(f, x, y), got = sheet.Pixel(x, y);
        if (got.r != want.r || got.g != want.g || got.b != want.b) {
          // Every wrong pixel is counted but only the first three are printed, as one fault may
          // spoil all 40304.
          if (++wrong <= 3) {
            ADD_FAILURE() << "(" << x << ", " << y << "): " << int(got.r) << " " << int(got.g) << " " << int(got.b)
                          << ", stored as " << int(want.r) << " " << int(want.g) << " " << int(want.b);
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The sheet the program writes, re-saved as 16-bit RGB with only IHDR, IDAT and IEND: its
// (64, 64, 70) stays (64, 64, 70).
TEST(SheetPng, ASixteenBitSheetKeepsItsColours) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    FAIL() << "libpng could not write the sheet";
  }
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, W, H, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Widening repeats the byte: 64 is stored as 0x4040 and 70 as 0x4646. All rows are alike, so
  // this one is written H times.
  const Bytes row = [] {
    Bytes r;
    for (int x = 0; x < W; ++x) r.insert(r.end(), {0x40, 0x40, 0x40, 0x40, 0x46, 0x46});  // 8 bits widened
    return r;
  }();
  for (int y = 0; y < H; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  const Bitmap sheet = DecodeSheetPng(out);
  // The first pixel, one in the middle and the last.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{88, 114}, std::pair{W - 1, H - 1}}) {
    EXPECT_EQ(sheet.Pixel(x, y), (Rgb{64, 64, 70})) << x << ", " << y;
  }
}

// A refusal names the file, and a damaged file keeps libpng's own words for the damage.
TEST(SheetPng, RefusalsNameTheFileAndKeepTheLibrarysWords) {
  Format rgb{"RGB", PNG_COLOR_TYPE_RGB, 8};
  const Bytes good = WritePng(rgb);
  ASSERT_FALSE(good.empty());
  Bytes badCrc = good;  // the first IDAT's CRC
  const std::size_t idat = std::string(good.begin(), good.end()).find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // A chunk is laid out as length, type, data and CRC. The length is the four bytes before the
  // type, high byte first, and the CRC starts that many bytes after the type's four letters.
  const std::size_t length = std::size_t(good[idat - 4]) << 24 | std::size_t(good[idat - 3]) << 16 |
                             std::size_t(good[idat - 2]) << 8 | good[idat - 1];
  // Only the stored CRC changes, not the data, so the checksum is the one thing wrong.
  badCrc[idat + 4 + length] ^= 0x40;
  // Ten bytes long, so it is refused for its signature and not for being too short to have one.
  const Bytes notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
  // Each case must get past the checks made before its own. The 12 bytes cut from the end are the
  // whole closing chunk: length, type and CRC, with no data. The altered headers carry a right
  // CRC, so depth 3 is refused by libpng and width 100 by the sheet's size check.
  const struct {
    const char* name;
    Bytes bytes;
    std::string message;
  } cases[] = {
      {"cut in the pixels", Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)),
       "Картинка PNG \"skin.png\" обрезана: файл кончается раньше картинки"},
      {"without its closing chunk", Bytes(good.begin(), good.end() - 12),
       "Картинка PNG \"skin.png\" обрезана: файл кончается раньше картинки"},
      {"a damaged checksum", badCrc, "Картинка PNG \"skin.png\" повреждена (libpng: IDAT: CRC error)"},
      {"an impossible bit depth", WithHeaderByte(good, 24, 3),
       "Картинка PNG \"skin.png\" повреждена (libpng: Invalid IHDR data)"},
      {"another size", WithHeaderByte(good, 19, 100),
       "Картинка PNG \"skin.png\" размером 100 x 229 точек не лист скина: лист скина 176 x 229"},
      {"not a PNG", notPng, "Файл \"skin.png\" не является картинкой PNG"},
      {"too large a file", [&] {
         Bytes b = good;
         // One byte over the limit, with the good file still at the front: the signature passes
         // and only the length is refused.
         b.resize(kMaxSheetPngSize + 1);
         return b;
       }(),
       "Картинка PNG \"skin.png\" слишком велика для листа скина"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole text is compared, so the expected strings follow libpng's own wording as well as
    // ours.
    EXPECT_EQ(ErrorOf([&] { DecodeSheetPng(c.bytes, "skin.png"); }), c.message);
  }
  // Without a name, the same words.
  EXPECT_EQ(ErrorOf([&] { DecodeSheetPng(badCrc); }), "Картинка PNG повреждена (libpng: IDAT: CRC error)");
}

}  // namespace
}  // namespace tw
