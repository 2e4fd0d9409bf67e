#pragma once
// The pictures carried inside the program, loadable by resource name without regard to case.
#include <array>
#include <cstddef>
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

// Every asset file, in the order of the two tables above: the one name the code uses for each.
enum class Asset : std::uint8_t {
  BackBlue, Backred, Column, ForwardBlue, ForwardRed, PauseBlue, PauseRed, PlayBlue,
  PlayPauseBlue, PlayPauseRed, PlayRed, Shuffle, Repeat, PreviousSong, NextSong, StopBlue,
  StopRed, Buttonall, Button1, Button2, Button3, Button4, Picture,
};
constexpr std::size_t kAssetCount = AssetFileNames.size();
static_assert(std::size_t(Asset::Picture) + 1 == kAssetCount);
// Each file is its resource's name with ".bmp": the tables stay in step.
static_assert([] {
  for (std::size_t i = 0; i < kAssetCount; ++i) {
    const std::string_view file = AssetFileNames[i], resource = AssetResourceNames[i];
    if (file.substr(0, resource.size()) != resource || file.substr(resource.size()) != ".bmp") return false;
  }
  return true;
}());

constexpr Asset AssetAt(std::size_t index) { return Asset(index); }
constexpr std::size_t IndexOf(Asset a) { return std::size_t(a); }
constexpr std::string_view FileName(Asset a) { return AssetFileNames[IndexOf(a)]; }
constexpr std::string_view ResourceName(Asset a) { return AssetResourceNames[IndexOf(a)]; }

// The embedded BMP file of a built-in picture; empty when there is none of that name.
std::span<const std::uint8_t> BuiltinBmpData(std::string_view resourceName);

// Decodes a built-in picture; throws Error naming the resource when there is none.
Bitmap LoadBuiltinBitmap(std::string_view resourceName);

}  // namespace tw
