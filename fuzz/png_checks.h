#pragma once
// What fuzz_png_roundtrip asks of one input, shared with the GoogleTest that replays its committed
// inputs (export/fuzz_inputs_test.cpp): a bitmap made from the input is encoded as the sheet's
// PNG, read back by the small reader below (which accepts only the one form the writer promises)
// and compared pixel by pixel.
//
// Input: bytes 0-1 the width, 2-3 the height (each taken into 1..300), byte 4 bit 0 set to stir
// the pixels with noise (so the stream does not compress and spans several IDAT chunks), the rest
// the pixels, repeated as needed.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "export/sheet_png_writer.h"
#include "raster/bitmap.h"

namespace tw::fuzzing {

namespace png_check {

constexpr int kMaxSide = 300;
constexpr std::size_t kIdatSize = 65535;

inline std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

inline Bitmap FromInput(std::span<const std::uint8_t> in) {
  auto byte = [&](std::size_t i) { return i < in.size() ? in[i] : std::uint8_t(0); };
  const int w = 1 + (byte(0) | byte(1) << 8) % kMaxSide;
  const int h = 1 + (byte(2) | byte(3) << 8) % kMaxSide;
  const bool noise = byte(4) & 1;
  const std::span<const std::uint8_t> pixels = in.size() > 5 ? in.subspan(5) : std::span<const std::uint8_t>();
  Bitmap b(w, h);
  std::uint32_t state = 0x9E3779B9u;
  std::size_t at = 0;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.Row(y);
    for (int i = 0; i < w * 3; ++i, ++at) {
      std::uint8_t v = pixels.empty() ? 0 : pixels[at % pixels.size()];
      if (noise) {
        state = state * 1664525u + 1013904223u;
        v ^= std::uint8_t(state >> 24);
      }
      row[i] = v;
    }
  }
  return b;
}

struct Chunk {
  std::uint32_t length;
  char type[5];
  const std::uint8_t* data;
};

// The chunks in file order, every length and CRC checked; nothing when one is wrong.
inline std::optional<std::vector<Chunk>> Chunks(const std::vector<std::uint8_t>& png) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return std::nullopt;
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  while (at < png.size()) {
    if (png.size() - at < 12) return std::nullopt;
    Chunk c{};
    c.length = U32(&png[at]);
    if (c.length > 0x7FFFFFFFu || png.size() - at - 12 < c.length) return std::nullopt;
    std::memcpy(c.type, &png[at + 4], 4);
    c.data = &png[at + 8];
    const uLong crc = crc32(0, &png[at + 4], uInt(c.length + 4));
    if (U32(&png[at + 8 + c.length]) != std::uint32_t(crc)) return std::nullopt;
    chunks.push_back(c);
    at += 12 + c.length;
  }
  return chunks;
}

// The pixels of a PNG in the one form the writer promises; nothing for anything else.
inline std::optional<Bitmap> ReadStrict(const std::vector<std::uint8_t>& png) {
  const auto found = Chunks(png);
  if (!found) return std::nullopt;
  const std::vector<Chunk>& chunks = *found;
  // IHDR, at least one IDAT, IEND, nothing else.
  if (chunks.size() < 3) return std::nullopt;
  const Chunk& ihdr = chunks.front();
  if (std::strcmp(ihdr.type, "IHDR") != 0 || ihdr.length != 13) return std::nullopt;
  if (std::strcmp(chunks.back().type, "IEND") != 0 || chunks.back().length != 0) return std::nullopt;
  const std::uint32_t w = U32(ihdr.data), h = U32(ihdr.data + 4);
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
  static const std::uint8_t kForm[5] = {8, 2, 0, 0, 0};  // 8-bit RGB, deflate, no interlace
  if (std::memcmp(ihdr.data + 8, kForm, 5) != 0) return std::nullopt;

  // Every IDAT but the last is full; the last is not empty.
  std::vector<std::uint8_t> stream;
  for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
    const Chunk& c = chunks[i];
    if (std::strcmp(c.type, "IDAT") != 0) return std::nullopt;
    const bool last = i + 2 == chunks.size();
    if (last ? (c.length == 0 || c.length > kIdatSize) : c.length != kIdatSize) return std::nullopt;
    stream.insert(stream.end(), c.data, c.data + c.length);
  }

  const std::size_t rowBytes = std::size_t(w) * 3;
  std::vector<std::uint8_t> raw((rowBytes + 1) * h + 1);  // one spare byte shows excess data
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = stream.data();
  z.avail_in = uInt(stream.size());
  z.next_out = raw.data();
  z.avail_out = uInt(raw.size());
  const int rc = inflate(&z, Z_FINISH);
  const std::size_t produced = z.total_out;
  const uInt leftIn = z.avail_in;
  inflateEnd(&z);
  if (rc != Z_STREAM_END || leftIn != 0 || produced != raw.size() - 1) return std::nullopt;

  Bitmap b{int(w), int(h)};
  const std::uint8_t* p = raw.data();
  for (int y = 0; y < int(h); ++y) {
    if (*p++ != 1) return std::nullopt;  // Sub on every row
    std::uint8_t* row = b.Row(y);
    for (std::size_t i = 0; i < rowBytes; ++i) {
      row[i] = std::uint8_t(p[i] + (i < 3 ? 0 : row[i - 3]));
    }
    p += rowBytes;
  }
  return b;
}

}  // namespace png_check

inline bool PngRoundTripHolds(std::span<const std::uint8_t> bytes) {
  const Bitmap b = png_check::FromInput(bytes);
  const std::optional<Bitmap> back = png_check::ReadStrict(EncodeSheetPng(b));
  return back && *back == b;
}

}  // namespace tw::fuzzing
