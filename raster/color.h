#pragma once
// Colours in the Windows COLORREF layout (red in the low byte, then green, then blue), and the
// few system colours the window uses. A system colour has the high bit set and is resolved only
// when something is drawn with it, through the palette the window fills from the desktop.
#include <cstdint>

namespace tw {

using Color = std::uint32_t;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Color kSystemColorFlag = 0x80000000u;
constexpr Color clWindowText = kSystemColorFlag | 8;
constexpr Color clBtnFace = kSystemColorFlag | 15;
constexpr Color clHotLight = kSystemColorFlag | 26;
constexpr Color clBlack = 0x000000;
constexpr Color clWhite = 0xFFFFFF;

constexpr Color MakeColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Color(r) | (Color(g) << 8) | (Color(b) << 16);
}
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

struct Palette {
  // The classic Windows scheme until the window reads the desktop's.
  Rgb btnFace{212, 208, 200};
  Rgb windowText{0, 0, 0};
  Rgb hotLight{0, 0, 128};
};

// The process-wide palette: the Qt shell fills it at start, the core reads it when drawing.
Palette& SystemPalette();

Rgb Resolve(Color c);

}  // namespace tw
