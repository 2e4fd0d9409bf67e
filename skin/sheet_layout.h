#pragma once
// Where the phone's player finds each thing on the skin sheet, as one table: the 22 lines of the
// description "siemens_iw.txt" in their order, each a fixed function of one object's position
// (offsets of its corners, then a fixed tail) or a fixed line, and the cut of the composition that
// fills the region a line points at. The description's writer (export/description.cpp), its
// reader (skin/description_state.cpp), the composition's cuts (skin/compose.cpp) and their
// undoing (skin/sheet_recovery.cpp) all read it.
#include <array>
#include <optional>
#include <string_view>

#include "skin/model.h"

namespace tw {

// A cut of the composition: the w x h region at the object's position plus (sx, sy) is copied to
// (dx, dy) of the sheet.
struct SheetCut {
  int w, h, sx, sy, dx, dy;
};

struct DescriptionLine {
  enum Kind { Follows, Fixed, TextColour, TimerColour };
  std::string_view key;  // before ": "
  Kind kind;
  int object;                   // Follows: the object whose position the numbers follow
  int follows;                  // Follows: how many numbers do (2: the left-top corner; 4: both corners)
  std::array<int, 4> offsets;   // added to left, top, left, top of the object
  int fixedCount;               // the numbers written as they are: after those, or the whole line
  std::array<int, 4> fixed;
  std::optional<SheetCut> cut;  // the sprite this line points the player at, where one is cut
  int markX = 0;                // mark lines: where the mark's picture stands on the sheet, row cut->dy
};

// The state sprite n stands 23 x n columns right of the first.
inline constexpr int kStateSpriteStep = 23;

inline constexpr std::array<DescriptionLine, 22> kDescriptionLines{{
    // The Play highlight, told twice: the button's whole rectangle and its highlight.
    {"buttonright", DescriptionLine::Follows, PlayButton, 2, {-3, -12, 0, 0}, 2, {175, 91}, {}},
    {"buttonleft", DescriptionLine::Follows, StopButton, 2, {-5, -12, 0, 0}, 2, {35, 91}, SheetCut{36, 50, -5, -12, 108, 162}},
    {"buttonstate", DescriptionLine::Fixed, 0, 0, {}, 4, {0, 0, 23, 18}, {}},
    {"buttonhighlight", DescriptionLine::Fixed, 0, 0, {}, 4, {0, 0, 36, 50}, {}},
    {"time", DescriptionLine::Follows, TrackTime, 4, {0, -9, 73, -1}, 0, {}, {}},
    {"trackname", DescriptionLine::Follows, TrackName, 4, {0, -2, 150, 10}, 0, {}, {}},
    {"info", DescriptionLine::Fixed, 0, 0, {}, 4, {1, 131, 174, 142}, {}},
    {"trackbar", DescriptionLine::Follows, TrackBar, 4, {0, 0, 64, 7}, 0, {}, {}},
    {"size", DescriptionLine::Fixed, 0, 0, {}, 1, {14}, {}},
    // The list arrows' pictures stand one column left of the background cut under them.
    {"listup", DescriptionLine::Follows, ListUpArrow, 4, {0, 0, 12, 6}, 0, {}, SheetCut{12, 7, 0, 0, 61, 212}, 60},
    {"listdown", DescriptionLine::Follows, ListDownArrow, 4, {0, 0, 12, 6}, 0, {}, SheetCut{12, 7, 0, 0, 74, 212}, 73},
    {"playlist", DescriptionLine::Fixed, 0, 0, {}, 4, {57, 41, 119, 69}, {}},
    {"shuffle", DescriptionLine::Follows, ShuffleMark, 4, {0, 0, 30, 10}, 0, {}, SheetCut{30, 11, 0, 0, 0, 212}, 0},
    {"repeat", DescriptionLine::Follows, RepeatMark, 4, {0, 0, 29, 10}, 0, {}, SheetCut{30, 11, 0, 0, 30, 212}, 30},
    {"staterect", DescriptionLine::Follows, PlayButton, 2, {-3, 4, 0, 0}, 2, {163, 47}, SheetCut{23, 18, -3, 4, 0, 144}},
    {"seekright", DescriptionLine::Follows, ForwardButton, 2, {-3, -12, 0, 0}, 2, {176, 91}, SheetCut{36, 50, -3, -12, 0, 162}},
    {"highlightright", DescriptionLine::Follows, PlayButton, 2, {-3, -12, 0, 0}, 2, {176, 79}, SheetCut{36, 50, -3, -12, 72, 162}},
    // The description says one row higher than the Back highlight is cut.
    {"seekleft", DescriptionLine::Follows, BackButton, 2, {-4, -13, 0, 0}, 2, {40, 91}, SheetCut{36, 50, -4, -12, 36, 162}},
    {"tracknamecolour", DescriptionLine::TextColour, 0, 0, {}, 0, {}, {}},
    {"tracktimecolour", DescriptionLine::TimerColour, 0, 0, {}, 0, {}, {}},
    {"tracknamefont", DescriptionLine::Fixed, 0, 0, {}, 1, {3}, {}},
    {"tracktimefont", DescriptionLine::Fixed, 0, 0, {}, 1, {19}, {}},
}};

constexpr const DescriptionLine& LineOf(std::string_view key) {
  for (const DescriptionLine& l : kDescriptionLines) {
    if (l.key == key) return l;
  }
  throw "no such line";  // never at run time: every caller names a line of the table
}

// How many numbers the line carries.
constexpr int NumberCount(const DescriptionLine& l) {
  return l.kind == DescriptionLine::Follows ? l.follows + l.fixedCount
         : l.kind == DescriptionLine::Fixed ? l.fixedCount
                                            : 3;
}

// The highlight of button i (StopButton to ForwardButton) and the state strip.
constexpr const DescriptionLine& HighlightLine(int button) {
  constexpr std::array<std::string_view, 4> keys{"buttonleft", "highlightright", "seekleft", "seekright"};
  return LineOf(keys[std::size_t(button)]);
}
inline constexpr const DescriptionLine& kStateLine = LineOf("staterect");
// The mark lines, ShuffleMark to ListDownArrow.
constexpr const DescriptionLine& MarkLine(int object) {
  constexpr std::array<std::string_view, 4> keys{"shuffle", "repeat", "listup", "listdown"};
  return LineOf(keys[std::size_t(object - ShuffleMark)]);
}

}  // namespace tw
