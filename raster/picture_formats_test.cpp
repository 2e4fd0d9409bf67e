// The picture import over every format it reads beside JPEG and BMP: each written here by its own
// library, then imported with its turn, its colours, its transparency, and refused in Russian,
// naming the file, when damaged or too large.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/draw.h"
#include "raster/picture_file.h"
#include "raster/test_formats.h"
#include "raster/test_pictures.h"

// The HEIC writer's x265 keeps a few buffers of its own for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

namespace tw {
namespace {

using testing::TempDir;

// The stored picture as a viewer shows it under an EXIF orientation.
Bitmap Turned(const Bitmap& s, int orientation) {
  const int W = s.Width(), H = s.Height();
  const bool swap = orientation >= 5;
  Bitmap out(swap ? H : W, swap ? W : H);
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x) {
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = W - 1 - x; break;
        case 3: sx = W - 1 - x, sy = H - 1 - y; break;
        case 4: sy = H - 1 - y; break;
        case 5: sx = y, sy = x; break;
        case 6: sx = y, sy = H - 1 - x; break;
        case 7: sx = W - 1 - y, sy = H - 1 - x; break;
        case 8: sx = W - 1 - y, sy = x; break;
        default: break;
      }
      out.SetPixel(x, y, s.Pixel(sx, sy));
    }
  }
  return out;
}

Bitmap Stretched(const Bitmap& full, int w, int h) {
  Bitmap out(w, h);
  StretchDraw(out, RectAt(0, 0, w, h), full);
  return out;
}

// TIFF data with the Orientation, as the EXIF block of a JPEG holds it after "Exif\0\0".
std::vector<std::uint8_t> TiffOrientationData(int orientation) {
  const std::vector<std::uint8_t> block = testing::ExifBlock(orientation, orientation % 2 == 0);
  return {block.begin() + 6, block.end()};
}

// One format: how to write a picture of it (RGBA samples, the EXIF orientation or 1, an ICC
// profile or none), and a tiny file of it that claims a picture far beyond the memory budget.
struct Kind {
  const char* name;
  bool turns;         // carries an orientation
  bool partialAlpha;  // more than transparent or opaque
  std::function<std::vector<std::uint8_t>(int w, int h, const std::vector<std::uint8_t>& rgba, int orientation,
                                          const std::vector<std::uint8_t>& icc)>
      write;
  std::function<std::vector<std::uint8_t>()> claimingHuge;
  // What the import says of that file: a reader that holds a row at a time has room for any
  // GIF, whose tiny file then runs out.
  const char* hugeSays = "слишком велика";
  // How far a sample may come back from what was written: HEVC's lossless mode through libheif
  // may be one off.
  int tolerance = 0;
  // A damaged copy of a whole file: by default its middle third scrambled.
  std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> damage = [](std::vector<std::uint8_t> f) {
    for (std::size_t i = f.size() / 3; i < f.size() * 2 / 3; ++i) f[i] ^= 0x5A;
    return f;
  };
};

