#pragma once
// For tests: picture files made in memory, JPEG through libjpeg's own compressor.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "raster/bitmap.h"

namespace tw::testing {

// Pixel (x, y) tells its place: red x, green y (low bytes), blue the high bits of both.
inline Bitmap PositionCoded(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.SetPixel(x, y, Rgb{std::uint8_t(x), std::uint8_t(y), std::uint8_t((x >> 8) | ((y >> 8) << 4))});
    }
  }
  return b;
}

struct JpegFormat {
  J_COLOR_SPACE input = JCS_RGB;     // what the samples are
  J_COLOR_SPACE stored = JCS_YCbCr;  // what the file holds
  bool progressive = false;
  bool adobe = true;  // the compressor writes the Adobe marker for RGB, CMYK and YCCK
};

inline int JpegComponents(J_COLOR_SPACE input) { return input == JCS_GRAYSCALE ? 1 : input == JCS_CMYK ? 4 : 3; }

// A JPEG made by libjpeg's own compressor from interleaved samples.
inline std::vector<std::uint8_t> CompressTestJpeg(int w, int h, const JpegFormat& f, const std::uint8_t* samples,
                                                  int quality) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = JpegComponents(f.input);
  c.in_color_space = f.input;
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, f.stored);
  c.write_Adobe_marker = f.adobe;
  jpeg_set_quality(&c, quality, TRUE);
  if (f.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  const std::size_t stride = std::size_t(w) * c.input_components;
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(&samples[c.next_scanline * stride]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

inline std::vector<std::uint8_t> EncodeTestJpeg(const Bitmap& b, int quality = 90) {
  return CompressTestJpeg(b.Width(), b.Height(), JpegFormat{}, b.Row(0), quality);
}

// The same file claiming another size in its frame header.
inline std::vector<std::uint8_t> WithJpegSize(std::vector<std::uint8_t> jpeg, int w, int h) {
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = std::uint8_t(h >> 8), jpeg[i + 6] = std::uint8_t(h);
      jpeg[i + 7] = std::uint8_t(w >> 8), jpeg[i + 8] = std::uint8_t(w);
      break;
    }
  }
  return jpeg;
}

// A 24-bit BMP header announcing w x h, followed by only `dataBytes` bytes of pixels.
inline std::vector<std::uint8_t> BmpClaiming(int w, int h, std::size_t dataBytes) {
  std::vector<std::uint8_t> f(54 + dataBytes, 0x40);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = std::uint8_t(v >> (8 * i));
  };
  const std::uint32_t stride = (std::uint32_t(w) * 3 + 3) & ~3u;
  f[0] = 'B', f[1] = 'M';
  put32(2, std::uint32_t(54 + std::uint64_t(stride) * std::uint32_t(h)));
  put32(6, 0);
  put32(10, 54);
  put32(14, 40);
  put32(18, std::uint32_t(w));
  put32(22, std::uint32_t(h));
  f[26] = 1, f[27] = 0;    // planes
  f[28] = 24, f[29] = 0;   // bits per pixel
  put32(30, 0);            // no compression
  put32(34, stride * std::uint32_t(h));
  put32(38, 2835), put32(42, 2835), put32(46, 0), put32(50, 0);
  return f;
}

}  // namespace tw::testing
