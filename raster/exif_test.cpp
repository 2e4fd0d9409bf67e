#include "raster/exif.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "raster/test_pictures.h"

namespace tw {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ExifBlock;

TEST(Exif, OrientationInEitherByteOrder) {
  for (const bool big : {false, true}) {
    // 1 is also the fallback, so only 2 to 8 prove the tag was read.
    for (int o = 1; o <= 8; ++o) {
      EXPECT_EQ(ExifOrientation(ExifBlock(o, big)), o) << (big ? "MM " : "II ") << o;
    }
  }
}

// Each damage on the way to the tag, in a block that says 6 when whole.
TEST(Exif, DamagedOrMissingTagIsOrientationOne) {
  // Little-endian by default, so a field's first byte is its low one; big-endian, b[36] = 1 turns
  // 6 into 0x0106 = 262, out of range.
  const auto damaged = [](std::function<void(Bytes&)> change, bool big = false) {
    Bytes b = ExifBlock(6, big);
    change(b);
    return b;
  };
  // Offsets count the six header bytes: byte order at 6, entry count at 14, 12-byte entries from
  // 16, so the orientation entry is the second, at 28, its value at 36.
  const struct {
    const char* name;
    Bytes block;
  } cases[] = {
      {"empty", {}},
      {"header only", Bytes{'E', 'x', 'i', 'f', 0, 0}},
      {"not EXIF", damaged([](Bytes& b) { b[5] = 1; })},
      {"XMP", Bytes{'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.'}},
      {"byte order mixed", damaged([](Bytes& b) { b[7] = 'M'; })},
      {"byte order unknown", damaged([](Bytes& b) { b[6] = b[7] = 'X'; })},
      {"not 42", damaged([](Bytes& b) { b[8] = 43; })},
      {"directory past the end", damaged([](Bytes& b) { b[10] = 200; })},
      {"directory offset huge", damaged([](Bytes& b) { b[10] = b[11] = b[12] = b[13] = 0xFF; }, true)},
      {"cut in the entry", damaged([](Bytes& b) { b.resize(34); })},
      {"cut in the value", damaged([](Bytes& b) { b.resize(37); })},
      {"no entries", damaged([](Bytes& b) { b[14] = 0; })},
      {"tag not reached", damaged([](Bytes& b) { b[14] = 1; })},
      {"entries claimed past the end, no tag", damaged([](Bytes& b) { b[14] = 0xFF, b[28] = 0x13; })},
      {"type LONG", damaged([](Bytes& b) { b[30] = 4; })},
      {"two values", damaged([](Bytes& b) { b[32] = 2; })},
      {"value 0", damaged([](Bytes& b) { b[36] = 0; })},
      {"value 9", damaged([](Bytes& b) { b[36] = 9; })},
      {"value 0x0106 big-endian", damaged([](Bytes& b) { b[36] = 1; }, true)},
  };
  for (const auto& c : cases) EXPECT_EQ(ExifOrientation(c.block), 1) << c.name;
}

// PNG's eXIf and WebP's EXIF chunk hold the TIFF data itself, some writers still behind the
// "Exif\0\0" header: both read, in either byte order; damaged, as stored.
TEST(Exif, TiffDataAloneOrBehindItsHeaderGivesTheOrientation) {
  for (const bool big : {false, true}) {
    const Bytes block = testing::ExifBlock(7, big);
    const Bytes tiff(block.begin() + 6, block.end());
    EXPECT_EQ(TiffOrientation(tiff), 7) << big;
    EXPECT_EQ(TiffOrientation(block), 7) << big;
    EXPECT_EQ(TiffOrientation(Bytes(tiff.begin(), tiff.begin() + 20)), 1) << big;  // cut in the entries
    EXPECT_EQ(ExifOrientation(tiff), 1) << big;  // a JPEG block needs its header
  }
  EXPECT_EQ(TiffOrientation({}), 1);
}

}  // namespace
}  // namespace tw