// Every pixel of got within tolerance of want, the same size; says where not.
::testing::AssertionResult Near(const Bitmap& got, const Bitmap& want, int tolerance) {
  if (got.Width() != want.Width() || got.Height() != want.Height()) {
    return ::testing::AssertionFailure() << "size " << got.Width() << " x " << got.Height() << ", want "
                                         << want.Width() << " x " << want.Height();
  }
  for (int y = 0; y < got.Height(); ++y) {
    for (int x = 0; x < got.Width(); ++x) {
      const Rgb a = got.Pixel(x, y), b = want.Pixel(x, y);
      if (std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance || std::abs(a.b - b.b) > tolerance) {
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << int(a.r) << " " << int(a.g)
                                             << " " << int(a.b) << ", want " << int(b.r) << " " << int(b.g) << " "
                                             << int(b.b);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::uint8_t> PngClaimingHuge() {
  // A valid header of 1 x 1 whose width is then made 2^31 - 1, its CRC put right.
  std::vector<std::uint8_t> png = testing::EncodeTestPng(1, 1, {0, 0, 0, 255});
  for (int i = 0; i < 4; ++i) png[16 + i] = i == 0 ? 0x7F : 0xFF;
  const std::uint32_t crc = std::uint32_t(::crc32(0, png.data() + 12, 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
  return png;
}

// The extended header of an animation whose canvas is 65536 x 65535 (just inside the format's
// limit of 2^32 pixels), and nothing after it.
std::vector<std::uint8_t> WebpClaimingHuge() {
  std::vector<std::uint8_t> f = {'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0,
                                 0x02, 0, 0, 0};  // the animation flag
  const std::uint32_t w = 65536 - 1, h = 65535 - 1;  // stored less one, 24 bits each
  for (int i = 0; i < 3; ++i) f.push_back(std::uint8_t(w >> (8 * i)));
  for (int i = 0; i < 3; ++i) f.push_back(std::uint8_t(h >> (8 * i)));
  return f;
}

// A screen and a frame of 65535 x 65535, and the file ends after the frame's descriptor.
std::vector<std::uint8_t> GifClaimingHuge() {
  std::vector<std::uint8_t> f = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  f.insert(f.end(), {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 8});
  return f;
}

// A grey LZW picture of side x side in one strip, whose 16 bytes of data follow the directory.
std::vector<std::uint8_t> TiffClaiming(std::uint32_t side) {
  std::vector<std::uint8_t> f = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.push_back(std::uint8_t(v >> (8 * i)));
  };
  const struct {
    std::uint16_t tag, type;
    std::uint32_t value;
  } entries[] = {{256, 4, side}, {257, 4, side}, {258, 3, 8}, {259, 3, 5},     {262, 3, 1},
                 {273, 4, 8 + 2 + 9 * 12 + 4}, {277, 3, 1}, {278, 4, side}, {279, 4, 16}};
  put(9, 2);
  for (const auto& e : entries) put(e.tag, 2), put(e.type, 2), put(1, 4), put(e.value, 4);
  put(0, 4);
  f.resize(f.size() + 16, 0);
  return f;
}

std::vector<std::uint8_t> TiffClaimingHuge() { return TiffClaiming(1u << 20); }

// A HEIC whose image spatial extent box claims side x side (the coded picture is 64 x 64).
std::vector<std::uint8_t> HeifClaiming(std::uint32_t side) {
  std::vector<std::uint8_t> f = testing::EncodeTestHeic(64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 200));
  const std::uint8_t ispe[] = {'i', 's', 'p', 'e'};
  const auto at = std::search(f.begin(), f.end(), std::begin(ispe), std::end(ispe));
  if (at == f.end()) throw std::runtime_error("no ispe box");
  // After the name: version and flags (4 bytes), then width and height, 32 bits each.
  for (int i : {8, 12}) {
    for (int b = 0; b < 4; ++b) at[i + b] = std::uint8_t(side >> (24 - 8 * b));
  }
  return f;
}

std::vector<std::uint8_t> HeifClaimingHuge() { return HeifClaiming(60000); }

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"png", true, true,
       [](int w, int h, const std::vector<std::uint8_t>& rgba, int orientation, const std::vector<std::uint8_t>& icc) {
         testing::PngFormat f;
         f.kind = testing::PngFormat::Rgba;
         if (orientation != 1) f.exif = TiffOrientationData(orientation);
         f.icc = icc;
         return testing::EncodeTestPng(w, h, rgba, f);
       },
       PngClaimingHuge},
      {"webp", true, true,
       [](int w, int h, const std::vector<std::uint8_t>& rgba, int orientation, const std::vector<std::uint8_t>& icc) {
         return testing::EncodeTestWebp(w, h, rgba, orientation != 1 ? TiffOrientationData(orientation)
                                                                     : std::vector<std::uint8_t>{},
                                        icc);
       },
       WebpClaimingHuge},
      {"webp animation", true, true,
       [](int w, int h, const std::vector<std::uint8_t>& rgba, int orientation, const std::vector<std::uint8_t>& icc) {
         // The first frame counts; the second differs everywhere.
         std::vector<std::uint8_t> second = rgba;
         for (std::size_t i = 0; i < second.size(); ++i) {
           if (i % 4 != 3) second[i] = std::uint8_t(255 - second[i]);
         }
         return testing::EncodeTestWebpAnimation(
             w, h, {rgba, second}, orientation != 1 ? TiffOrientationData(orientation) : std::vector<std::uint8_t>{},
             icc);
       },
       WebpClaimingHuge},
      {"gif", false, false,
       [](int w, int h, const std::vector<std::uint8_t>& rgba, int, const std::vector<std::uint8_t>& icc) {
         testing::GifFormat f;
         f.icc = icc;
         f.secondFrame = true;
         return testing::EncodeTestGif(w, h, rgba, f);
       },
       GifClaimingHuge, "обрезан"},
      {"tiff", true, true,
       [](int w, int h, const std::vector<std::uint8_t>& rgba, int orientation, const std::vector<std::uint8_t>& icc) {
         testing::TiffFormat f;
         f.orientation = orientation;
         f.icc = icc;
         f.bigEndian = orientation % 2 == 0;
         return testing::EncodeTestTiff(w, h, rgba, f);
       },
       TiffClaimingHuge},
      {"heic", true, true,
       [](int w, int h, const std::vector<std::uint8_t>& rgba, int orientation, const std::vector<std::uint8_t>& icc) {
         testing::HeifFormat f;
         f.orientation = orientation;
         f.icc = icc;
         // HEIC keeps no alpha here: what is transparent is written white, as the import shows it.
         std::vector<std::uint8_t> flat = rgba;
         for (std::size_t i = 0; i < flat.size(); i += 4) {
           for (int c = 0; c < 3; ++c) {
             flat[i + std::size_t(c)] = std::uint8_t(flat[i + std::size_t(c)] * flat[i + 3] / 255 + 255 - flat[i + 3]);
           }
         }
         return testing::EncodeTestHeic(w, h, flat, f);
       },
       HeifClaimingHuge, "слишком велика", 1,
       // HEVC has no checksums, its decoder takes scrambled data for a picture: the decoder's
       // configuration is what it refuses.
       [](std::vector<std::uint8_t> f) {
         const std::uint8_t hvcC[] = {'h', 'v', 'c', 'C'};
         const auto at = std::search(f.begin(), f.end(), std::begin(hvcC), std::end(hvcC));
         if (at == f.end()) throw std::runtime_error("no hvcC box");
         std::fill(at + 4, at + 40, std::uint8_t(0xFF));
         return f;
       }},
  };
  return kinds;
}

std::string ErrorOf(const std::string& path) {
  try {
    LoadPictureScaled(path, 176, 200);
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(PictureFormats, EachKindImportsTurnedAndScaledAsStretchDrawOfThePictureAsShown) {
  TempDir dir;
  // Each pixel tells its place, neighbours 16 apart: 240 colours, as a GIF palette holds them.
  Bitmap stored(16, 15);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 16; ++x) stored.SetPixel(x, y, Rgb{std::uint8_t(x * 16), std::uint8_t(y * 16), 128});
  }
  const std::vector<std::uint8_t> rgba = testing::OpaqueRgba(stored);
  for (const Kind& k : Kinds()) {
    for (int orientation = 1; orientation <= (k.turns ? 8 : 1); ++orientation) {
      SCOPED_TRACE(std::string(k.name) + " orientation " + std::to_string(orientation));
      const std::string path = dir.path() + "picture" + std::to_string(orientation) + ".bin";
      fs::WriteFileReplacing(path, k.write(16, 15, rgba, orientation, {}));
      const Bitmap shown = Turned(stored, orientation);
      for (const PictureSize s : {PictureSize{176, 200}, PictureSize{28, 28}, PictureSize{7, 5}}) {
        EXPECT_TRUE(Near(LoadPictureScaled(path, s.w, s.h), Stretched(shown, s.w, s.h), k.tolerance))
            << s.w << " x " << s.h;
      }
      EXPECT_TRUE(Near(LoadPictureScaled(path, shown.Width(), shown.Height()), shown, k.tolerance));
      const PictureSize fit = FitInside(shown.Width(), shown.Height(), 180, 180);
      EXPECT_TRUE(Near(LoadPictureFitted(path, 180, 180), Stretched(shown, fit.w, fit.h), k.tolerance));
    }
  }
}

// A Display P3 photo keeps its colours: each pixel comes out as the sRGB colour it shows as, pure
// P3 red as sRGB's clipped red; untagged, the same samples come through as stored.
TEST(PictureFormats, AnEmbeddedProfileIsConvertedToSrgbAndNoProfileKeepsTheSamples) {
  TempDir dir;
  const Rgb p3[] = {{255, 0, 0}, {200, 120, 60}, {40, 160, 220}, {0, 255, 0}, {90, 200, 90}, {255, 255, 255}};
  Bitmap picture(6, 1);
  for (int x = 0; x < 6; ++x) picture.SetPixel(x, 0, p3[x]);
  const std::vector<std::uint8_t> rgba = testing::OpaqueRgba(picture);
  const std::vector<std::uint8_t> profile = testing::RgbProfile(testing::kDisplayP3);
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    const std::string tagged = dir.path() + "p3.bin", plain = dir.path() + "plain.bin";
    fs::WriteFileReplacing(tagged, k.write(6, 1, rgba, 1, profile));
    fs::WriteFileReplacing(plain, k.write(6, 1, rgba, 1, {}));
    const Bitmap converted = LoadPictureScaled(tagged, 6, 1), kept = LoadPictureScaled(plain, 6, 1);
    for (int x = 0; x < 6; ++x) {
      SCOPED_TRACE(x);
      const Rgb want = testing::DisplayP3ToSrgb(p3[x]), got = converted.Pixel(x, 0);
      EXPECT_NEAR(got.r, want.r, 2 + k.tolerance);
      EXPECT_NEAR(got.g, want.g, 2 + k.tolerance);
      EXPECT_NEAR(got.b, want.b, 2 + k.tolerance);
      EXPECT_TRUE(Near(kept, picture, k.tolerance));
    }
    // The P3 colours inside sRGB's gamut move well beyond rounding.
    EXPECT_GT(std::abs(converted.Pixel(1, 0).r - 200) + std::abs(converted.Pixel(1, 0).b - 60), 10);
  }
}

