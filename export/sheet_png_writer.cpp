/*
 * Turns a bitmap into the bytes of a PNG and puts them in place of a file. The rows are filtered
 * first and compressed as one zlib stream; signature, header, the stream cut into chunks, and the
 * end chunk are then appended to one output vector in that order. An empty bitmap is refused with
 * an Error before anything is built.
 */
#include "export/sheet_png_writer.h"
#include "platform/i18n.h"

#include <zlib.h>

#include <algorithm>

#include "platform/error.h"
#include "platform/fs.h"

namespace tw {

namespace {

constexpr std::size_t kIdatSize = 65535;
constexpr int kLevel = 7;

// PNG numbers are big-endian: 176 becomes 00 00 00 B0.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v >> 24));
  out.push_back(std::uint8_t(v >> 16));
  out.push_back(std::uint8_t(v >> 8));
  out.push_back(std::uint8_t(v));
}

// Length, type, data, then the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
              std::size_t size) {
  PutU32(out, std::uint32_t(size));
  // An index, not a pointer, because the inserts below may move the vector's storage.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0, out.data() + typeAt, uInt(size + 4));
  PutU32(out, std::uint32_t(crc));
}

void PutSignature(std::vector<std::uint8_t>& out) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Byte by byte: GCC 12 at -O2 takes an insert into the reserved, empty vector for an overflow.
  for (const std::uint8_t b : kSignature) out.push_back(b);
}

void PutHeader(std::vector<std::uint8_t>& out, const Bitmap& bitmap) {
  std::vector<std::uint8_t> ihdr;
  PutU32(ihdr, std::uint32_t(bitmap.Width()));
  PutU32(ihdr, std::uint32_t(bitmap.Height()));
  // Bit depth 8, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
  const std::uint8_t rest[5] = {8, 2, 0, 0, 0};
  ihdr.insert(ihdr.end(), rest, rest + 5);
  PutChunk(out, "IHDR", ihdr.data(), ihdr.size());
}

// Each row as filter type 1 (Sub): every byte less the byte one pixel to its left.
std::vector<std::uint8_t> SubFilteredRows(const Bitmap& bitmap) {
  const std::size_t rowBytes = std::size_t(bitmap.Width()) * 3;
  std::vector<std::uint8_t> out((rowBytes + 1) * bitmap.Height());
  std::uint8_t* p = out.data();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.Row(y);
    *p++ = 1;
    // The difference wraps modulo 256: 10 after 250 is stored as 16, and a decoder gets 10 back
    // from 16 + 250. The first pixel of a row has no left neighbour and is stored as it is.
    for (std::size_t i = 0; i < rowBytes; ++i) {
      *p++ = std::uint8_t(i < 3 ? row[i] : row[i] - row[i - 3]);
    }
  }
  return out;
}

// The same stream compress2(..., 7) makes: window 15, memLevel 8, default strategy.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  z_stream z{};
  if (deflateInit2(&z, kLevel, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw Error(Tr("tw", "Не удалось сжать картинку для PNG"));
  }
  // deflateBound leaves room for the whole result, so a single deflate call with Z_FINISH must
  // reach Z_STREAM_END; any other code is a failure.
  std::vector<std::uint8_t> out(deflateBound(&z, uLong(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = uInt(data.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const int rc = deflate(&z, Z_FINISH);
  const std::size_t produced = z.total_out;
  // Ended before the code is tested, so the throw does not leak zlib's state.
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw Error(Tr("tw", "Не удалось сжать картинку для PNG"));
  out.resize(produced);
  return out;
}

void PutData(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& stream) {
  for (std::size_t at = 0; at < stream.size(); at += kIdatSize) {
    PutChunk(out, "IDAT", stream.data() + at, std::min(kIdatSize, stream.size() - at));
  }
}

void PutEnd(std::vector<std::uint8_t>& out) { PutChunk(out, "IEND", nullptr, 0); }

}  // namespace

std::vector<std::uint8_t> EncodeSheetPng(const Bitmap& bitmap) {
  if (bitmap.Empty()) throw Error(kInvalidBitmap);
  const std::vector<std::uint8_t> stream = Deflate(SubFilteredRows(bitmap));
  std::vector<std::uint8_t> out;
  // Each chunk adds 12 bytes. The 64 covers the signature (8), IHDR (25), IEND (12) and a last
  // partial IDAT (12), 57 in all.
  out.reserve(stream.size() + stream.size() / kIdatSize * 12 + 64);
  PutSignature(out);
  PutHeader(out, bitmap);
  PutData(out, stream);
  PutEnd(out);
  return out;
}

void WriteSheetPng(const std::string& path, const Bitmap& bitmap) {
  // The picture is encoded before ReplaceFile is entered, so an encoding error leaves the old file
  // alone.
  fs::ReplaceFile(path, EncodeSheetPng(bitmap), fs::Durability::Scratch);
}

}  // namespace tw
