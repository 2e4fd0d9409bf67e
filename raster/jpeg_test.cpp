#include "raster/jpeg.h"

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/draw.h"
#include "raster/test_pictures.h"

namespace tw {
namespace {

using Bytes = std::vector<std::uint8_t>;

using Format = testing::JpegFormat;
int Components(J_COLOR_SPACE input) { return testing::JpegComponents(input); }

Bytes Compress(int w, int h, const Format& f, const Bytes& samples, int quality = 95) {
  return testing::CompressTestJpeg(w, h, f, samples.data(), quality);
}

Bytes Noise(int w, int h, const Format& f, unsigned seed = 1) {
  std::mt19937 rng(seed);
  Bytes s(std::size_t(w) * h * Components(f.input));
  for (auto& b : s) b = std::uint8_t(rng());
  return s;
}

Bytes NoisyJpeg(int w, int h, const Format& f = {}) { return Compress(w, h, f, Noise(w, h, f), 90); }

std::string ErrorOf(auto&& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// The frame's height and width in the first SOF0 or SOF2 marker.
Bytes WithSize(Bytes jpeg, int w, int h) {
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = std::uint8_t(h >> 8), jpeg[i + 6] = std::uint8_t(h);
      jpeg[i + 7] = std::uint8_t(w >> 8), jpeg[i + 8] = std::uint8_t(w);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

void Save(const std::string& path, const Bytes& bytes) { fs::WriteFileReplacing(path, bytes); }

// Two flat halves, each 16 pixels wide so neither shares an MCU with the other.
struct ColourCase {
  const char* name;
  Format format;
  std::vector<int> left, right;  // stored samples
  Rgb leftRgb, rightRgb;         // what they mean
};

TEST(Jpeg, DecodesEachColourSpaceToRgb) {
  const ColourCase cases[] = {
      {"YCbCr", {JCS_RGB, JCS_YCbCr}, {200, 30, 40}, {20, 90, 230}, {200, 30, 40}, {20, 90, 230}},
      {"RGB", {JCS_RGB, JCS_RGB}, {200, 30, 40}, {20, 90, 230}, {200, 30, 40}, {20, 90, 230}},
      {"progressive", {JCS_RGB, JCS_YCbCr, true}, {200, 30, 40}, {20, 90, 230}, {200, 30, 40},
       {20, 90, 230}},
      {"grey", {JCS_GRAYSCALE, JCS_GRAYSCALE}, {60}, {190}, {60, 60, 60}, {190, 190, 190}},
      // Adobe files store 255 - ink: red is full magenta and yellow, the olive half-black yellow.
      {"Adobe CMYK", {JCS_CMYK, JCS_CMYK}, {255, 0, 0, 255}, {255, 255, 0, 127}, {255, 0, 0},
       {127, 127, 0}},
      {"Adobe YCCK", {JCS_CMYK, JCS_YCCK}, {255, 0, 0, 255}, {255, 255, 0, 127}, {255, 0, 0},
       {127, 127, 0}},
      {"plain CMYK", {JCS_CMYK, JCS_CMYK, false, false}, {0, 255, 255, 0}, {0, 0, 255, 128},
       {255, 0, 0}, {127, 127, 0}},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = 32, h = 16, n = Components(c.format.input);
    Bytes samples;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        for (int i = 0; i < n; ++i) samples.push_back(std::uint8_t((x < 16 ? c.left : c.right)[i]));
      }
    }
    const Bitmap b = DecodeJpeg(Compress(w, h, c.format, samples));
    ASSERT_EQ(b.Width(), w);
    ASSERT_EQ(b.Height(), h);
    for (const auto& [x, want] : {std::pair{5, c.leftRgb}, std::pair{26, c.rightRgb}}) {
      const Rgb got = b.Pixel(x, 8);
      EXPECT_NEAR(got.r, want.r, 6) << "x " << x;
      EXPECT_NEAR(got.g, want.g, 6) << "x " << x;
      EXPECT_NEAR(got.b, want.b, 6) << "x " << x;
    }
  }
}

TEST(Jpeg, ScaledEqualsStretchDrawOfTheFullDecode) {
  struct Case {
    int srcW, srcH, w, h;
    Format format;
  };
  const Case cases[] = {
      {97, 61, 13, 7, {}},                              // shrink
      {5, 3, 17, 11, {}},                               // enlarge
      {1, 1, 4, 3, {}},                                 // one source pixel
      {33, 17, 33, 17, {}},                             // same size
      {40, 9, 7, 23, {}},                               // narrower but taller
      {3, 200, 1, 1, {}},                               // one output pixel
      {64, 48, 31, 5, {JCS_RGB, JCS_YCbCr, true}},      // progressive
      {23, 19, 9, 40, {JCS_CMYK, JCS_CMYK}},            // converted CMYK
      {21, 13, 50, 6, {JCS_GRAYSCALE, JCS_GRAYSCALE}},  // grey
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + " -> " +
                 std::to_string(c.w) + "x" + std::to_string(c.h));
    const Bytes jpeg = NoisyJpeg(c.srcW, c.srcH, c.format);
    const Bitmap full = DecodeJpeg(jpeg);
    ASSERT_EQ(full.Width(), c.srcW);
    ASSERT_EQ(full.Height(), c.srcH);
    Bitmap want(c.w, c.h);
    StretchDraw(want, RectAt(0, 0, c.w, c.h), full);
    EXPECT_EQ(DecodeJpegScaled(jpeg, c.w, c.h), want);
    Save(dir.path() + "in.jpg", jpeg);
    EXPECT_EQ(LoadJpegFileScaled(dir.path() + "in.jpg", c.w, c.h), want);
  }
  EXPECT_TRUE(DecodeJpegScaled(NoisyJpeg(8, 8), 0, 5).Empty());
}

TEST(Jpeg, BadDataIsAnError) {
  const Bytes jpeg = NoisyJpeg(64, 64);
  const Bytes bmp = {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0};
  const Bytes half(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
  const Bytes headerOnly(jpeg.begin(), jpeg.begin() + 20);
  Bytes endedEarly = half;
  endedEarly.insert(endedEarly.end(), {0xFF, 0xD9});
  Bytes twelveBits = jpeg;
  for (std::size_t i = 2; i + 4 < twelveBits.size(); ++i) {
    if (twelveBits[i] == 0xFF && twelveBits[i + 1] == 0xC0) {
      twelveBits[i + 4] = 12;
      break;
    }
  }
  const struct {
    const char* name;
    Bytes bytes;
    std::string message;
  } cases[] = {
      {"12-bit samples", twelveBits, "Картинки JPEG с точностью 12 бит на отсчёт не поддерживаются"},
      {"empty", {}, "Файл JPEG пуст"},
      {"not a JPEG", bmp, "Файл не является картинкой JPEG: он начинается с байтов 0x42 0x4d"},
      {"cut in the pixels", half, "Файл JPEG обрезан: картинка в нём не вся"},
      {"cut in the header", headerOnly, "Файл JPEG обрезан: картинка в нём не вся"},
      {"end marker in the pixels", endedEarly, "Файл JPEG обрезан: картинка в нём не вся"},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { DecodeJpeg(c.bytes); }), c.message);
    EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(c.bytes, 64, 64); }), c.message);
    EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(c.bytes, 0, 0); }),
              c.bytes.size() > 20 && c.bytes != twelveBits ? "(no error)" : c.message);  // the header alone there
    Save(dir.path() + "bad.jpg", c.bytes);
    EXPECT_EQ(ErrorOf([&] { LoadJpegFileScaled(dir.path() + "bad.jpg", 64, 64); }), c.message);
  }
  const std::string missing = dir.path() + "missing.jpg";
  EXPECT_EQ(ErrorOf([&] { LoadJpegFileScaled(missing, 4, 4); }), OpenError(missing, ENOENT).what());
}