TEST(PictureFormats, TransparentPartsLieOnWhite) {
  TempDir dir;
  const std::vector<std::uint8_t> rgba = {0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 128, 10, 20, 30, 255};
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    // Where alpha is all or nothing, half is opaque.
    const Rgb want[] = {{255, 255, 255}, {255, 0, 0}, k.partialAlpha ? Rgb{127, 127, 255} : Rgb{0, 0, 255}, {10, 20, 30}};
    const std::string path = dir.path() + "alpha.bin";
    fs::WriteFileReplacing(path, k.write(4, 1, rgba, 1, {}));
    const Bitmap b = LoadPictureScaled(path, 4, 1);
    for (int x = 0; x < 4; ++x) {
      EXPECT_NEAR(b.Pixel(x, 0).r, want[x].r, 1 + k.tolerance) << x;
      EXPECT_NEAR(b.Pixel(x, 0).g, want[x].g, 1 + k.tolerance) << x;
      EXPECT_NEAR(b.Pixel(x, 0).b, want[x].b, 1 + k.tolerance) << x;
    }
  }
}

// A damaged file is refused in Russian, naming it; so is a header claiming a picture whose rows
// alone would not fit the memory budget, at the header, before anything that size is taken. The
// preview refuses the same files with the same words.
TEST(PictureFormats, DamagedOrHugeFilesAreRefusedNamingTheFile) {
  TempDir dir;
  // Busy, so the data is long, in 251 colours, so a GIF holds them.
  Bitmap stored(200, 150);
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      const int i = (x * 7 + y * 13) % 251;
      stored.SetPixel(x, y, Rgb{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 3)});
    }
  }
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.name);
    const std::vector<std::uint8_t> whole = k.write(200, 150, testing::OpaqueRgba(stored), 1, {});
    const std::vector<std::uint8_t> scrambled = k.damage(whole);
    const struct {
      std::string name;
      std::vector<std::uint8_t> bytes;
      const char* says;
    } cases[] = {
        {"cut", {whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)}, "обрезан"},
        {"scrambled", scrambled, "повреждён"},
        {"huge", k.claimingHuge(), k.hugeSays},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string path = dir.path() + k.name + "-" + c.name + ".picture";
      fs::WriteFileReplacing(path, c.bytes);
      const std::string error = ErrorOf(path);
      if (std::getenv("SHOW_ERRORS")) std::printf("%s\n", error.c_str());
      EXPECT_NE(error.find(path), std::string::npos) << error;
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      try {
        LoadPictureFitted(path, 180, 180);
        ADD_FAILURE() << "the preview read it";
      } catch (const Error& e) {
        EXPECT_EQ(e.what(), error);
      }
    }
  }
}

