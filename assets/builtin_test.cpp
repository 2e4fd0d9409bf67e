/*
 * Checks the built-in pictures at three levels: the name tables, the raw BMP bytes and the decoded
 * pixels. One table of expected names and sizes drives the broad checks, and the later tests pin
 * down what single pictures must look like. Where the source folder is given in the environment,
 * the embedded bytes are also compared with the picture files there. The tests share no changing
 * state, so they can run in any order.
 */
#include "assets/builtin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/fs.h"

namespace tw {
namespace {

// One row of the table below: a resource name and the size in pixels its picture must decode to.
struct Expected {
  std::string_view name;
  int width;
  int height;
};

// Sizes the player's layout depends on.
constexpr Expected kPictures[] = {
    {"BackBlue", 10, 9},      {"Backred", 10, 9},        {"Column", 65, 8},
    {"ForwardBlue", 10, 9},   {"ForwardRed", 10, 9},     {"PauseBlue", 10, 9},
    {"PauseRed", 10, 9},      {"PlayBlue", 10, 9},       {"PlayPauseBlue", 10, 9},
    {"PlayPauseRed", 10, 9},  {"PlayRed", 10, 9},        {"Shuffle", 30, 11},
    {"Repeat", 30, 11},       {"PreviousSong", 12, 7},   {"NextSong", 12, 7},
    {"StopBlue", 10, 9},      {"StopRed", 10, 9},        {"Buttonall", 28, 28},
    {"Button1", 28, 28},      {"Button2", 28, 28},       {"Button3", 28, 28},
    {"Button4", 28, 28},      {"Picture", 176, 200},
};

// Size of the plain 24-bit file: 54-byte header, rows padded to four bytes.
std::size_t PlainBmpSize(int w, int h) { return 54 + std::size_t((w * 3 + 3) / 4 * 4) * h; }

// Reads four bytes, lowest first: 54, 0, 0, 0 gives 54. The top byte is made unsigned before its
// shift, since a value of 128 or more would not fit a signed int. The caller must make sure that
// at + 3 is inside the span.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  return out;
}
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  return out;
}

TEST(BuiltinPictures, TableMatchesTheDeclaredNames) {
  // The loop indexes both tables with one counter, so a difference in length has to end the test
  // here.
  ASSERT_EQ(std::size(kPictures), AssetResourceNames.size());
  for (std::size_t i = 0; i < AssetResourceNames.size(); ++i) {
    EXPECT_EQ(kPictures[i].name, AssetResourceNames[i]);
    EXPECT_EQ(std::string(AssetResourceNames[i]) + ".bmp", AssetFileNames[i]);
  }
}

TEST(BuiltinPictures, EveryOneLoadsInAnyCaseWithItsSizeFormAndKey) {
  for (const Expected& e : kPictures) {
    SCOPED_TRACE(std::string(e.name));
    const std::span<const std::uint8_t> bytes = BuiltinBmpData(e.name);
    // For a 10 x 9 icon a row of 30 bytes is padded to 32, so the file is 54 + 32 * 9 = 342 bytes.
    // This stops the test on a mismatch, because the header reads below need at least 34 bytes.
    ASSERT_EQ(bytes.size(), PlainBmpSize(e.width, e.height));
    for (const std::string& spelling : {Lower(e.name), Upper(e.name)}) {
      const std::span<const std::uint8_t> other = BuiltinBmpData(spelling);
      // The same address, not just equal content: each spelling must lead to the one embedded
      // array.
      EXPECT_EQ(other.data(), bytes.data()) << spelling;
      EXPECT_EQ(other.size(), bytes.size()) << spelling;
    }
    // The uncompressed 24-bit form, so a person's editor round-trips it unchanged.
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The header fields in turn: file size at 2, start of the pixels at 10, length of the info
    // header at 14, bits per pixel at 28, and compression at 30, where 0 means none.
    EXPECT_EQ(Le32(bytes, 2), bytes.size());
    EXPECT_EQ(Le32(bytes, 10), 54u);
    EXPECT_EQ(Le32(bytes, 14), 40u);
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(Le32(bytes, 30), 0u);

    const Bitmap pic = LoadBuiltinBitmap(Upper(e.name));
    EXPECT_EQ(pic.Width(), e.width);
    EXPECT_EQ(pic.Height(), e.height);
    // The bottom-left pixel is the colour transparent drawing leaves out.
    EXPECT_EQ(pic.Pixel(0, pic.Height() - 1), e.name == "Column" ? kBlack : kWhite);
  }
}

TEST(BuiltinPictures, EmbeddedBytesAreTheCommittedFiles) {
  const char* source = std::getenv("TALIWEN_SOURCE_DIR");
  // The files can only be found through this variable, so without it the test is skipped rather
  // than failed.
  if (source == nullptr) GTEST_SKIP() << "TALIWEN_SOURCE_DIR is not set";
  for (std::size_t i = 0; i < AssetResourceNames.size(); ++i) {
    SCOPED_TRACE(std::string(AssetFileNames[i]));
    const std::vector<std::uint8_t> file =
        fs::ReadFile(std::string(source) + "/assets/pictures/" + std::string(AssetFileNames[i]));
    const std::span<const std::uint8_t> embedded = BuiltinBmpData(AssetResourceNames[i]);
    // Given both ends of both ranges, equal also reports a difference in length, so a cut-off or
    // longer embedded copy fails.
    EXPECT_TRUE(std::equal(file.begin(), file.end(), embedded.begin(), embedded.end()));
  }
}