// The file without its closing marker.
Bytes WithoutEnd(Bytes jpeg) {
  EXPECT_TRUE(jpeg.size() > 4 && jpeg[jpeg.size() - 2] == 0xFF && jpeg.back() == 0xD9);
  jpeg.resize(jpeg.size() - 2);
  return jpeg;
}

// Where the n-th marker of a kind (0 the first) starts; none: the file's size.
std::size_t MarkerAt(const Bytes& jpeg, std::uint8_t kind, int n = 0) {
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == kind && n-- == 0) return i;
  }
  ADD_FAILURE() << "no such marker";
  return jpeg.size();
}

std::size_t LastMarkerAt(const Bytes& jpeg, std::uint8_t kind) {
  std::size_t at = jpeg.size();
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == kind) at = i;
  }
  EXPECT_LT(at, jpeg.size()) << "no such marker";
  return at;
}

Bytes Head(const Bytes& jpeg, std::size_t n) { return Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(n)); }

Bitmap Stretched(const Bitmap& full, int w, int h) {
  Bitmap out(w, h);
  StretchDraw(out, RectAt(0, 0, w, h), full);
  return out;
}

// Every scan is there; only the closing marker is missing: the same pixels as the whole file.
TEST(Jpeg, MissingEndMarkerDecodesAsTheWholeFile) {
  Format restarts;
  restarts.restartRows = 1;
  Format progressiveRestarts = restarts;
  progressiveRestarts.progressive = true;
  Format perComponent;
  perComponent.scanPerComponent = true;
  const struct {
    const char* name;
    Format format;
  } cases[] = {
      {"sequential", {}},
      {"progressive", {JCS_RGB, JCS_YCbCr, true}},
      {"grey", {JCS_GRAYSCALE, JCS_GRAYSCALE}},
      {"restart markers", restarts},
      {"progressive with restart markers", progressiveRestarts},
      {"one scan a component", perComponent},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes whole = NoisyJpeg(45, 29, c.format);
    const Bytes cut = WithoutEnd(whole);
    const Bitmap want = DecodeJpeg(whole);
    EXPECT_EQ(DecodeJpeg(cut), want);
    EXPECT_EQ(DecodeJpeg(Head(whole, whole.size() - 1)), want);  // the marker's first byte left
    EXPECT_EQ(DecodeJpegScaled(cut, 45, 29), want);
    EXPECT_EQ(DecodeJpegScaled(cut, 17, 31), Stretched(want, 17, 31));
    Save(dir.path() + "cut.jpg", cut);
    EXPECT_EQ(LoadJpegFileScaled(dir.path() + "cut.jpg", 45, 29), want);
  }
}

