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
  Format four22, four40, four44, restarts, scanEach;
  four22.lumaH = 2, four22.lumaV = 1;
  four40.lumaH = 1, four40.lumaV = 2;
  four44.fullChroma = true;
  restarts.restartRows = 2;
  scanEach.scanPerComponent = true;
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
      // Sampled rows many blocks apart, in each sampling layout and scan order.
      {301, 517, 7, 9, {}},
      {301, 517, 7, 9, {JCS_RGB, JCS_YCbCr, true}},
      {301, 517, 7, 9, four22},
      {301, 517, 7, 9, four40},
      {301, 517, 7, 9, four44},
      {301, 517, 7, 9, restarts},
      {301, 517, 7, 9, scanEach},
      {301, 517, 7, 9, {JCS_CMYK, JCS_YCCK}},
      {301, 517, 7, 9, {JCS_GRAYSCALE, JCS_GRAYSCALE, true}},
      {301, 517, 5, 2, {}},   // two rows, the second near the bottom
      {40, 517, 3, 131, {}},  // up to every fourth row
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

constexpr std::uint64_t kMiB = std::uint64_t(1) << 20, kGiB = kMiB << 10;

TEST(Jpeg, TheBudgetIsAQuarterOfTheMachineWithinTheAddressSpace) {
  const struct {
    std::uint64_t physical, addressSpaceLeft, budget;
  } cases[] = {
      {0, ~std::uint64_t(0), 256 * kMiB},  // a machine that does not say
      {128 * kMiB, ~std::uint64_t(0), 64 * kMiB},  // the floor
      {1 * kGiB, ~std::uint64_t(0), 256 * kMiB},
      {8 * kGiB, ~std::uint64_t(0), 2 * kGiB},
      {64 * kGiB, ~std::uint64_t(0), 16 * kGiB},  // no ceiling but the machine's
      {8 * kGiB, 3 * kGiB, 1536 * kMiB},  // a 32-bit process: half of what is still free
      {8 * kGiB, 100 * kMiB, 50 * kMiB},  // a process held to little address space, below the floor
      {8 * kGiB, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JpegMemoryBudgetFor(c.physical, c.addressSpaceLeft), c.budget) << c.physical << " " << c.addressSpaceLeft;
  }
}

#if !defined(__SANITIZE_ADDRESS__)
void LimitAddressSpaceGrowth();

// In a death-test child: exits 0 when this process's budget is half the 64 MiB of address space
// it has left, or less.
[[noreturn]] void BudgetUnderAddressSpaceLimit() {
  LimitAddressSpaceGrowth();
  std::_Exit(JpegMemoryBudget() <= 32 * kMiB ? 0 : 1);
}
#endif

// This process's budget: its machine's, and held to its address space when a limit is set.
TEST(Jpeg, TheProcessKeepsToItsMachineAndAddressSpace) {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  ASSERT_GT(pages, 0);
  rlimit r{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &r), 0);
  if (r.rlim_cur == RLIM_INFINITY) {
    EXPECT_EQ(JpegMemoryBudget(), JpegMemoryBudgetFor(std::uint64_t(pages) * std::uint64_t(pageSize)));
  }
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit breaks the sanitizer's shadow memory";
#else
  EXPECT_EXIT(BudgetUnderAddressSpaceLimit(), ::testing::ExitedWithCode(0), "");
#endif
}

// The colour of the tile a pixel lies in, 512 pixels a side.
constexpr int kTile = 512;
Rgb TileColour(int x, int y) {
  const int t = x / kTile * 7 + y / kTile * 3;
  return Rgb{std::uint8_t(t * 37 % 256), std::uint8_t(t * 91 % 256), std::uint8_t(255 - t * 53 % 256)};
}