TEST(BuiltinPictures, UnknownNamesAreRefusedNamingThem) {
  // Near misses of real names: cut short, one letter too long, with the file ending, or with a
  // leading space. A lookup by prefix or with trimming would wrongly accept some of them.
  for (std::string_view name : {"", "Back", "BackBlu", "BackBlueX", "Backred.bmp", "NullPicture",
                                "Button5", " Column"}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(BuiltinBmpData(name).empty());
    try {
      LoadBuiltinBitmap(name);
      // Reached only when the load did not throw; without it a missing error would pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      // The name is searched for together with its quotes, so a message that quotes a longer or
      // shorter name does not match.
      EXPECT_NE(std::string(e.what()).find("\"" + std::string(name) + "\""), std::string::npos)
          << e.what();
    }
  }
}

TEST(BuiltinPictures, ButtonallIsButton1) {
  EXPECT_EQ(LoadBuiltinBitmap("Buttonall"), LoadBuiltinBitmap("Button1"));
  // And not every button is the same picture.
  EXPECT_FALSE(LoadBuiltinBitmap("Button1") == LoadBuiltinBitmap("Button2"));
}

TEST(BuiltinPictures, ColumnIsBlackCrossedByStrokesEveryFivePixels) {
  const Bitmap column = LoadBuiltinBitmap("Column");
  for (int y = 0; y < column.Height(); ++y) {
    for (int x = 0; x < column.Width(); ++x) {
      SCOPED_TRACE("x=" + std::to_string(x) + " y=" + std::to_string(y));
      const Rgb c = column.Pixel(x, y);
      // The light columns are 3 and 4, then 8 and 9, up to 63 and 64: thirteen strokes, two pixels
      // wide, across the 65-pixel width.
      if (x % 5 == 3 || x % 5 == 4) {
        EXPECT_TRUE(c.r >= 200 && c.g >= 200 && c.b >= 200);
      } else {
        EXPECT_EQ(c, kBlack);
      }
    }
  }
}

TEST(BuiltinPictures, PictureIsPlainWhite) {
  const Bitmap picture = LoadBuiltinBitmap("Picture");
  EXPECT_EQ(picture, Bitmap(176, 200, kWhite));
}

TEST(BuiltinPictures, SongArrowsLeaveTheirFirstColumnWhite) {
  for (std::string_view name : {"PreviousSong", "NextSong"}) {
    const Bitmap pic = LoadBuiltinBitmap(name);
    for (int y = 0; y < pic.Height(); ++y) EXPECT_EQ(pic.Pixel(0, y), kWhite) << name << " y=" << y;
  }
}

TEST(BuiltinPictures, ForwardIconsMirrorTheBackOnes) {
  for (auto [back, forward] : {std::pair{"BackBlue", "ForwardBlue"}, {"Backred", "ForwardRed"}}) {
    const Bitmap b = LoadBuiltinBitmap(back);
    const Bitmap f = LoadBuiltinBitmap(forward);
    // Sizes are compared first, since the mirrored copy is built from the back icon's size alone.
    ASSERT_EQ(b.Width(), f.Width());
    ASSERT_EQ(b.Height(), f.Height());
    Bitmap mirrored(b.Width(), b.Height());
    for (int y = 0; y < b.Height(); ++y) {
      // Column x lands in column width - 1 - x: in a 10-pixel icon 0 goes to 9 and 3 goes to 6,
      // while rows stay put.
      for (int x = 0; x < b.Width(); ++x) mirrored.SetPixel(b.Width() - 1 - x, y, b.Pixel(x, y));
    }
    EXPECT_EQ(f, mirrored) << forward;
  }
}

// White is see-through, so a white pixel inside a shape would be a hole: every white pixel of a
// 10x9 icon or a 28x28 button must reach the picture's border through white pixels. (Repeat's
// loop, by contrast, is meant to show the skin inside it.)
TEST(BuiltinPictures, IconsAndButtonsHaveNoSeeThroughHoles) {
  for (const Expected& e : kPictures) {
    // Width alone picks the pictures: 10 for the icons and 28 for the buttons. The others, 12, 30,
    // 65 and 176 wide, are passed over.
    if (e.width != 10 && e.width != 28) continue;
    SCOPED_TRACE(std::string(e.name));
    const Bitmap pic = LoadBuiltinBitmap(e.name);
    const int w = pic.Width();
    const int h = pic.Height();
    std::vector<bool> reached(std::size_t(w) * h, false);
    std::vector<std::pair<int, int>> todo;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Every white border pixel is a starting point, so separate white areas around the shape
        // are all covered.
        if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && pic.Pixel(x, y) == kWhite) {
          reached[std::size_t(y) * w + x] = true;
          todo.emplace_back(x, y);
        }
      }
    }
    while (!todo.empty()) {
      auto [x, y] = todo.back();
      todo.pop_back();
      // Only side neighbours count. A white pixel that touches the outer white just at a corner is
      // therefore still a hole.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        // Contains must come first: a neighbour beyond the edge has no index of its own in
        // reached.
        if (!pic.Contains(nx, ny) || reached[std::size_t(ny) * w + nx]) continue;
        if (pic.Pixel(nx, ny) != kWhite) continue;
        // Marked when queued, not when taken out, so no pixel is queued twice and the loop ends.
        reached[std::size_t(ny) * w + nx] = true;
        todo.emplace_back(nx, ny);
      }
    }
    int holes = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (pic.Pixel(x, y) == kWhite && !reached[std::size_t(y) * w + x]) ++holes;
      }
    }
    EXPECT_EQ(holes, 0);
  }
}

}  // namespace
}  // namespace tw
