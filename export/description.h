#pragma once
// The skin description "siemens_iw.txt": 22 lines telling the phone's player where each object
// lies and which colours and fonts it uses.
#include <string>
#include <vector>

#include "skin/document.h"

namespace tw {

// The 22 lines for the state, without line ends. Whole-number arithmetic, no clamping.
std::vector<std::string> SkinDescriptionLines(const SkinState& state);

// Assembles the lines in the text buffer (cleared first) and gives its text.
std::string SkinDescriptionText(Document& document);

// Assembles the lines in the text buffer (cleared first) and replaces the file with them.
void WriteSkinDescription(Document& document, const std::string& path);

}  // namespace tw