// A progressive photo of flat tiles, w x h, in 4:4:4 or the usual 4:2:0, written by libjpeg from
// its coefficients: the DC term of each block alone, at quantiser 1. Libjpeg's own progression
// (successive approximation, the DC scans carrying two bits and more a block), its own Huffman
// tables; a 100-megapixel file takes a second to make and under 2 MB.
Bytes FlatTileProgressive(int w, int h, bool fullChroma) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  if (fullChroma) {
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  }
  jpeg_simple_progression(&c);
  const int maxH = c.comp_info[0].h_samp_factor, maxV = c.comp_info[0].v_samp_factor;
  jvirt_barray_ptr arrays[3];
  JDIMENSION widthInBlocks[3], heightInBlocks[3];
  for (int i = 0; i < 3; ++i) {
    const jpeg_component_info& comp = c.comp_info[i];
    // As the library counts them, rounded up to whole sampling units as it reads them.
    const auto blocks = [](int pixels, int samp, int maxSamp) {
      const int n = (pixels * samp + maxSamp * DCTSIZE - 1) / (maxSamp * DCTSIZE);
      return JDIMENSION((n + samp - 1) / samp * samp);
    };
    widthInBlocks[i] = blocks(w, comp.h_samp_factor, maxH);
    heightInBlocks[i] = blocks(h, comp.v_samp_factor, maxV);
    arrays[i] = c.mem->request_virt_barray(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE, TRUE, widthInBlocks[i],
                                           heightInBlocks[i], JDIMENSION(comp.v_samp_factor));
  }
  jpeg_write_coefficients(&c, arrays);
  for (int i = 0; i < 3; ++i) {
    const jpeg_component_info& comp = c.comp_info[i];
    const int blockW = DCTSIZE * maxH / comp.h_samp_factor, blockH = DCTSIZE * maxV / comp.v_samp_factor;
    for (JDIMENSION by = 0; by < heightInBlocks[i]; ++by) {
      JBLOCKARRAY row = c.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&c), arrays[i], by, 1, TRUE);
      for (JDIMENSION bx = 0; bx < widthInBlocks[i]; ++bx) {
        const Rgb p = TileColour(int(bx) * blockW, int(by) * blockH);
        const double y = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
        const double v = i == 0 ? y : i == 1 ? 128 + (p.b - y) / 1.772 : 128 + (p.r - y) / 1.402;
        row[0][bx][0] = JCOEF(std::lround(8 * (v - 128)));  // a flat block's DC term at quantiser 1
      }
    }
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Checks the sampled pixels of a w x h photo of tiles scaled to the sheet's picture, away from the
// tiles' edges; returns how many were checked.
int CheckTiles(const Bitmap& b, int w, int h) {
  int checked = 0;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const int sx = NearestSource(x, b.Width(), w), sy = NearestSource(y, b.Height(), h);
      if (sx % kTile < 16 || sx % kTile >= kTile - 16 || sy % kTile < 16 || sy % kTile >= kTile - 16) continue;
      const Rgb want = TileColour(sx, sy), got = b.Pixel(x, y);
      EXPECT_NEAR(got.r, want.r, 3) << x << ", " << y;
      EXPECT_NEAR(got.g, want.g, 3) << x << ", " << y;
      EXPECT_NEAR(got.b, want.b, 3) << x << ", " << y;
      if (::testing::Test::HasFailure()) return checked;
      ++checked;
    }
  }
  return checked;
}

// What cameras and editors write without chroma subsampling, 45 and 100 megapixels progressive,
// needs 260 and 582 MiB of coefficients, which a machine of 8 GB gives; and the usual 4:2:0 form
// of 50 megapixels. Imported as the picture button reads them, one also as its preview.
TEST(Jpeg, CameraPhotosImportOnAMachineOf8GB) {
  const std::uint64_t budget = JpegMemoryBudgetFor(8 * kGiB);
  const struct {
    const char* name;
    int w, h;
    bool fullChroma, preview;  // also through the preview's reader
  } photos[] = {
      {"45 MP, 4:4:4", 8256, 5504, true, true},
      {"100 MP, 4:4:4", 11648, 8736, true, false},
      {"50 MP, 4:2:0", 8660, 5774, false, false},
  };
  testing::TempDir dir;
  for (const auto& p : photos) {
    SCOPED_TRACE(p.name);
    const std::string path = dir.path() + "photo.jpg";
    Save(path, FlatTileProgressive(p.w, p.h, p.fullChroma));
    const Bitmap b = LoadJpegFileScaled(path, 176, 200, budget);
    ASSERT_EQ(b.Width(), 176);
    ASSERT_EQ(b.Height(), 200);
    EXPECT_GT(CheckTiles(b, p.w, p.h), 176 * 200 / 2);
    if (!p.preview) continue;
    const Bitmap preview = LoadJpegFileFitted(path, 300, 300, budget);
    EXPECT_EQ(preview.Width(), 300);
    EXPECT_GT(CheckTiles(preview, p.w, p.h), 300 * 200 / 2);
  }
}

