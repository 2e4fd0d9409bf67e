#pragma once
// The state a skin description gives back: each object's position from its rectangles, the two
// colours (the rest as in a fresh start), by the table of the sheet's layout (skin/sheet_layout.h)
// over the lines the description reader takes (import/description_text.h).
#include <string>
#include <string_view>
#include <vector>

#include "import/description_text.h"
#include "skin/model.h"

namespace tw {

struct SkinDescription {
  SkinState state;                 // positions and colours; the rest as in a fresh start
  std::vector<std::string> notes;  // lines the program cannot keep, in Russian
};

// Refused unless all of an object's rectangles give one position and the fixed numbers of them
// are the program's; a fixed line with other numbers is noted, not refused. Error (Russian,
// naming the file as `file` quotes it) also for everything the reader refuses and for positions
// outside the play area or overlapping.
SkinDescription ParseSkinDescription(std::string_view description, std::string_view file = "\"siemens_iw.txt\"");

}  // namespace tw
