/*
 * Checks the drawing routines against whole expected pictures, so a pixel written outside the
 * intended area fails a case just as a wrong colour does. StretchDraw's sampling and CopyRect run
 * on position-coded sources, where a result pixel's colour tells which source pixel it came from,
 * and Differences lists the mismatches. The transparency, fill and outline cases use letter maps
 * instead, painted by FromMap or written out as the expectation, and read back by ToMap. Each case
 * draws on a fresh bitmap, so table rows do not depend on each other.
 */
#include "raster/draw.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tw {
namespace {

// Pictures as rows of letters, so that each case shows its expected result.
using Map = std::vector<std::string>;

Rgb ColourOf(char c) {
  switch (c) {
    case '#': return kBlack;
    case 'r': return Rgb{255, 0, 0};
    case 'g': return Rgb{0, 255, 0};
    case 'b': return Rgb{0, 0, 255};
    case 'y': return Rgb{255, 255, 0};
    default: return kWhite;  // '.'
  }
}

// Searches through ColourOf, so the two directions cannot disagree. A new letter has to be added
// both to that switch and to this string; a colour outside the set reads back as '?', which no
// expected map contains.
char LetterOf(Rgb c) {
  for (char l : std::string("#rgby.")) {
    if (ColourOf(l) == c) return l;
  }
  return '?';
}

// Needs at least one row, and no row shorter than the first, whose length sets the width.
Bitmap FromMap(const Map& m) {
  Bitmap b(int(m[0].size()), int(m.size()));
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, ColourOf(m[y][x]));
  }
  return b;
}

Map ToMap(const Bitmap& b) {
  Map m(b.Height(), std::string(b.Width(), ' '));
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) m[y][x] = LetterOf(b.Pixel(x, y));
  }
  return m;
}

// Pixel (x, y) is (x, y, 1); the background (200, 200, 200) can be told from any of them.
Bitmap PositionCoded(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    // Coordinates are cut to a byte, so codes are distinct only up to 256 columns and rows; the
    // sources here are at most 8 x 6.
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Rgb{std::uint8_t(x), std::uint8_t(y), 1});
  }
  return b;
}
constexpr Rgb kBackground{200, 200, 200};

// "x,y" of every pixel where the two differ.
std::string Differences(const Bitmap& got, const Bitmap& want) {
  // Compared first because the loops below use got's bounds to read both pictures.
  if (got.Width() != want.Width() || got.Height() != want.Height()) return "sizes differ";
  std::string where;
  for (int y = 0; y < got.Height(); ++y) {
    for (int x = 0; x < got.Width(); ++x) {
      if (!(got.Pixel(x, y) == want.Pixel(x, y))) where += std::to_string(x) + "," + std::to_string(y) + " ";
    }
  }
  return where;
}