// Files that end, with or without a closing marker, before their data does.
TEST(Jpeg, ScansEndingEarlyStayRefused) {
  Format restarts;
  restarts.restartRows = 1;
  Format perComponent;
  perComponent.scanPerComponent = true;
  const Bytes sequential = NoisyJpeg(45, 29), withRestarts = NoisyJpeg(45, 29, restarts);
  const Bytes progressive = NoisyJpeg(45, 29, {JCS_RGB, JCS_YCbCr, true});
  const Bytes scanEach = NoisyJpeg(45, 29, perComponent);
  Format arithmetic;
  arithmetic.arithmetic = true;
  const std::size_t lastScan = LastMarkerAt(progressive, 0xDA);
  Bytes endBeforeRestart = Head(withRestarts, MarkerAt(withRestarts, 0xD0));
  endBeforeRestart.insert(endBeforeRestart.end(), {0xFF, 0xD9});
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"sequential, the last MCUs' bits missing", Head(sequential, sequential.size() - 24)},
      {"cut right before a restart marker", Head(withRestarts, MarkerAt(withRestarts, 0xD0))},
      {"end marker where a restart marker belongs", endBeforeRestart},
      {"progressive, the last scan missing", Head(progressive, lastScan)},
      {"progressive, cut in the last scan's header", Head(progressive, lastScan + 5)},
      {"progressive, cut in the last scan", Head(progressive, (lastScan + progressive.size()) / 2)},
      {"one scan a component, the last one missing", Head(scanEach, LastMarkerAt(scanEach, 0xDA))},
      // Its decoder never tells whether it ran short, so the end of the file is taken as a cut.
      {"arithmetic coding, closing marker missing", WithoutEnd(NoisyJpeg(45, 29, arithmetic))},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { DecodeJpeg(c.bytes); }), "Файл JPEG обрезан: картинка в нём не вся");
    EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(c.bytes, 45, 29); }), "Файл JPEG обрезан: картинка в нём не вся");
    Save(dir.path() + "cut.jpg", c.bytes);
    EXPECT_EQ(ErrorOf([&] { LoadJpegFileScaled(dir.path() + "cut.jpg", 45, 29); }), "Файл JPEG обрезан: картинка в нём не вся");
  }
}

