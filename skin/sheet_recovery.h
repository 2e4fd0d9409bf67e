#pragma once
// Taking an exported skin sheet apart again, along the composition (skin/compose.cpp) for the
// positions its description gives: the play area is the background's rows 56 to 199; the
// buttons, icons and marks are held against the stock pictures and their lightened versions, or
// made from what the sheet shows of them. What no sheet holds is filled in, and the notes say what.
#include <string>
#include <vector>

#include "raster/bitmap.h"
#include "skin/description_state.h"
#include "skin/skin_value.h"

namespace tw {

struct ImportedSkin {
  SkinValue value;
  Bitmap sheet;                    // the sheet as the file has it
  std::vector<std::string> notes;  // what could not be taken from the files, and why
};

// Error unless the sheet is 176 x 229.
ImportedSkin RecoverSkin(const Bitmap& sheet, const SkinDescription& description);

// How many pixels of the sheet the recovered skin composes differently (0 for a skin this program
// exported).
int SheetDifference(const SkinValue& value, const Bitmap& sheet);

}  // namespace tw