// The 45-megapixel photo on a machine of 1 GB, whose budget is 256 MiB: refused at its header
// saying what it needs; and that much is what it takes.
TEST(Jpeg, APictureBeyondTheBudgetIsRefusedSayingWhatItNeeds) {
  const Bytes jpeg = FlatTileProgressive(8256, 5504, true);
  const std::string message = ErrorOf([&] { DecodeJpegScaled(jpeg, 176, 200, JpegMemoryBudgetFor(1 * kGiB)); });
  const std::string head = "Картинка JPEG 8256 x 5504 точек слишком велика: для её чтения нужно ";
  ASSERT_EQ(message.substr(0, head.size()), head) << message;
  const unsigned long long need = std::stoull(message.substr(head.size()));
  EXPECT_EQ(message, head + std::to_string(need) + " МБ памяти, а допустимо не больше 256 МБ");
  EXPECT_GT(need, 260u);  // the coefficients alone
  EXPECT_LT(need, 270u);
  EXPECT_GT(CheckTiles(DecodeJpegScaled(jpeg, 176, 200, need * kMiB), 8256, 5504), 176 * 200 / 2);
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
[[noreturn]] void DecodeUnderMemoryLimit(const Bytes& jpeg, const std::string& expected, std::uint64_t budget) {
  LimitAddressSpaceGrowth();
  try {
    DecodeJpegScaled(jpeg, 16, 16, budget);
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

// A small progressive file, 16 x 16 pixels of one colour, whose frame header claims w x h.
Bytes ProgressiveClaiming(int w, int h, bool fullChroma = true) {
  Format f{JCS_RGB, JCS_YCbCr, true};
  f.fullChroma = fullChroma;
  return WithSize(Compress(16, 16, f, Bytes(16 * 16 * 3, 90)), w, h);
}

// The same file with comment segments after its start marker, n bytes long in all: as long as a
// whole picture of the size it claims might be.
Bytes PaddedTo(Bytes jpeg, std::size_t n) {
  EXPECT_GE(n, jpeg.size() + 4);
  Bytes comments;
  while (n > jpeg.size() + comments.size()) {
    const std::size_t body = std::min<std::size_t>(n - jpeg.size() - comments.size() - 4, 65533);
    comments.insert(comments.end(), {0xFF, 0xFE, std::uint8_t((body + 2) >> 8), std::uint8_t(body + 2)});
    comments.resize(comments.size() + body, 'x');
  }
  jpeg.insert(jpeg.begin() + 2, comments.begin(), comments.end());
  return jpeg;
}

// 30000 x 30000 without chroma subsampling: 3 x 3750 x 3750 blocks, a bit each.
constexpr std::size_t kBlocksOf30000 = std::size_t(3) * 3750 * 3750;
constexpr std::size_t kBytesFor30000 = (kBlocksOf30000 + 7) / 8;

const char kCut[] = "Файл JPEG обрезан: картинка в нём не вся";

// Too short for the blocks they claim, whatever the machine: no whole picture, refused at the
// header by every reader but the full decode, which refuses the size first.
TEST(Jpeg, AFileTooShortForItsBlocksIsRefusedAtTheHeader) {
  const std::uint64_t bigMachine = JpegMemoryBudgetFor(64 * kGiB);
  const struct {
    const char* name;
    Bytes bytes;
    int w, h;
  } cases[] = {
      {"progressive 4:4:4", ProgressiveClaiming(30000, 30000), 30000, 30000},
      {"progressive 4:2:0", ProgressiveClaiming(60000, 60000, false), 60000, 60000},
      {"sequential", WithSize(NoisyJpeg(16, 16), 60000, 60000), 60000, 60000},
      {"progressive, a byte short of a bit a block", PaddedTo(ProgressiveClaiming(30000, 30000), kBytesFor30000 - 1),
       30000, 30000},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes& bytes = c.bytes;
    EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(bytes, 176, 200, bigMachine); }), kCut);
    Save(dir.path() + "claim.jpg", bytes);
    EXPECT_EQ(ErrorOf([&] { LoadJpegFileScaled(dir.path() + "claim.jpg", 176, 200, bigMachine); }), kCut);
    EXPECT_EQ(ErrorOf([&] { LoadJpegFileFitted(dir.path() + "claim.jpg", 300, 300, bigMachine); }), kCut);
    EXPECT_EQ(ErrorOf([&] { DecodeJpeg(bytes, bigMachine); }),
              "Картинка JPEG слишком велика: " + std::to_string(c.w) + " x " + std::to_string(c.h) + " точек");
  }
  EXPECT_LT(ProgressiveClaiming(30000, 30000).size(), 600u);  // the first case: a few hundred bytes
}