// The stored picture as its EXIF orientation shows it, pixel by pixel from the tag's meaning:
// where stored row 0 and stored column 0 end up.
Bitmap Oriented(const Bitmap& stored, int orientation) {
  const int W = stored.Width(), H = stored.Height();
  const bool swap = orientation >= 5;
  Bitmap shown(swap ? H : W, swap ? W : H);
  for (int y = 0; y < shown.Height(); ++y) {
    for (int x = 0; x < shown.Width(); ++x) {
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = W - 1 - x; break;                    // row 0 at the top, column 0 at the right
        case 3: sx = W - 1 - x, sy = H - 1 - y; break;    // bottom, right
        case 4: sy = H - 1 - y; break;                    // bottom, left
        case 5: sx = y, sy = x; break;                    // row 0 on the left, column 0 at the top
        case 6: sx = y, sy = H - 1 - x; break;            // right, top
        case 7: sx = W - 1 - y, sy = H - 1 - x; break;    // right, bottom
        case 8: sx = W - 1 - y, sy = x; break;            // left, bottom
      }
      shown.SetPixel(x, y, stored.Pixel(sx, sy));
    }
  }
  return shown;
}

// A photo stored 37 x 23 and tagged with each orientation imports as the untagged file's full
// decode turned by the tag, then nearest-sampled: by every reader, shrinking and enlarging.
TEST(Jpeg, ExifOrientationTurnsThePictureBeforeSampling) {
  const struct {
    const char* name;
    Format format;
  } formats[] = {{"sequential", {}}, {"progressive", {JCS_RGB, JCS_YCbCr, true}}};
  const std::pair<int, int> sizes[] = {{13, 29}, {50, 41}, {1, 1}};
  testing::TempDir dir;
  const std::string path = dir.path() + "photo.jpg";
  for (const auto& f : formats) {
    const Bytes plain = NoisyJpeg(37, 23, f.format);
    const Bitmap stored = DecodeJpeg(plain);
    for (const bool big : {false, true}) {
      for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(std::string(f.name) + (big ? " MM" : " II") + " orientation " + std::to_string(o));
        const Bytes tagged = testing::WithApp1(plain, testing::ExifBlock(o, big));
        const Bitmap shown = Oriented(stored, o);
        EXPECT_EQ(DecodeJpeg(tagged), shown);
        Save(path, tagged);
        for (const auto& [w, h] : sizes) {
          const Bitmap want = Stretched(shown, w, h);
          EXPECT_EQ(DecodeJpegScaled(tagged, w, h), want) << w << " x " << h;
          EXPECT_EQ(LoadJpegFileScaled(path, w, h), want) << w << " x " << h;
        }
      }
    }
  }
}

// A damaged tag, or an APP1 block that is no EXIF, leaves the picture as stored; an XMP block
// before the EXIF one does not hide it.
TEST(Jpeg, OtherOrDamagedApp1BlocksLeaveThePictureAsStored) {
  const Bytes plain = NoisyJpeg(21, 11);
  const Bitmap stored = DecodeJpeg(plain);
  Bytes cutTag = testing::ExifBlock(6);
  cutTag.resize(35);
  Bytes badValue = testing::ExifBlock(6);
  badValue[36] = 0;
  const Bytes xmp = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 'a', 'd', 'o', 'b', 'e', 0};
  for (const Bytes& block : {cutTag, badValue, xmp}) {
    EXPECT_EQ(DecodeJpeg(testing::WithApp1(plain, block)), stored);
    EXPECT_EQ(DecodeJpegScaled(testing::WithApp1(plain, block), 8, 8), Stretched(stored, 8, 8));
  }
  const Bytes both = testing::WithApp1(testing::WithApp1(plain, testing::ExifBlock(8)), xmp);
  EXPECT_EQ(DecodeJpeg(both), Oriented(stored, 8));
}

