// Importing a 12-megapixel photo (4032 x 3024, a phone's) as the background picture from each of
// the formats read beside JPEG and BMP, with its peak memory: PNG, GIF and TIFF are sampled a row
// or a band at a time, WebP and HEIC decoded whole.
#include <benchmark/benchmark.h>

#include <webp/encode.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bitmap.h"
#include "raster/picture_file.h"
#include "raster/test_formats.h"

namespace {

// Builds one synthetic photo in memory, writes it to a temporary folder in five formats, and times
// the scaled load of each. The files are made together the first time a benchmark asks for a path,
// and the later ones reuse them. Each benchmark passes its path to a shared routine, which
// measures peak memory in a child process before the timed loop starts.
constexpr int kWidth = 4032;
constexpr int kHeight = 3024;

// Gradients, a ripple and a little noise, as in the JPEG benchmark; levels of 64 for the GIF.
std::vector<std::uint8_t> PhotoLike(bool fewColours) {
  // Four bytes a pixel, 4032 * 3024 * 4 = 48771072 in all; the fixed seed below gives the same
  // noise on each call.
  std::vector<std::uint8_t> rgba(std::size_t(kWidth) * kHeight * 4);
  std::uint32_t seed = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top four bits of the seed give noise of -8..7, and the ripple spans -16..15. At x = 0
      // red can fall to -24, and at the right edge it can reach 254 + 15 + 7 = 276, hence the
      // clamp below.
      const int noise = int(seed >> 28) - 8, ripple = ((x / 7 + y / 11) % 32) - 16;
      int c[3] = {x * 255 / kWidth + ripple + noise, y * 255 / kHeight - ripple + noise, 60 + (x + y) % 96 + noise};
      std::uint8_t* p = &rgba[(std::size_t(y) * kWidth + x) * 4];
      for (int i = 0; i < 3; ++i) {
        const int v = c[i] < 0 ? 0 : c[i] > 255 ? 255 : c[i];
        // Three bits of red, three of green and two of blue leave at most 8 * 8 * 4 = 256 colours,
        // as many as a GIF palette holds.
        p[i] = std::uint8_t(fewColours ? (i == 2 ? (v & 0xC0) : (v & 0xE0)) : v);
      }
      p[3] = 255;
    }
  }
  return rgba;
}

struct Photos {
  tw::testing::TempDir tmp;
  std::string png, webp, heic, gif, tiff;
  Photos() {
    const std::vector<std::uint8_t> photo = PhotoLike(false);
    png = tmp.path() + "photo.png", webp = tmp.path() + "photo.webp", heic = tmp.path() + "photo.heic";
    gif = tmp.path() + "photo.gif", tiff = tmp.path() + "photo.tif";
    tw::testing::PngFormat p;
    p.kind = tw::testing::PngFormat::Rgb;
    tw::fs::WriteFileReplacing(png, tw::testing::EncodeTestPng(kWidth, kHeight, photo, p));
    std::uint8_t* lossy = nullptr;
    const std::size_t size = WebPEncodeRGBA(photo.data(), kWidth, kHeight, kWidth * 4, 85, &lossy);
    tw::fs::WriteFileReplacing(webp, std::vector<std::uint8_t>(lossy, lossy + size));
    // The encoder allocated this buffer, so libwebp's own call releases it, after the vector has
    // copied the bytes.
    WebPFree(lossy);
    tw::testing::HeifFormat h;
    h.lossless = false, h.fast = true;
    tw::fs::WriteFileReplacing(heic, tw::testing::EncodeTestHeic(kWidth, kHeight, photo, h));
    tw::fs::WriteFileReplacing(gif, tw::testing::EncodeTestGif(kWidth, kHeight, PhotoLike(true)));
    tw::testing::TiffFormat t;
    // 3024 rows at 16 a strip make 189 strips.
    t.kind = tw::testing::TiffFormat::Rgb, t.rowsPerStrip = 16;
    tw::fs::WriteFileReplacing(tiff, tw::testing::EncodeTestTiff(kWidth, kHeight, photo, t));
  }
};

const Photos& ThePhotos() {
  // Built on the first call, while a benchmark's arguments are evaluated, so encoding stays out of
  // the timed loop.
  static const Photos photos;
  return photos;
}

void ImportScaled(benchmark::State& state, const std::string& path) {
  tw::bench::ReportPeak(state, tw::bench::PeakMiBInChild([&] {
                          benchmark::DoNotOptimize(tw::LoadPictureScaled(path, 176, 200));
                        }));
  for (auto _ : state) {
    tw::Bitmap b = tw::LoadPictureScaled(path, 176, 200);
    benchmark::DoNotOptimize(b.Row(0));
  }
  state.counters["file_MiB"] = double(std::filesystem::file_size(path)) / (1 << 20);
}

void BM_ImportPng12MP(benchmark::State& state) { ImportScaled(state, ThePhotos().png); }
BENCHMARK(BM_ImportPng12MP)->Unit(benchmark::kMillisecond);

void BM_ImportWebp12MP(benchmark::State& state) { ImportScaled(state, ThePhotos().webp); }
BENCHMARK(BM_ImportWebp12MP)->Unit(benchmark::kMillisecond);

void BM_ImportHeic12MP(benchmark::State& state) { ImportScaled(state, ThePhotos().heic); }
BENCHMARK(BM_ImportHeic12MP)->Unit(benchmark::kMillisecond);

void BM_ImportGif12MP(benchmark::State& state) { ImportScaled(state, ThePhotos().gif); }
BENCHMARK(BM_ImportGif12MP)->Unit(benchmark::kMillisecond);

void BM_ImportTiff12MP(benchmark::State& state) { ImportScaled(state, ThePhotos().tiff); }
BENCHMARK(BM_ImportTiff12MP)->Unit(benchmark::kMillisecond);

}  // namespace
