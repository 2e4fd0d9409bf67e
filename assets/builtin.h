#pragma once
// The pictures carried inside the program, loadable by resource name without regard to case.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "raster/bitmap.h"

namespace tw {

constexpr std::array<std::string_view, 23> AssetResourceNames{
    "BackBlue",   "Backred",      "Column",       "ForwardBlue",  "ForwardRed",    "PauseBlue",
    "PauseRed",   "PlayBlue",     "PlayPauseBlue", "PlayPauseRed", "PlayRed",      "Shuffle",
    "Repeat",     "PreviousSong", "NextSong",     "StopBlue",     "StopRed",       "Buttonall",
    "Button1",    "Button2",      "Button3",      "Button4",      "Picture"};
constexpr std::array<std::string_view, 23> AssetFileNames{
    "BackBlue.bmp",   "Backred.bmp",      "Column.bmp",        "ForwardBlue.bmp",  "ForwardRed.bmp",
    "PauseBlue.bmp",  "PauseRed.bmp",     "PlayBlue.bmp",      "PlayPauseBlue.bmp", "PlayPauseRed.bmp",
    "PlayRed.bmp",    "Shuffle.bmp",      "Repeat.bmp",        "PreviousSong.bmp", "NextSong.bmp",
    "StopBlue.bmp",   "StopRed.bmp",      "Buttonall.bmp",     "Button1.bmp",      "Button2.bmp",
    "Button3.bmp",    "Button4.bmp",      "Picture.bmp"};

// The embedded BMP file of a built-in picture; empty when there is none of that name.
std::span<const std::uint8_t> BuiltinBmpData(std::string_view resourceName);

// Decodes a built-in picture; throws Error naming the resource when there is none.
Bitmap LoadBuiltinBitmap(std::string_view resourceName);

}  // namespace tw