TEST(Jpeg, MemoryCapIsAQuarterOfTheMachineAtMost256MiB) {
  constexpr std::uint64_t MiB = std::uint64_t(1) << 20, GiB = MiB << 10;
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {
      {0, 256 * MiB},  // unknown
      {128 * MiB, 64 * MiB},  // the floor
      {512 * MiB, 128 * MiB},
      {1 * GiB, 256 * MiB},
      {64 * GiB, 256 * MiB},  // the ceiling, whatever the machine
      {~std::uint64_t(0), 256 * MiB},
  };
  for (const auto& [physical, cap] : cases) EXPECT_EQ(JpegMemoryCapFor(physical), cap) << physical;
}

// A 50-megapixel progressive photo with full chroma would need 287 MiB of coefficients: refused
// at the header, before any of it is allocated, on any machine. Its usual 4:2:0 form needs 150 MB
// and imports (below).
TEST(Jpeg, APictureBeyondTheBudgetIsRefusedSayingWhatItNeeds) {
  const Bytes claim = WithSize(NoisyJpeg(16, 16, {JCS_RGB, JCS_YCbCr, true, true, 0, false, true}), 8660, 5774);
  const std::string expected = "Картинка JPEG 8660 x 5774 точек слишком велика: для её чтения нужно 287 МБ памяти, "
                               "а допустимо не больше " + std::to_string(JpegMemoryCap() >> 20) + " МБ";
  EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(claim, 176, 200); }), expected);
}

// Made flat in large tiles so the compressor is quick and the sampled pixels can be checked
// against what went in.
TEST(Jpeg, FiftyMegapixelProgressiveImportsWithinTheBudget) {
  constexpr int w = 8660, h = 5774, tile = 512;
  if (JpegMemoryCap() < (std::uint64_t(160) << 20)) {
    GTEST_SKIP() << "this machine's memory allows the decoder only " << (JpegMemoryCap() >> 20) << " MiB";
  }
  const auto colour = [](int x, int y) {
    const int t = x / tile * 7 + y / tile * 3;
    return Rgb{std::uint8_t(t * 37 % 256), std::uint8_t(t * 91 % 256), std::uint8_t(255 - t * 53 % 256)};
  };
  Bytes jpeg;
  {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 20, TRUE);
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    Bytes row(std::size_t(w) * 3);
    while (c.next_scanline < c.image_height) {
      const int y = int(c.next_scanline);
      if (y % tile == 0) {
        for (int x = 0; x < w; ++x) {
          const Rgb p = colour(x, y);
          row[3 * x] = p.r, row[3 * x + 1] = p.g, row[3 * x + 2] = p.b;
        }
      }
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    jpeg.assign(buffer, buffer + size);
    std::free(buffer);
  }
  const Bitmap b = DecodeJpegScaled(jpeg, 176, 200);
  ASSERT_EQ(b.Width(), 176);
  ASSERT_EQ(b.Height(), 200);
  int checked = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 176; ++x) {
      const int sx = NearestSource(x, 176, w), sy = NearestSource(y, 200, h);
      if (sx % tile < 16 || sx % tile >= tile - 16 || sy % tile < 16 || sy % tile >= tile - 16) continue;
      const Rgb want = colour(sx, sy), got = b.Pixel(x, y);
      ASSERT_NEAR(got.r, want.r, 8) << x << ", " << y;
      ASSERT_NEAR(got.g, want.g, 8) << x << ", " << y;
      ASSERT_NEAR(got.b, want.b, 8) << x << ", " << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 176 * 200 / 2);
}

#if !defined(__SANITIZE_ADDRESS__)
// In a death-test child: lets the address space grow by no more than 64 MiB from here; exits 2
// when the limit cannot be set.
void LimitAddressSpaceGrowth() {
  long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
  const rlimit r{limit, limit};
  if (pages == 0 || setrlimit(RLIMIT_AS, &r) != 0) std::_Exit(2);
}