// The expected indices follow floor(d * srcSize / dstSize). In the odd shrink, 7 columns onto 3
// give 0, 7 / 3 = 2 and 14 / 3 = 4; in the odd enlargement, 3 onto 7 first reaches column 1 at d =
// 3 (9 / 7) and column 2 at d = 5 (15 / 7).
TEST(Draw, StretchDrawSamplesTheNearestPixelAndClips) {
  struct Case {
    const char* what;
    int srcW, srcH;
    Rect r;
    std::vector<int> cols, rows;  // the source column and row of each column and row of r
  } cases[] = {
      {"same size", 3, 2, RectAt(0, 0, 3, 2), {0, 1, 2}, {0, 1}},
      {"halved: the first of each pair stays", 8, 6, RectAt(0, 0, 4, 3), {0, 2, 4, 6}, {0, 2, 4}},
      {"doubled: each one twice", 3, 2, RectAt(1, 1, 6, 4), {0, 0, 1, 1, 2, 2}, {0, 0, 1, 1}},
      {"odd shrink", 7, 5, RectAt(0, 0, 3, 2), {0, 2, 4}, {0, 2}},
      {"odd enlarge", 3, 1, RectAt(0, 0, 7, 3), {0, 0, 0, 1, 1, 2, 2}, {0, 0, 0}},
      {"one pixel fills the rectangle", 1, 1, RectAt(2, 1, 3, 2), {0, 0, 0}, {0, 0}},
      {"squeezed one way, stretched the other", 5, 2, RectAt(0, 0, 2, 5), {0, 2}, {0, 0, 0, 1, 1}},
      {"off the left and top", 4, 4, Rect{-2, -1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"off the right and bottom", 2, 2, RectAt(6, 5, 4, 2), {0, 0, 1, 1}, {0, 1}},
      {"wholly outside", 2, 2, RectAt(9, 0, 2, 2), {0, 1}, {0, 1}},
      {"empty rectangle", 2, 2, RectAt(1, 1, 0, 3), {}, {}},
      {"inverted rectangle", 2, 2, Rect{3, 3, 1, 1}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bitmap src = PositionCoded(c.srcW, c.srcH);
    Bitmap want(8, 6, kBackground);
    for (int j = 0; j < int(c.rows.size()); ++j) {
      for (int i = 0; i < int(c.cols.size()); ++i) {
        // The lists cover the whole of r, clipped or not, and the part outside is dropped here.
        // With r.left = -2, entry 2 is the first to land, at column 0, and must still show source
        // column 2.
        if (want.Contains(c.r.left + i, c.r.top + j)) {
          want.SetPixel(c.r.left + i, c.r.top + j, src.Pixel(c.cols[i], c.rows[j]));
        }
      }
    }
    Bitmap dst(8, 6, kBackground);
    StretchDraw(dst, c.r, src);
    EXPECT_EQ(Differences(dst, want), "");
  }
  // Nothing to draw from.
  Bitmap dst(3, 3, kBackground);
  // An empty source has no bottom-left pixel to take a key from, so the call has to return before
  // reading one.
  StretchDraw(dst, RectAt(0, 0, 3, 3), Bitmap());
  EXPECT_EQ(Differences(dst, Bitmap(3, 3, kBackground)), "");
}

// The bottom-left pixel names the colour left out; the top-left one does not.
TEST(Draw, TransparentPicturesLeaveOutTheirBottomLeftColour) {
  const Map picture = {
      "bgb",
      "gbg",
      "gbb",
  };
  struct Case {
    const char* what;
    bool transparent;
    bool stretched;  // StretchDraw to 6 x 3 at (1, 0), else Draw at (1, 0)
    Map want;
  } cases[] = {
      {"opaque", false, false, {".bgb...", ".gbg...", ".gbb..."}},
      {"transparent", true, false, {".b.b...", "..b....", "..bb..."}},
      {"opaque stretched", false, true, {".bbggbb", ".ggbbgg", ".ggbbbb"}},
      {"transparent stretched", true, true, {".bb..bb", "...bb..", "...bbbb"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap src = FromMap(picture);
    src.transparent = c.transparent;
    // The margins are expected as '.', so these cases also rely on a new Bitmap being white.
    Bitmap dst(7, 3);
    if (c.stretched) {
      // Three columns go onto six while the rows stay one to one: the top row "bgb" becomes
      // "bbggbb", or "bb..bb" with green as the key.
      StretchDraw(dst, RectAt(1, 0, 6, 3), src);
    } else {
      Draw(dst, 1, 0, src);
    }
    EXPECT_EQ(ToMap(dst), c.want);
  }
  // Another key: blue at the bottom left leaves the blue out and draws the green.
  Bitmap blueKey = FromMap({"bg", "bg"});
  blueKey.transparent = true;
  Bitmap dst(2, 2);
  StretchDraw(dst, RectAt(0, 0, 2, 2), blueKey);
  EXPECT_EQ(ToMap(dst), (Map{".g", ".g"}));
}

// Clipping one side must not shift the pairing of the rest. With s starting at (-1, -1) and d at
// (1, 1), the destination's (1, 1) has no source pixel and stays, while (2, 2) takes (0, 0).
TEST(Draw, CopyRectCopiesOneToOneWhereBothSidesExist) {
  struct Case {
    const char* what;
    Rect d, s;
    std::vector<std::array<int, 4>> copied;  // dst x, y from src x, y; every other pixel stays
  } cases[] = {
      {"inside both", RectAt(2, 1, 2, 2), RectAt(1, 0, 2, 2), {{2, 1, 1, 0}, {3, 1, 2, 0}, {2, 2, 1, 1}, {3, 2, 2, 1}}},
      {"the smaller size wins", RectAt(0, 0, 3, 1), RectAt(2, 2, 1, 3), {{0, 0, 2, 2}}},
      {"past the destination's right edge", RectAt(4, 1, 3, 1), RectAt(0, 0, 3, 1), {{4, 1, 0, 0}}},
      {"past the destination's corner", RectAt(4, 3, 3, 3), RectAt(0, 0, 3, 3), {{4, 3, 0, 0}}},
      {"before the destination's corner", Rect{-1, -1, 1, 1}, RectAt(0, 0, 2, 2), {{0, 0, 1, 1}}},
      {"past the source's corner", RectAt(0, 0, 2, 2), RectAt(3, 3, 2, 2), {{0, 0, 3, 3}}},
      {"before the source's corner", RectAt(1, 1, 2, 2), Rect{-1, -1, 1, 1}, {{2, 2, 0, 0}}},
      {"source wholly outside", RectAt(0, 0, 2, 2), RectAt(5, 0, 2, 2), {}},
  };
  // The source is 4 wide and the destination 5, so testing a destination column against the
  // source's width would lose column 4.
  const Bitmap src = PositionCoded(4, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap dst(5, 4, kBackground);
    CopyRect(dst, c.d, src, c.s);
    Bitmap want(5, 4, kBackground);
    for (const auto& [dx, dy, sx, sy] : c.copied) want.SetPixel(dx, dy, src.Pixel(sx, sy));
    EXPECT_EQ(Differences(dst, want), "");
  }
}

// In the first case the fill covers (0, 0), (1, 0) and (0, 1); the white pixel at (1, 2) touches
// (0, 1) only by a corner and stays. The wall case likewise leaves the black pixels at (0, 2) and
// (3, 2). The last four cases must return with the picture unchanged.
TEST(Draw, FloodFillTakesTheFourConnectedRegionOnly) {
  const Map start = {
      "..#..",
      ".##.g",
      "#..#.",
      "..#..",
  };
  struct Case {
    const char* what;
    int x, y;
    char target, brush;
    Map want;
  } cases[] = {
      {"corner region; the diagonal is no way through", 0, 0, '.', 'r', {"rr#..", "r##.g", "#..#.", "..#.."}},
      {"region along two edges", 4, 3, '.', 'r', {"..#..", ".##.g", "#..#r", "..#rr"}},
      {"the walls themselves", 2, 1, '#', 'b', {"..b..", ".bb.g", "#..#.", "..#.."}},
      {"start not of the target colour", 4, 1, '.', 'r', start},
      {"brush equal to target", 0, 0, '.', '.', start},
      {"start outside, left", -1, 0, '.', 'r', start},
      {"start outside, below", 0, 4, '.', 'r', start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap b = FromMap(start);
    FloodFill(b, c.x, c.y, ColourOf(c.target), ColourOf(c.brush));
    EXPECT_EQ(ToMap(b), c.want);
  }
}

// Outline positions come from the corners as given. For (-1, -1)-(3, 2) only column 2 and row 1
// are black, and the pixels at (0, 0) and (1, 0) get the brush. A rectangle one pixel wide has the
// same column as both sides, so no brush shows.
TEST(Draw, RectangleFillsWithABlackOutlineClipped) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    Map want;  // on a 6 x 4 yellow picture, brush red
  } cases[] = {
      {"inside", 1, 0, 5, 4, {"y####y", "y#rr#y", "y#rr#y", "y####y"}},
      {"thin: all outline", 2, 1, 3, 3, {"yyyyyy", "yy#yyy", "yy#yyy", "yyyyyy"}},
      {"past the top left: no outline there", -1, -1, 3, 2, {"rr#yyy", "###yyy", "yyyyyy", "yyyyyy"}},
      {"past the bottom right", 4, 2, 9, 9, {"yyyyyy", "yyyyyy", "yyyy##", "yyyy#r"}},
      {"empty", 3, 3, 3, 1, {"yyyyyy", "yyyyyy", "yyyyyy", "yyyyyy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Yellow is neither the outline nor the brush, so untouched pixels stand out in the result.
    Bitmap b(6, 4, ColourOf('y'));
    Rectangle(b, c.x1, c.y1, c.x2, c.y2, ColourOf('r'));
    EXPECT_EQ(ToMap(b), c.want);
  }
}

}  // namespace
}  // namespace tw
