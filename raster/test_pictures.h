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
  unsigned restartRows = 0;  // a restart marker after every this many MCU rows
  bool scanPerComponent = false;  // sequential, one scan for each component in turn
  bool fullChroma = false;        // 4:4:4 rather than the library's 4:2:0
  bool arithmetic = false;        // arithmetic coding rather than Huffman
  int lumaH = 0, lumaV = 0;       // luma's sampling factors over chroma's 1 x 1 (2, 1: 4:2:2); 0: as above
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
  c.restart_in_rows = int(f.restartRows);
  c.arith_code = f.arithmetic;
  if (f.fullChroma || f.lumaH) {
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  }
  if (f.lumaH) c.comp_info[0].h_samp_factor = f.lumaH, c.comp_info[0].v_samp_factor = f.lumaV;
  jpeg_scan_info scans[MAX_COMPONENTS];
  if (f.scanPerComponent) {
    for (int i = 0; i < c.num_components; ++i) scans[i] = jpeg_scan_info{1, {i, 0, 0, 0}, 0, 63, 0, 0};
    c.scan_info = scans;
    c.num_scans = c.num_components;
  }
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

// An EXIF APP1 block (what follows its length field) whose first directory holds a camera make
// and then the Orientation, in the byte order asked for. Offsets inside it: byte order at 6, the
// directory's offset at 10, its entry count at 14, the Orientation entry at 28 (tag, type at 30,
// count at 32, value at 36).
inline std::vector<std::uint8_t> ExifBlock(int orientation, bool bigEndian = false) {
  std::vector<std::uint8_t> b = {'E', 'x', 'i', 'f', 0, 0};
  const auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
      b.push_back(std::uint8_t(v >> shift));
    }
  };
  b.push_back(bigEndian ? 'M' : 'I');
  b.push_back(bigEndian ? 'M' : 'I');
  put(42, 2);
  put(8, 4);  // the directory right after this header
  put(2, 2);
  put(0x010F, 2), put(2, 2), put(4, 4), b.insert(b.end(), {'C', 'a', 'm', 0});  // Make, ASCII
  put(0x0112, 2), put(3, 2), put(1, 4), put(std::uint32_t(orientation), 2), put(0, 2);
  put(0, 4);  // no next directory
  return b;
}

// The JPEG with an APP1 block put right after its start marker, where cameras write it.
inline std::vector<std::uint8_t> WithApp1(std::vector<std::uint8_t> jpeg, const std::vector<std::uint8_t>& block) {
  const std::size_t length = block.size() + 2;
  std::vector<std::uint8_t> segment = {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length)};
  segment.insert(segment.end(), block.begin(), block.end());
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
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
