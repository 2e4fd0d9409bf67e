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
  const struct {
    const char* name;
    Bytes bytes;
    std::string message;
  } cases[] = {
      {"empty", {}, "Empty input file"},
      {"not a JPEG", bmp, "Not a JPEG file: starts with 0x42 0x4d"},
      {"cut in the pixels", half, "JPEG file is truncated"},
      {"cut in the header", headerOnly, "JPEG file is truncated"},
      {"end marker in the pixels", endedEarly, "JPEG file is truncated"},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { DecodeJpeg(c.bytes); }), c.message);
    EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(c.bytes, 64, 64); }), c.message);
    EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(c.bytes, 0, 0); }),
              c.bytes.size() > 20 ? "(no error)" : c.message);  // header alone is enough there
    Save(dir.path() + "bad.jpg", c.bytes);
    EXPECT_EQ(ErrorOf([&] { LoadJpegFileScaled(dir.path() + "bad.jpg", 64, 64); }), c.message);
  }
  const std::string missing = dir.path() + "missing.jpg";
  EXPECT_EQ(ErrorOf([&] { LoadJpegFileScaled(missing, 4, 4); }), OpenError(missing, ENOENT).what());
}

#if !defined(__SANITIZE_ADDRESS__)
// Runs in a death-test child: exits 0 when the scaled decode fails with the expected message while
// the address space may grow by no more than 64 MiB (running out there is another message).
[[noreturn]] void DecodeUnderMemoryLimit(const Bytes& jpeg, const std::string& expected) {
  long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
  const rlimit r{limit, limit};
  if (pages == 0 || setrlimit(RLIMIT_AS, &r) != 0) std::_Exit(2);
  try {
    DecodeJpegScaled(jpeg, 16, 16);
  } catch (const Error& e) {
    std::_Exit(e.what() == expected ? 0 : 3);
  }
  std::_Exit(1);
}
#endif

// A few bytes that claim a 60000 x 60000 picture.
Bytes HugeHeader(bool progressive) {
  return WithSize(NoisyJpeg(16, 16, {JCS_RGB, JCS_YCbCr, progressive}), 60000, 60000);
}

// The full decode refuses the size; the scaled one finds the data missing (sequential) or
// refuses the whole-image buffer (progressive).
TEST(Jpeg, HugeHeaderFailsCleanly) {
  const Bytes sequential = HugeHeader(false), progressive = HugeHeader(true);
  const std::string tooLarge = "JPEG image is too large: 60000 x 60000 pixels";
  const std::string tooMuchMemory = "JPEG image needs too much memory to decode";
  EXPECT_EQ(ErrorOf([&] { DecodeJpeg(sequential); }), tooLarge);
  EXPECT_EQ(ErrorOf([&] { DecodeJpeg(progressive); }), tooLarge);
  EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(sequential, 16, 16); }), "JPEG file is truncated");
  EXPECT_EQ(ErrorOf([&] { DecodeJpegScaled(progressive, 16, 16); }), tooMuchMemory);
  testing::TempDir dir;
  Save(dir.path() + "huge.jpg", progressive);
  EXPECT_EQ(ErrorOf([&] { LoadJpegFileScaled(dir.path() + "huge.jpg", 16, 16); }), tooMuchMemory);
}

TEST(Jpeg, HugeHeaderNeverAllocatesThePicture) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit breaks the sanitizer's shadow memory";
#else
  EXPECT_EXIT(DecodeUnderMemoryLimit(HugeHeader(false), "JPEG file is truncated"),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(DecodeUnderMemoryLimit(HugeHeader(true), "JPEG image needs too much memory to decode"),
              ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
}  // namespace tw