// Long enough to be whole, but beyond a machine of 8 GB: refused at the header naming the amount.
// A sequential file that gives each component a scan of its own keeps the coefficients as a
// progressive one does, and spends two bits a block.
TEST(Jpeg, AFileThatCouldBeWholeButNeedsTooMuchIsRefusedNamingTheAmount) {
  Format scanEach;
  scanEach.scanPerComponent = true;
  scanEach.fullChroma = true;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"progressive", PaddedTo(ProgressiveClaiming(30000, 30000), kBytesFor30000)},
      {"sequential, a scan a component",
       PaddedTo(WithSize(Compress(16, 16, scanEach, Bytes(16 * 16 * 3, 90)), 30000, 30000), 2 * kBytesFor30000)},
  };
  const std::string expected =
      "Картинка JPEG 30000 x 30000 точек слишком велика: для её чтения нужно 5155 МБ памяти, а допустимо не больше 2048 МБ";
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(c.bytes, 176, 200, JpegMemoryBudgetFor(8 * kGiB)); }), expected);
    Save(dir.path() + "claim.jpg", c.bytes);
    EXPECT_EQ(ErrorOf([&] { LoadJpegFileScaled(dir.path() + "claim.jpg", 176, 200, JpegMemoryBudgetFor(8 * kGiB)); }),
              expected);
  }
}

// A 200-megapixel progressive photo without chroma subsampling, the largest a phone writes, fits
// the budget of a machine of 8 GB: what a smaller budget's refusal names for a file that long.
TEST(Jpeg, TwoHundredMegapixelsFitAMachineOf8GB) {
  const std::size_t blocks = std::size_t(3) * 2048 * 1536;
  const Bytes jpeg = PaddedTo(ProgressiveClaiming(16384, 12288), blocks / 8);
  const std::string message = ErrorOf([&] { DecodeJpegScaled(jpeg, 176, 200, 64 * kMiB); });
  const std::string head = "Картинка JPEG 16384 x 12288 точек слишком велика: для её чтения нужно ";
  ASSERT_EQ(message.substr(0, head.size()), head) << message;
  const std::uint64_t need = std::stoull(message.substr(head.size())) * kMiB;
  EXPECT_GE(need, blocks * sizeof(JBLOCK));
  EXPECT_LE(need, JpegMemoryBudgetFor(8 * kGiB));
}

TEST(Jpeg, ClaimsNeverAllocateThePicture) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit breaks the sanitizer's shadow memory";
#else
  const std::uint64_t bigMachine = JpegMemoryBudgetFor(64 * kGiB), machine8GB = JpegMemoryBudgetFor(8 * kGiB);
  EXPECT_EXIT(DecodeUnderMemoryLimit(ProgressiveClaiming(30000, 30000), kCut, bigMachine),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(DecodeUnderMemoryLimit(WithSize(NoisyJpeg(16, 16), 60000, 60000), kCut, bigMachine),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(DecodeUnderMemoryLimit(PaddedTo(ProgressiveClaiming(30000, 30000), kBytesFor30000),
                                     "Картинка JPEG 30000 x 30000 точек слишком велика: для её чтения нужно 5155 МБ "
                                     "памяти, а допустимо не больше 2048 МБ",
                                     machine8GB),
              ::testing::ExitedWithCode(0), "");
#endif
}
}  // namespace
}  // namespace tw
