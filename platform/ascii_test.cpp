#include "platform/ascii.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// Only the 26 ASCII capitals fold: the bytes of Cyrillic in code page 1251 or in UTF-8, and
// everything else, stay as they are.
TEST(AsciiLower, FoldsTheLatinCapitalsOnly) {
  EXPECT_EQ(AsciiLower("AZaz@[`{09 Skin.BMP"), "azaz@[`{09 skin.bmp");
  EXPECT_EQ(AsciiLower("\xC0\xDF\xD0\x90\xC4\xB0"), "\xC0\xDF\xD0\x90\xC4\xB0");
  EXPECT_TRUE(EqualIgnoringAsciiCase("Shuffle.bmp", "SHUFFLE.BMP"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("Shuffle.bmp", "Shuffle.bm"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("[", "{"));  // 0x5B and 0x7B differ by 32 too
  EXPECT_FALSE(EqualIgnoringAsciiCase("\xC0", "\xE0"));  // А and а of code page 1251
}

}  // namespace
}  // namespace tw
