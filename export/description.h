#pragma once
// The skin description "siemens_iw.txt": 22 lines telling the phone's player where each object
// lies and which colours and fonts it uses.
#include <string>
#include <vector>

#include "skin/model.h"

namespace tw {

// The 22 lines for the state, without line ends. Whole-number arithmetic, no clamping.
std::vector<std::string> SkinDescriptionLines(const SkinState& state);

// The lines as the file holds them, each ended by CR LF.
std::string SkinDescriptionText(const SkinState& state);

// Replaces the file with the lines.
void WriteSkinDescription(const SkinState& state, const std::string& path);

}  // namespace tw