// Sizes whose products pass 2^64 bytes, or come to it exactly, are as much too large as any; the
// TIFF library itself refuses such a directory as it reads it.
TEST(PictureFormats, ClaimsBeyondAnyArithmeticAreRefused) {
  TempDir dir;
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"heic 2^31 - 1", HeifClaiming(0x7FFFFFFFu), " слишком велика"},
      {"heic 2^32 - 1", HeifClaiming(0xFFFFFFFFu), " слишком велика"},
      {"tiff 2^31", TiffClaiming(1u << 31), " повреждён"},
      {"tiff 2^32 - 1", TiffClaiming(0xFFFFFFFFu), " повреждён"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "claim.picture";
    fs::WriteFileReplacing(path, c.bytes);
    const std::string error = ErrorOf(path);
    EXPECT_NE(error.find(path + c.says), std::string::npos) << error;
  }
}

// The PNG variants decode to the same picture as the plain RGB file: interlaced (pass by pass,
// sampled as the passes come), 16 bits, grey, a palette.
TEST(PictureFormats, PngVariantsGiveThePlainPicture) {
  TempDir dir;
  const Bitmap stored = testing::PositionCoded(61, 43);
  const std::vector<std::uint8_t> rgba = testing::OpaqueRgba(stored);
  Bitmap grey(61, 43), few(61, 43);
  for (int y = 0; y < 43; ++y) {
    for (int x = 0; x < 61; ++x) {
      const std::uint8_t v = std::uint8_t(x * 4 + y);
      grey.SetPixel(x, y, Rgb{v, v, v});
      few.SetPixel(x, y, Rgb{std::uint8_t(x / 8 * 30), std::uint8_t(y / 8 * 40), 7});
    }
  }
  using F = testing::PngFormat;
  const auto format = [](F::Kind kind, bool interlaced = false, bool sixteenBits = false) {
    F f;
    f.kind = kind, f.interlaced = interlaced, f.sixteenBits = sixteenBits;
    return f;
  };
  const struct {
    const char* name;
    const Bitmap& picture;
    F format;
  } cases[] = {
      {"rgb", stored, format(F::Rgb)},
      {"interlaced", stored, format(F::Rgb, true)},
      {"interlaced rgba 16", stored, format(F::Rgba, true, true)},
      {"rgb 16", stored, format(F::Rgb, false, true)},
      {"grey", grey, format(F::Grey)},
      {"grey interlaced 16", grey, format(F::Grey, true, true)},
      {"palette", few, format(F::Palette)},
      {"palette interlaced", few, format(F::Palette, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "variant.png";
    fs::WriteFileReplacing(path, testing::EncodeTestPng(61, 43, testing::OpaqueRgba(c.picture), c.format));
    for (const PictureSize s : {PictureSize{176, 200}, PictureSize{28, 28}, PictureSize{61, 43}, PictureSize{5, 3}}) {
      EXPECT_EQ(LoadPictureScaled(path, s.w, s.h), Stretched(c.picture, s.w, s.h)) << s.w << " x " << s.h;
    }
  }
}

// A grey picture's grey profile is converted too: linear light 128 shows as sRGB's 188.
TEST(PictureFormats, PngGreyProfileIsConverted) {
  TempDir dir;
  testing::PngFormat f;
  f.kind = testing::PngFormat::Grey;
  f.icc = testing::LinearGreyProfile();
  const std::string path = dir.path() + "grey.png";
  fs::WriteFileReplacing(path, testing::EncodeTestPng(2, 1, {128, 128, 128, 255, 0, 0, 0, 255}, f));
  const Bitmap b = LoadPictureScaled(path, 2, 1);
  EXPECT_NEAR(b.Pixel(0, 0).r, 188, 1);
  EXPECT_EQ(b.Pixel(0, 0).r, b.Pixel(0, 0).g);
  EXPECT_EQ(b.Pixel(0, 0).r, b.Pixel(0, 0).b);
  EXPECT_EQ(b.Pixel(1, 0), (Rgb{0, 0, 0}));
}

// The TIFF forms decode to the same picture as the plain strips: one uncompressed strip, tiles,
// planes, grey, a palette, 16 bits, and tiles turned.
TEST(PictureFormats, TiffVariantsGiveThePlainPicture) {
  TempDir dir;
  const Bitmap stored = testing::PositionCoded(61, 43);
  Bitmap grey(61, 43), few(61, 43);
  for (int y = 0; y < 43; ++y) {
    for (int x = 0; x < 61; ++x) {
      const std::uint8_t v = std::uint8_t(x * 4 + y);
      grey.SetPixel(x, y, Rgb{v, v, v});
      few.SetPixel(x, y, Rgb{std::uint8_t(x / 8 * 30), std::uint8_t(y / 8 * 40), 7});
    }
  }
  using F = testing::TiffFormat;
  const auto format = [](F::Kind kind, std::uint16_t compression, int rowsPerStrip, bool tiled = false,
                         bool planar = false, bool sixteenBits = false, int orientation = 1) {
    F f;
    f.kind = kind, f.compression = compression, f.rowsPerStrip = rowsPerStrip, f.tiled = tiled, f.planar = planar;
    f.sixteenBits = sixteenBits, f.orientation = orientation;
    return f;
  };
  const struct {
    const char* name;
    const Bitmap& picture;
    F format;
  } cases[] = {
      {"rgb strips", stored, format(F::Rgb, COMPRESSION_LZW, 5)},
      {"one uncompressed strip", stored, format(F::Rgb, COMPRESSION_NONE, 43)},
      {"deflate tiles", stored, format(F::Rgba, COMPRESSION_ADOBE_DEFLATE, 0, true)},
      {"planes", stored, format(F::Rgb, COMPRESSION_PACKBITS, 4, false, true)},
      {"planar tiles", stored, format(F::Rgba, COMPRESSION_LZW, 0, true, true)},
      {"16 bits", stored, format(F::Rgb, COMPRESSION_LZW, 7, false, false, true)},
      {"grey", grey, format(F::Grey, COMPRESSION_LZW, 2)},
      {"grey tiles", grey, format(F::Grey, COMPRESSION_NONE, 0, true)},
      {"grey 16", grey, format(F::Grey, COMPRESSION_NONE, 6, false, false, true)},
      {"palette", few, format(F::Palette, COMPRESSION_LZW, 9)},
      {"tiles turned", stored, format(F::Rgb, COMPRESSION_LZW, 0, true, false, false, 7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "variant.tif";
    fs::WriteFileReplacing(path, testing::EncodeTestTiff(61, 43, testing::OpaqueRgba(c.picture), c.format));
    const Bitmap shown = Turned(c.picture, c.format.orientation);
    for (const PictureSize s : {PictureSize{176, 200}, PictureSize{28, 28}, PictureSize{shown.Width(), shown.Height()},
                                PictureSize{5, 3}}) {
      try {
        EXPECT_EQ(LoadPictureScaled(path, s.w, s.h), Stretched(shown, s.w, s.h)) << s.w << " x " << s.h;
      } catch (const Error& e) {
        ADD_FAILURE() << e.what();
      }
    }
  }
}

// A HEIC that says Display P3 by its nclx box alone (no ICC profile) is converted as the profile
// would be; one whose nclx says sRGB keeps its samples. A lossy 4:2:0 photo, as phones write it,
// comes close to what was written.
TEST(PictureFormats, HeicNclxPrimariesAreConvertedAndLossyPhotosDecode) {
  TempDir dir;
  const Rgb p3[] = {{255, 0, 0}, {200, 120, 60}, {40, 160, 220}, {90, 200, 90}};
  Bitmap picture(4, 1);
  for (int x = 0; x < 4; ++x) picture.SetPixel(x, 0, p3[x]);
  const std::string path = dir.path() + "nclx.heic";
  for (const int primaries : {12, 1}) {
    SCOPED_TRACE(primaries);
    testing::HeifFormat f;
    f.primaries = primaries;
    fs::WriteFileReplacing(path, testing::EncodeTestHeic(4, 1, testing::OpaqueRgba(picture), f));
    const Bitmap b = LoadPictureScaled(path, 4, 1);
    for (int x = 0; x < 4; ++x) {
      const Rgb want = primaries == 12 ? testing::DisplayP3ToSrgb(p3[x]) : p3[x], got = b.Pixel(x, 0);
      EXPECT_NEAR(got.r, want.r, 3) << x;
      EXPECT_NEAR(got.g, want.g, 3) << x;
      EXPECT_NEAR(got.b, want.b, 3) << x;
    }
  }
  // Four flat quarters survive lossy coding and the turn.
  Bitmap quarters(64, 48);
  const Rgb colours[] = {{220, 30, 30}, {30, 200, 40}, {40, 50, 210}, {230, 220, 40}};
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) quarters.SetPixel(x, y, colours[(y >= 24) * 2 + (x >= 32)]);
  }
  testing::HeifFormat lossy;
  lossy.lossless = false;
  lossy.orientation = 8;
  fs::WriteFileReplacing(path, testing::EncodeTestHeic(64, 48, testing::OpaqueRgba(quarters), lossy));
  const Bitmap shown = Turned(quarters, 8), got = LoadPictureScaled(path, 48, 64);
  for (const auto& [x, y] : {std::pair{8, 8}, std::pair{40, 8}, std::pair{8, 56}, std::pair{40, 56}}) {
    EXPECT_NEAR(got.Pixel(x, y).r, shown.Pixel(x, y).r, 12) << x << ", " << y;
    EXPECT_NEAR(got.Pixel(x, y).g, shown.Pixel(x, y).g, 12) << x << ", " << y;
    EXPECT_NEAR(got.Pixel(x, y).b, shown.Pixel(x, y).b, 12) << x << ", " << y;
  }
}

// Strips that share their bytes (64 rows, each pointing at the same 64 bytes) are refused: a few
// kilobytes pointed at a thousand times would keep the decoder busy for minutes.
TEST(PictureFormats, TiffStripsSharingTheirBytesAreRefused) {
  std::vector<std::uint8_t> f = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.push_back(std::uint8_t(v >> (8 * i)));
  };
  const std::uint32_t directory = 2 + 8 * 12 + 4, offsets = 8 + directory, counts = offsets + 64 * 4,
                      data = counts + 64 * 4;
  const struct {
    std::uint16_t tag, type;
    std::uint32_t count, value;
  } entries[] = {{256, 4, 1, 64}, {257, 4, 1, 64}, {258, 3, 1, 8},       {259, 3, 1, 1},
                 {262, 3, 1, 1},  {273, 4, 64, offsets}, {278, 4, 1, 1}, {279, 4, 64, counts}};
  put(8, 2);
  for (const auto& e : entries) put(e.tag, 2), put(e.type, 2), put(e.count, 4), put(e.value, 4);
  put(0, 4);
  for (int i = 0; i < 64; ++i) put(data, 4);
  for (int i = 0; i < 64; ++i) put(64, 4);
  for (int i = 0; i < 64; ++i) f.push_back(std::uint8_t(i * 4));
  TempDir dir;
  const std::string path = dir.path() + "shared.tif";
  fs::WriteFileReplacing(path, f);
  EXPECT_EQ(ErrorOf(path),
            "Файл " + path + " повреждён: картинку TIFF в нём не прочесть (её части делят одни и те же байты)");
  // The same strips each with bytes of their own read as a grey ramp, row after row.
  std::vector<std::uint8_t> own(f.begin(), f.begin() + data);
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t at = data + 64 * std::uint32_t(i);
    for (int b = 0; b < 4; ++b) own[offsets + 4 * std::size_t(i) + std::size_t(b)] = std::uint8_t(at >> (8 * b));
  }
  for (int row = 0; row < 64; ++row) own.insert(own.end(), f.begin() + data, f.end());
  fs::WriteFileReplacing(path, own);
  const Bitmap b = LoadPictureScaled(path, 64, 64);
  EXPECT_EQ(b.Pixel(10, 0), (Rgb{40, 40, 40}));
  EXPECT_EQ(b.Pixel(10, 63), (Rgb{40, 40, 40}));
}

