/*
 * Checks the encoder from two sides: libpng must decode the exact pixels, and the file's bytes
 * must follow one fixed layout. For the layout, Chunks splits the file, the IDAT pieces are joined
 * again, and the stream is compared both with the bitmap after unfiltering and with what zlib
 * makes of SubRows, a second, separate filter. The sheets come from a seeded generator, so every
 * run tests the same pictures.
 */
#include "export/sheet_png_writer.h"

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/error.h"
#include "platform/fs.h"
#include "platform/test_support.h"

namespace tw {
namespace {

// Half the pixels tell their own position (red = x, green = y), the rest are noise, so a row or
// column mix-up shows and the stream outgrows one IDAT chunk.
Bitmap Sheet(int w = 176, int h = 229) {
  Bitmap b(w, h);
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto n = std::uint8_t(rng());
      // At the default size half the pixels carry one noise byte and half carry three: 20,152
      // times 4 is 80,608 bytes that hardly compress, more than one chunk's 65,535.
      if ((x + y) % 2 == 0) {
        b.SetPixel(x, y, Rgb{std::uint8_t(x), std::uint8_t(y), n});
      } else {
        // Braces evaluate left to right, so the order of the random draws is fixed.
        b.SetPixel(x, y, Rgb{n, std::uint8_t(rng()), std::uint8_t(rng())});
      }
    }
  }
  return b;
}

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Splits the file after the signature, checking each chunk's CRC on the way.
std::vector<Chunk> Chunks(const std::vector<std::uint8_t>& png) {
  std::vector<Chunk> out;
  std::size_t at = 8;
  while (at < png.size()) {
    EXPECT_LE(at + 12, png.size());
    // EXPECT only records the failure, so the break is what keeps the reads inside the file. The
    // 12 bytes are length, type and CRC.
    if (at + 12 > png.size()) break;
    const std::uint32_t len = U32(&png[at]);
    EXPECT_LE(at + 12 + len, png.size());
    if (at + 12 + len > png.size()) break;
    const std::uint8_t* type = &png[at + 4];
    EXPECT_EQ(U32(type + 4 + len), std::uint32_t(crc32(0, type, len + 4)))
        << "chunk " << out.size();
    out.push_back({std::string(type, type + 4), {type + 4, type + 4 + len}});
    at += 12 + len;
  }
  return out;
}

// The rows as the encoder must filter them: type 1, each byte less the one three to its left.
std::vector<std::uint8_t> SubRows(const Bitmap& b) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < b.Height(); ++y) {
    out.push_back(1);
    const std::uint8_t* r = b.Row(y);
    for (int i = 0; i < b.Width() * 3; ++i) out.push_back(std::uint8_t(i < 3 ? r[i] : r[i] - r[i - 3]));
  }
  return out;
}

TEST(SheetPng, LibpngDecodesTheExactPixels) {
  // A sheet one pixel wide has no left neighbour anywhere, so its rows are stored unchanged behind
  // the filter byte.
  for (const Bitmap& sheet : {Sheet(), Sheet(1, 1), Sheet(3, 1), Sheet(1, 5)}) {
    const auto png = EncodeSheetPng(sheet);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
    EXPECT_EQ(int(image.width), sheet.Width());
    EXPECT_EQ(int(image.height), sheet.Height());
    // After the begin call, format describes the file itself; the value set next is the layout
    // wanted for the output.
    EXPECT_EQ(image.format, png_uint_32(PNG_FORMAT_RGB));
    image.format = PNG_FORMAT_RGB;
    Bitmap decoded(int(image.width), int(image.height));
    // A stride of 0 means packed rows, so the whole picture is written from Row(0) on.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.Row(0), 0, nullptr)) << image.message;
    EXPECT_EQ(decoded, sheet) << sheet.Width() << " x " << sheet.Height();
  }
}

TEST(SheetPng, FileLayoutIsFixed) {
  const Bitmap sheet = Sheet();
  const auto png = EncodeSheetPng(sheet);
  ASSERT_GE(png.size(), 8u);
  const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);

  const auto chunks = Chunks(png);
  ASSERT_GE(chunks.size(), 4u) << "the noisy sheet needs more than one IDAT";
  EXPECT_EQ(chunks.front().type, "IHDR");
  const std::vector<std::uint8_t> ihdr = {0, 0, 0, 176, 0, 0, 0, 229, 8, 2, 0, 0, 0};
  EXPECT_EQ(chunks.front().data, ihdr);
  EXPECT_EQ(chunks.back().type, "IEND");
  EXPECT_TRUE(chunks.back().data.empty());

  std::vector<std::uint8_t> stream;
  for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].type, "IDAT") << i;
    // Only the last IDAT may be short: with four chunks, i runs over 1 and 2, and just chunk 1
    // must be full.
    if (i + 2 < chunks.size()) {
      EXPECT_EQ(chunks[i].data.size(), 65535u) << i;
    }
    stream.insert(stream.end(), chunks[i].data.begin(), chunks[i].data.end());
  }
  EXPECT_GT(chunks[chunks.size() - 2].data.size(), 0u);
  EXPECT_LE(chunks[chunks.size() - 2].data.size(), 65535u);

  // The stream unfilters to the pixels, row by row.
  const std::size_t rowBytes = 176 * 3;
  // One spare byte lets a stream that is one byte too long show up in the size check.
  std::vector<std::uint8_t> raw((rowBytes + 1) * 229 + 1);
  uLongf rawSize = uLongf(raw.size());
  ASSERT_EQ(uncompress(raw.data(), &rawSize, stream.data(), uLong(stream.size())), Z_OK);
  ASSERT_EQ(rawSize, (rowBytes + 1) * 229);
  for (int y = 0; y < 229; ++y) {
    const std::uint8_t* row = &raw[y * (rowBytes + 1)];
    ASSERT_EQ(row[0], 1) << "row " << y;
    std::vector<std::uint8_t> pixels(row + 1, row + 1 + rowBytes);
    // Runs left to right because pixels[i - 3] must already be restored.
    for (std::size_t i = 3; i < rowBytes; ++i) pixels[i] = std::uint8_t(pixels[i] + pixels[i - 3]);
    ASSERT_EQ(0, std::memcmp(pixels.data(), sheet.Row(y), rowBytes)) << "row " << y;
  }

  // Byte for byte what compress2 at level 7 makes of the same rows.
  const auto filtered = SubRows(sheet);
  std::vector<std::uint8_t> expected(compressBound(uLong(filtered.size())));
  // compress2 takes the capacity in expectedSize and leaves the real length there.
  uLongf expectedSize = uLongf(expected.size());
  ASSERT_EQ(compress2(expected.data(), &expectedSize, filtered.data(), uLong(filtered.size()), 7), Z_OK);
  expected.resize(expectedSize);
  EXPECT_EQ(stream, expected);
}

TEST(SheetPng, EmptyBitmapIsRefused) { EXPECT_THROW(EncodeSheetPng(Bitmap()), Error); }

TEST(SheetPng, WriteReplacesTheFile) {
  testing::TempDir dir;
  const std::string path = dir.path() + "sheet.png";
  fs::WriteFileReplacing(path, std::string("old and longer than nothing"));
  const Bitmap sheet = Sheet(20, 10);
  WriteSheetPng(path, sheet);
  EXPECT_EQ(fs::ReadFile(path), EncodeSheetPng(sheet));
  // The folder does not exist, so the write must throw.
  EXPECT_THROW(WriteSheetPng(dir.path() + "missing/sheet.png", sheet), Error);
}

}  // namespace
}  // namespace tw
