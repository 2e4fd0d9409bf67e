/*
 * Tests whether the objects' places on the sheet are allowed: a margin test for one object and a
 * pairwise overlap test for all of them, which PositionsValid joins. Object indices are used
 * unchecked, so callers must pass 0 to 11.
 */
#include "skin/model.h"

namespace tw {

bool InsidePlayArea(int object, int left, int top) {
  const ObjectSize s = kObjectSizes[object];
  // For a 28 by 28 button the largest left is 176 - 1 - 28 = 147.
  return left >= 1 && left <= SheetWidth - 1 - s.w && top >= 1 && top <= PlayAreaHeight - 1 - s.h;
}

bool AnyOverlap(const std::array<std::int32_t, kObjectCount>& left,
                const std::array<std::int32_t, kObjectCount>& top) {
  bool any = false;
  for (int i = 0; i < kObjectCount; ++i) {
    for (int j = 0; j < kObjectCount; ++j) {
      if (i != j && Overlap(RectOf(i, left[i], top[i]), RectOf(j, left[j], top[j]))) any = true;
    }
  }
  return any;
}

bool PositionsValid(const SkinState& s) {
  for (int i = 0; i < kObjectCount; ++i) {
    if (!InsidePlayArea(i, s.ObjectLeft[i], s.ObjectTop[i])) return false;
  }
  return !AnyOverlap(s.ObjectLeft, s.ObjectTop);
}

}  // namespace tw