// Runs in a death-test child: exits 0 when the scaled decode fails with the expected message while
// the address space may grow by no more than 64 MiB (running out there is another message).
[[noreturn]] void DecodeUnderMemoryLimit(const Bytes& jpeg, const std::string& expected) {
  LimitAddressSpaceGrowth();
  try {
    DecodeJpegScaled(jpeg, 16, 16);
  } catch (const Error& e) {
    std::_Exit(e.what() == expected ? 0 : 3);
  }
  std::_Exit(1);
}
#endif

#if !defined(__SANITIZE_ADDRESS__)
// 110 MB of APP1 blocks before the picture: the one that turns it is found, and what the others
// hold is read and let go, not kept (the whole run may grow by 64 MiB beyond the file).
[[noreturn]] void DecodeManyBlocksUnderMemoryLimit(const Bytes& jpeg, const Bitmap& expected) {
  LimitAddressSpaceGrowth();
  try {
    std::_Exit(DecodeJpegScaled(jpeg, 8, 8) == expected ? 0 : 4);
  } catch (const Error&) {
    std::_Exit(3);
  } catch (const std::bad_alloc&) {
    std::_Exit(5);
  }
}
#endif

TEST(Jpeg, ManyExifBlocksAreReadWithinTheirBounds) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit breaks the sanitizer's shadow memory";
#else
  const Bytes plain = NoisyJpeg(21, 11);
  Bytes filler = testing::ExifBlock(1);
  filler.resize(65533, 0);
  Bytes jpeg = testing::WithApp1(plain, testing::ExifBlock(6));
  Bytes blocks;
  for (int i = 0; i < 1700; ++i) {
    blocks.insert(blocks.end(), {0xFF, 0xE1, 0xFF, 0xFF});
    blocks.insert(blocks.end(), filler.begin(), filler.end());
  }
  jpeg.insert(jpeg.begin() + 2, blocks.begin(), blocks.end());  // right after the start marker
  const Bitmap expected = Stretched(Oriented(DecodeJpeg(plain), 6), 8, 8);
  EXPECT_EXIT(DecodeManyBlocksUnderMemoryLimit(jpeg, expected), ::testing::ExitedWithCode(0), "");
#endif
}

// A few bytes that claim a 60000 x 60000 picture.
Bytes HugeHeader(bool progressive) {
  return WithSize(NoisyJpeg(16, 16, {JCS_RGB, JCS_YCbCr, progressive}), 60000, 60000);
}

// The full decode refuses the size; the scaled one finds the data missing (sequential) or
// refuses the whole-image buffer (progressive).
TEST(Jpeg, HugeHeaderFailsCleanly) {
  const Bytes sequential = HugeHeader(false), progressive = HugeHeader(true);
  const std::string tooLarge = "Картинка JPEG слишком велика: 60000 x 60000 точек";
  const std::string tooMuchMemory = "Картинка JPEG 60000 x 60000 точек слишком велика: для её чтения нужно 10301 МБ памяти, а допустимо не больше 256 МБ";
  EXPECT_EQ(ErrorOf([&] { DecodeJpeg(sequential); }), tooLarge);
  EXPECT_EQ(ErrorOf([&] { DecodeJpeg(progressive); }), tooLarge);
  EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(sequential, 16, 16); }), "Файл JPEG обрезан: картинка в нём не вся");
  EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(progressive, 16, 16); }), tooMuchMemory);
  testing::TempDir dir;
  Save(dir.path() + "huge.jpg", progressive);
  EXPECT_EQ(ErrorOf([&] { LoadJpegFileScaled(dir.path() + "huge.jpg", 16, 16); }), tooMuchMemory);
}

TEST(Jpeg, HugeHeaderNeverAllocatesThePicture) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit breaks the sanitizer's shadow memory";
#else
  EXPECT_EXIT(DecodeUnderMemoryLimit(HugeHeader(false), "Файл JPEG обрезан: картинка в нём не вся"),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(DecodeUnderMemoryLimit(HugeHeader(true), "Картинка JPEG 60000 x 60000 точек слишком велика: для её чтения нужно 10301 МБ памяти, а допустимо не больше 256 МБ"),
              ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace tw
