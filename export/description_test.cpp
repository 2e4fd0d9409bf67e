/*
 * Checks the description against a full stock listing, against hand-set positions and colours, and
 * on disk, where a rewrite has to replace the old content. The expected numbers follow from the
 * offsets in SkinDescriptionLines, so an offset changed there has to be changed here too.
 */
#include "export/description.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "skin/test_fixture.h"

namespace tw {
namespace {

const char kDefault[] =
    "buttonright: 140 13 175 91\r\n"
    "buttonleft: 0 13 35 91\r\n"
    "buttonstate: 0 0 23 18\r\n"
    "buttonhighlight: 0 0 36 50\r\n"
    "time: 44 81 117 89\r\n"
    "trackname: 10 112 160 124\r\n"
    "info: 1 131 174 142\r\n"
    "trackbar: 51 82 115 89\r\n"
    "size: 14\r\n"
    "listup: 82 33 94 39\r\n"
    "listdown: 82 71 94 77\r\n"
    "playlist: 57 41 119 69\r\n"
    "shuffle: 4 92 34 102\r\n"
    "repeat: 141 92 170 102\r\n"
    "staterect: 140 29 163 47\r\n"
    "seekright: 140 41 176 91\r\n"
    "highlightright: 140 13 176 79\r\n"
    "seekleft: 1 40 40 91\r\n"
    "tracknamecolour: 0 0 0\r\n"
    "tracktimecolour: 0 0 0\r\n"
    "tracknamefont: 3\r\n"
    "tracktimefont: 19\r\n";

std::string Read(const std::string& path) {
  const auto bytes = fs::ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(SkinDescription, DefaultStateIsTheStockFile) {
  testing::DocumentFixture fx;
  const std::string path = fx.dir.path() + "siemens_iw.txt";
  WriteSkinDescription(fx.document.state, path);
  EXPECT_EQ(Read(path), kDefault);
  // The 22 line ends of two bytes account for 44 of these; with LF alone the size would be 488.
  EXPECT_EQ(Read(path).size(), 510u);
  EXPECT_EQ(SkinDescriptionText(fx.document.state), kDefault);
}

TEST(SkinDescription, MovedObjectsAndColoursChangeOnlyTheirNumbers) {
  SkinState s;
  // Near the corner the offsets go below zero: 1 - 5 = -4 and 1 - 12 = -11, printed without
  // clamping.
  s.ObjectLeft[StopButton] = 1, s.ObjectTop[StopButton] = 1;
  // Here 2 - 4 = -2 and 3 - 13 = -10.
  s.ObjectLeft[BackButton] = 2, s.ObjectTop[BackButton] = 3;
  s.ObjectLeft[FileInfo] = 90, s.ObjectTop[FileInfo] = 90;  // feeds no line
  s.SkinStyle[6] = 255, s.SkinStyle[8] = 0, s.SkinStyle[10] = 0;
  s.SkinStyle[7] = 1, s.SkinStyle[9] = 2, s.SkinStyle[11] = 3;
  const auto lines = SkinDescriptionLines(s);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[1], "buttonleft: -4 -11 35 91");
  EXPECT_EQ(lines[17], "seekleft: -2 -10 40 91");
  EXPECT_EQ(lines[18], "tracknamecolour: 255 0 0");
  EXPECT_EQ(lines[19], "tracktimecolour: 1 2 3");
  const auto stock = SkinDescriptionLines(SkinState{});
  // The list leaves out 1, 17, 18 and 19, the lines checked above.
  for (int i : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21}) EXPECT_EQ(lines[i], stock[i]) << i;
}

TEST(SkinDescription, RewritesRatherThanAppendsAndFailsCleanly) {
  testing::DocumentFixture fx;
  const std::string path = fx.dir.path() + "siemens_iw.txt";
  // Longer than the 510 bytes to come, so a write that did not cut the file would leave a tail of
  // x.
  fs::WriteFileReplacing(path, std::string(4000, 'x'));
  WriteSkinDescription(fx.document.state, path);
  WriteSkinDescription(fx.document.state, path);
  EXPECT_EQ(Read(path), kDefault);
  EXPECT_THROW(WriteSkinDescription(fx.document.state, fx.dir.path() + "missing/siemens_iw.txt"), Error);
}

}  // namespace
}  // namespace tw
