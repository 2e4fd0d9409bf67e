#pragma once
// The skin being edited: twelve objects with sizes and positions on the sheet, the style table and
// the button-set settings, with the fixed name tables the drawing routines use.
#include <array>
#include <cstdint>
#include <string_view>

#include "assets/builtin.h"
#include "platform/i18n.h"
#include "raster/color.h"

namespace tw {

enum SkinObject : int {
  StopButton = 0,
  PlayButton,
  BackButton,
  ForwardButton,
  ShuffleMark,
  RepeatMark,
  ListUpArrow,
  ListDownArrow,
  TrackName,
  FileInfo,
  TrackTime,
  TrackBar,
};
constexpr int kObjectCount = 12;

// Sheet and picture geometry.
constexpr int SheetWidth = 176;
constexpr int SheetHeight = 229;
constexpr int PlayAreaHeight = 144;
constexpr int PictureOffset = 56;
constexpr int PictureWidth = 176;
constexpr int PictureHeight = 200;
constexpr int ButtonSize = 28;

struct ObjectSize {
  int w, h;
};
constexpr std::array<ObjectSize, kObjectCount> kObjectSizes{{
    {28, 28}, {28, 28}, {28, 28}, {28, 28}, {30, 11}, {30, 11},
    {12, 7}, {12, 7}, {151, 10}, {126, 10}, {74, 13}, {65, 8},
}};
constexpr std::array<std::int32_t, kObjectCount> kDefaultLeft{5, 143, 5, 143, 4, 141, 82, 82, 10, 26, 44, 51};
constexpr std::array<std::int32_t, kObjectCount> kDefaultTop{25, 25, 53, 53, 92, 92, 33, 71, 114, 11, 90, 82};

// FileInfo keeps its place; every other object can be dragged.
constexpr bool IsDraggable(int object) { return object != FileInfo; }

// The two colours of the style: the track name's and the timer's.
enum class StyleColour { Text = 0, Timer = 1 };

struct SkinState {
  std::array<std::int32_t, kObjectCount> ObjectLeft = kDefaultLeft;
  std::array<std::int32_t, kObjectCount> ObjectTop = kDefaultTop;
  // The twelve integers a project stores under "SkinStyle", read and written through the
  // accessors below: 0-3 ButtonFiles index of each button; 4, 5 text and timer colours (COLORREF);
  // 6, 8, 10 text red, green, blue; 7, 9, 11 timer red, green, blue.
  std::array<std::int32_t, 12> SkinStyle{};
  std::int32_t DistinctButtons = 1;  // 1: own pictures; 0: all share "Buttonall.bmp"
  std::int32_t SelectedButton = 1;   // 1 to 4: the button a button import replaces
  // The colour the shared colour dialog opens on: the last one confirmed in it (black at first).
  Color DialogColour = clBlack;
  friend bool operator==(const SkinState&, const SkinState&) = default;

  // The ButtonFiles index button 0 to 3 shows.
  std::int32_t ButtonPicture(int button) const { return SkinStyle[std::size_t(button)]; }
  // Sets the four from DistinctButtons: each its own picture, or all the shared one.
  void SetButtonPictures() {
    for (int i = 0; i < 4; ++i) SkinStyle[std::size_t(i)] = (i + 1) * DistinctButtons;
  }

  // A colour as a COLORREF value, and its red, green and blue as the description writes them.
  std::int32_t ColourValue(StyleColour c) const { return SkinStyle[4 + std::size_t(c)]; }
  std::array<std::int32_t, 3> ColourParts(StyleColour c) const {
    const std::size_t red = 6 + std::size_t(c);
    return {SkinStyle[red], SkinStyle[red + 2], SkinStyle[red + 4]};
  }
  void SetColour(StyleColour c, std::int32_t value, const std::array<std::int32_t, 3>& parts) {
    SkinStyle[4 + std::size_t(c)] = value;
    for (std::size_t i = 0; i < 3; ++i) SkinStyle[6 + std::size_t(c) + 2 * i] = parts[i];
  }
  Color TextColour() const { return Color(ColourValue(StyleColour::Text)); }
  Color TimerColour() const { return Color(ColourValue(StyleColour::Timer)); }
};

// The button pictures: 0 the shared one, 1 to 4 each button's own.
constexpr std::array<Asset, 5> ButtonFiles{Asset::Buttonall, Asset::Button1, Asset::Button2, Asset::Button3,
                                           Asset::Button4};
// The resting icons of the Stop, Play, Back and Forward buttons.
constexpr std::array<Asset, 4> ButtonIconFiles{Asset::StopBlue, Asset::PauseBlue, Asset::BackBlue, Asset::ForwardBlue};
// The pictures of the marks and list arrows, objects ShuffleMark to ListDownArrow in order.
constexpr std::array<Asset, 4> MarkFiles{Asset::Shuffle, Asset::Repeat, Asset::PreviousSong, Asset::NextSong};
constexpr Asset MarkFile(int object) { return MarkFiles[std::size_t(object - ShuffleMark)]; }
// The six states of the Play button's icon.
constexpr std::array<Asset, 6> PlayStateIconFiles{Asset::PlayPauseBlue, Asset::PlayBlue, Asset::PauseBlue,
                                                  Asset::PlayPauseRed,  Asset::PlayRed,  Asset::PauseRed};
// Captions of objects 8 to 10.
constexpr std::array<std::string_view, 3> ObjectCaptions{TrNoop("tw", "Информация о названии песни"),
                                                         TrNoop("tw", "Информация о файле"), TrNoop("tw", " Время песни ")};
// The icons that " Светлее" lightens, in the order it goes through them.
constexpr std::array<Asset, 12> ActionIconFiles{
    Asset::BackBlue,     Asset::Backred,      Asset::ForwardBlue, Asset::ForwardRed,
    Asset::PauseBlue,    Asset::PauseRed,     Asset::PlayBlue,    Asset::PlayPauseBlue,
    Asset::PlayPauseRed, Asset::PlayRed,      Asset::StopBlue,    Asset::StopRed};

struct ObjectRect {
  int left, top, right, bottom;
};
inline ObjectRect RectOf(int object, int left, int top) {
  return {left, top, left + kObjectSizes[object].w, top + kObjectSizes[object].h};
}

// Strict overlap: rectangles that only share an edge do not overlap.
inline bool Overlap(const ObjectRect& a, const ObjectRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// At least one pixel inside the play area: 1 <= x <= 175 - w and 1 <= y <= 143 - h.
bool InsidePlayArea(int object, int left, int top);

// True when any two of the twelve objects at these positions overlap.
bool AnyOverlap(const std::array<std::int32_t, kObjectCount>& left,
                const std::array<std::int32_t, kObjectCount>& top);

// Both position invariants: every object inside the play area, no two overlapping.
bool PositionsValid(const SkinState& s);

}  // namespace tw
