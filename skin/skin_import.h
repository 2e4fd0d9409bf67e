#pragma once
// Opening an exported skin again: the description "siemens_iw.txt" gives the positions and the
// colours; the sheet "siemens_iw.png" gives the pictures back, taken apart along the steps of the
// composition (skin/compose.cpp). What no sheet holds is filled in, and the notes say what.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "raster/bitmap.h"
#include "skin/skin_value.h"

namespace tw {

inline constexpr std::size_t kMaxDescriptionSize = 64u << 10;

struct SkinDescription {
  SkinState state;                 // positions and colours; the rest as in a fresh start
  std::vector<std::string> notes;  // lines the program cannot keep, in Russian
};

// The 22 lines back into a state: each object's position from its rectangles (refused unless all
// of an object's rectangles give one position and the fixed numbers are the program's), the two
// colours. Lines may end in CR LF, LF or CR. Error (Russian, naming the file as `file` quotes it) for a line
// missing, twice, or not of the form "key: numbers", a number beyond 32 bits, and for positions
// outside the play area or overlapping.
SkinDescription ParseSkinDescription(std::string_view text, std::string_view file = "\"siemens_iw.txt\"");

// No control character but tab and the line ends: what a description can be.
bool LooksLikeText(std::span<const std::uint8_t> bytes);

struct ImportedSkin {
  SkinValue value;
  Bitmap sheet;                    // the sheet as the file has it
  std::vector<std::string> notes;  // what could not be taken from the files, and why
};

// Takes the sheet apart for the description's positions.
ImportedSkin RecoverSkin(const Bitmap& sheet, const SkinDescription& description);

// The pair from its bytes: Error unless the PNG is a 176 x 229 sheet and the text a description.
ImportedSkin DecodeSkinPair(std::span<const std::uint8_t> png, std::span<const std::uint8_t> txt);

// "Открыть скин...": a "siemens_iw.txt" with its ".png" beside it, a "siemens_iw.png" with its
// ".txt" beside it, or an installation package holding both (by their destination names).
// Told apart by content, not by name. Error (Russian) for anything else; nothing is changed.
ImportedSkin ReadSkin(const std::string& path);

// How many pixels of the sheet the recovered skin composes differently (0 for a skin this program
// exported).
int SheetDifference(const SkinValue& value, const Bitmap& sheet);

}  // namespace tw
