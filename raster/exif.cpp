#include "raster/exif.h"

#include <algorithm>

#include "platform/error.h"
#include "raster/byte_reader.h"

namespace tw {

namespace {

constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShort = 3;

// TIFF data in either byte order, over the bounded reader.
class TiffReader {
 public:
  TiffReader(ByteReader& r, bool bigEndian) : r_(r), big_(bigEndian) {}
  std::uint16_t U16() {
    const std::uint16_t v = r_.U16();
    return big_ ? std::uint16_t(v >> 8 | v << 8) : v;
  }
  std::uint32_t U32() {
    const std::uint32_t v = r_.U32();
    return big_ ? (v >> 24) | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | (v << 24) : v;
  }

 private:
  ByteReader& r_;
  bool big_;
};

int Orientation(std::span<const std::uint8_t> tiff) {
  ByteReader r(tiff);
  const std::uint8_t a = r.U8(), b = r.U8();
  if (a != b || (a != 'I' && a != 'M')) return 1;
  TiffReader t(r, a == 'M');
  if (t.U16() != 42) return 1;
  r.Seek(t.U32());  // offsets count from the TIFF header
  const unsigned entries = t.U16();
  for (unsigned i = 0; i < entries; ++i) {
    const std::uint16_t tag = t.U16(), type = t.U16();
    const std::uint32_t count = t.U32();
    if (tag != kOrientationTag) {
      r.Skip(4);
      continue;
    }
    if (type != kShort || count != 1) return 1;
    const unsigned value = t.U16();  // a single short sits at the start of the value field
    return value >= 1 && value <= 8 ? int(value) : 1;
  }
  return 1;
}

}  // namespace

int ExifOrientation(std::span<const std::uint8_t> app1) {
  if (app1.size() < sizeof kExifHeader ||
      !std::equal(std::begin(kExifHeader), std::end(kExifHeader), app1.begin())) {
    return 1;
  }
  try {
    return Orientation(app1.subspan(sizeof kExifHeader));
  } catch (const Error&) {
    return 1;  // ran out of the block: a damaged tag is as good as none
  }
}

int TiffOrientation(std::span<const std::uint8_t> tiff) {
  if (tiff.size() >= sizeof kExifHeader && std::equal(std::begin(kExifHeader), std::end(kExifHeader), tiff.begin())) {
    return ExifOrientation(tiff);
  }
  try {
    return Orientation(tiff);
  } catch (const Error&) {
    return 1;
  }
}

}  // namespace tw
