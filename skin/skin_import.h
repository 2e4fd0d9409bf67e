#pragma once
// Opening an exported skin again: the pair "siemens_iw.png" and "siemens_iw.txt", or a package
// holding it, each file told by its content. The description gives the positions and the colours
// (skin/description_state.h), the sheet the pictures (skin/sheet_recovery.h).
#include <cstdint>
#include <span>
#include <string>

#include "skin/description_state.h"
#include "skin/sheet_recovery.h"

namespace tw {

// The pair from its bytes: Error unless the PNG is a 176 x 229 sheet and the text a description.
ImportedSkin DecodeSkinPair(std::span<const std::uint8_t> png, std::span<const std::uint8_t> txt);

// "Открыть скин...": a "siemens_iw.txt" with its ".png" beside it, a "siemens_iw.png" with its
// ".txt" beside it, or an installation package holding both (by their destination names).
// Told apart by content, not by name. Error (Russian, naming the file) for anything else;
// nothing is changed.
ImportedSkin ReadSkin(const std::string& path);

}  // namespace tw
