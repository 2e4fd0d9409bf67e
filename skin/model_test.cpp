#include "skin/model.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(SkinModel, DefaultsKeepBothInvariants) {
  const SkinState s;
  EXPECT_TRUE(PositionsValid(s));
  EXPECT_EQ(s.SkinStyle, (std::array<std::int32_t, 12>{}));
  EXPECT_EQ(s.DistinctButtons, 1);
  EXPECT_EQ(s.SelectedButton, 1);
  // TrackBar (rows 82 to 89) and TrackTime (rows 90 to 102) touch along an edge.
  EXPECT_FALSE(Overlap(RectOf(TrackBar, 51, 82), RectOf(TrackTime, 44, 90)));
}

TEST(SkinModel, PlayAreaMarginIsOnePixel) {
  const struct {
    int object, x, y;
    bool inside;
  } cases[] = {
      {StopButton, 1, 1, true},     {StopButton, 147, 115, true}, {StopButton, 0, 5, false},
      {StopButton, 148, 5, false},  {StopButton, 5, 116, false},  {StopButton, 5, 0, false},
      {TrackName, 24, 133, true},   {TrackName, 25, 50, false},   {TrackName, 10, 134, false},
      {ShuffleMark, 4, 92, true},   {FileInfo, 26, 11, true},     {ListUpArrow, 163, 136, true},
  };
  for (const auto& c : cases) EXPECT_EQ(InsidePlayArea(c.object, c.x, c.y), c.inside) << c.object << " at " << c.x << "," << c.y;
}

TEST(SkinModel, AnyOverlapFindsEveryPair) {
  SkinState s;
  s.ObjectLeft[ListDownArrow] = 40, s.ObjectTop[ListDownArrow] = 15;  // onto FileInfo
  EXPECT_TRUE(AnyOverlap(s.ObjectLeft, s.ObjectTop));
  EXPECT_FALSE(PositionsValid(s));
  s = SkinState{};
  s.ObjectLeft[ListDownArrow] = 40, s.ObjectTop[ListDownArrow] = 4;  // ends on row 10, FileInfo starts on 11
  EXPECT_FALSE(AnyOverlap(s.ObjectLeft, s.ObjectTop));
  s.ObjectTop[ListDownArrow] = 5;
  EXPECT_TRUE(AnyOverlap(s.ObjectLeft, s.ObjectTop));
}

// Sharing an edge is no overlap, one common pixel is, across and down alike, in either order.
TEST(SkinModel, OverlapNeedsOneCommonPixel) {
  const struct {
    const char* what;
    ObjectRect a, b;
    bool overlap;
  } cases[] = {
      {"edges meet on a column", {10, 10, 20, 20}, {20, 12, 30, 18}, false},
      {"one column in common", {10, 10, 20, 20}, {19, 12, 30, 18}, true},
      {"edges meet on a row", {10, 10, 20, 20}, {12, 20, 18, 30}, false},
      {"one row in common", {10, 10, 20, 20}, {12, 19, 18, 30}, true},
      {"one corner pixel in common", {10, 10, 20, 20}, {19, 19, 30, 30}, true},
      {"corners meet", {10, 10, 20, 20}, {20, 20, 30, 30}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Overlap(c.a, c.b), c.overlap) << c.what;
    EXPECT_EQ(Overlap(c.b, c.a), c.overlap) << c.what << ", the other way";
  }
  // The shuffle mark right of the Stop button (columns 5 to 32), edge to edge, then one column in.
  SkinState s;
  s.ObjectLeft[ShuffleMark] = 33, s.ObjectTop[ShuffleMark] = 25;
  EXPECT_FALSE(AnyOverlap(s.ObjectLeft, s.ObjectTop));
  s.ObjectLeft[ShuffleMark] = 32;
  EXPECT_TRUE(AnyOverlap(s.ObjectLeft, s.ObjectTop));
}

}  // namespace
}  // namespace tw
