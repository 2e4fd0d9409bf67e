// Importing a 24-megapixel photo (6000 x 4000) as the background picture: the scaled decode of a
// JPEG and of a BMP, and the whole "Загрузить картинку" command, each with its peak memory; and
// the scaled decode of a 45-megapixel progressive photo without chroma subsampling (8256 x 5504),
// which keeps all its coefficients.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <deque>
#include <optional>
#include <string>

#include "bench/bench_support.h"
#include "platform/fs.h"
#include "platform/test_support.h"
#include "raster/bitmap.h"
#include "raster/bmp.h"
#include "raster/picture_file.h"
#include "raster/test_pictures.h"
#include "skin/cmd_import_picture.h"

namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

// Something a photo's entropy coder has to work at: broad gradients, a ripple, hard-edged
// blocks and a little noise, so neither file is a flat run.
tw::Bitmap PhotoLike(int w = kPhotoWidth, int h = kPhotoHeight) {
  tw::Bitmap b(w, h);
  std::uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.Row(y);
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = int(seed >> 28) - 8;
      const int ripple = ((x / 7 + y / 11) % 32) - 16;
      const bool block = ((x / 250) + (y / 190)) % 3 == 0;
      const int r = x * 255 / w + ripple + noise;
      const int g = y * 255 / h - ripple + noise;
      const int bl = block ? 200 + noise : 60 + (x + y) % 96 + noise;
      row[3 * x + 0] = std::uint8_t(r < 0 ? 0 : r > 255 ? 255 : r);
      row[3 * x + 1] = std::uint8_t(g < 0 ? 0 : g > 255 ? 255 : g);
      row[3 * x + 2] = std::uint8_t(bl < 0 ? 0 : bl > 255 ? 255 : bl);
    }
  }
  return b;
}

// Made once per program run, in a temporary folder removed at exit, or in the folder
// $TALIWEN_BENCH_PHOTOS names (kept, so bench/run can time other decoders on the same file).
struct PhotoFolder {
  tw::testing::TempDir tmp;
  std::string dir;
  PhotoFolder() {
    const char* keep = std::getenv("TALIWEN_BENCH_PHOTOS");
    dir = keep && *keep ? tw::fs::WithSlash(keep) : tmp.path();
  }
};

const std::string& PhotoDir() {
  static const PhotoFolder folder;
  return folder.dir;
}

struct Photos {
  std::string jpeg, bmp;
  Photos() : jpeg(PhotoDir() + "photo.jpg"), bmp(PhotoDir() + "photo.bmp") {
    const tw::Bitmap photo = PhotoLike();
    tw::fs::ReplaceFile(jpeg, tw::testing::EncodeTestJpeg(photo, 90), tw::fs::Durability::Scratch);
    tw::SaveBmpFile(bmp, photo);
  }
};

const Photos& ThePhotos() {
  static const Photos photos;
  return photos;
}

// What several cameras and editors write: 8256 x 5504, progressive, 4:4:4, quality 90.
const std::string& TheProgressivePhoto() {
  static const std::string path = [] {
    const std::string p = PhotoDir() + "photo45p.jpg";
    tw::testing::JpegFormat format;
    format.progressive = true;
    format.fullChroma = true;
    const tw::Bitmap photo = PhotoLike(8256, 5504);
    tw::fs::WriteFileReplacing(p, tw::testing::CompressTestJpeg(photo.Width(), photo.Height(), format, photo.Row(0), 90));
    return p;
  }();
  return path;
}

// Always the same file, as a user importing the same photo again.
struct FixedOpen : tw::OpenDialog {
  std::string path;
  explicit FixedOpen(std::string p) : path(std::move(p)) {}
  std::optional<std::string> Execute() override { return path; }
};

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

void BM_ImportJpeg24MP(benchmark::State& state) { ImportScaled(state, ThePhotos().jpeg); }
BENCHMARK(BM_ImportJpeg24MP)->Unit(benchmark::kMillisecond);

void BM_ImportBmp24MP(benchmark::State& state) { ImportScaled(state, ThePhotos().bmp); }
BENCHMARK(BM_ImportBmp24MP)->Unit(benchmark::kMillisecond);

void BM_ImportJpeg45MPProgressive444(benchmark::State& state) { ImportScaled(state, TheProgressivePhoto()); }
BENCHMARK(BM_ImportJpeg45MPProgressive444)->Unit(benchmark::kMillisecond);

void Button2(benchmark::State& state, const std::string& path) {
  tw::bench::Prepared p;
  FixedOpen dialog(path);
  tw::bench::ReportPeak(state, tw::bench::PeakMiBInChild([&] { tw::ImportBackground(p.document, dialog, p.panel); }));
  for (auto _ : state) tw::ImportBackground(p.document, dialog, p.panel);
}

void BM_Button2ClickJpeg24MP(benchmark::State& state) { Button2(state, ThePhotos().jpeg); }
BENCHMARK(BM_Button2ClickJpeg24MP)->Unit(benchmark::kMillisecond);

void BM_Button2ClickBmp24MP(benchmark::State& state) { Button2(state, ThePhotos().bmp); }
BENCHMARK(BM_Button2ClickBmp24MP)->Unit(benchmark::kMillisecond);

}  // namespace