// An interlaced GIF gives its rows where they belong; a frame smaller than the screen lies at its
// place on white, as a browser shows the first frame; a frame reaching past the screen widens it.
TEST(PictureFormats, GifFramesLieOnTheirScreen) {
  TempDir dir;
  const Bitmap frame = testing::PositionCoded(16, 15);
  const std::vector<std::uint8_t> rgba = testing::OpaqueRgba(frame);
  const auto onScreen = [&](int w, int h, int left, int top) {
    Bitmap b(w, h);
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 16; ++x) b.SetPixel(left + x, top + y, frame.Pixel(x, y));
    }
    return b;
  };
  const auto format = [](bool interlaced, int screenW, int screenH, int left, int top) {
    testing::GifFormat f;
    f.interlaced = interlaced, f.screenW = screenW, f.screenH = screenH, f.left = left, f.top = top;
    f.secondFrame = true;
    return f;
  };
  const struct {
    const char* name;
    testing::GifFormat format;
    Bitmap shown;
  } cases[] = {
      {"interlaced", format(true, 0, 0, 0, 0), frame},
      {"inside a larger screen", format(false, 30, 20, 9, 4), onScreen(30, 20, 9, 4)},
      {"interlaced, inside", format(true, 30, 20, 3, 5), onScreen(30, 20, 3, 5)},
      {"past the screen's edge", format(false, 20, 10, 6, 2), onScreen(22, 17, 6, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.path() + "frame.gif";
    fs::WriteFileReplacing(path, testing::EncodeTestGif(16, 15, rgba, c.format));
    for (const PictureSize s : {PictureSize{176, 200}, PictureSize{7, 5}}) {
      EXPECT_EQ(LoadPictureScaled(path, s.w, s.h), Stretched(c.shown, s.w, s.h)) << s.w << " x " << s.h;
    }
    EXPECT_EQ(LoadPictureScaled(path, c.shown.Width(), c.shown.Height()), c.shown);
  }
}

}  // namespace
}  // namespace tw
