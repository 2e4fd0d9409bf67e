#pragma once
// A skin pair made in memory as "Сохранить" makes it: the sheet composed from a skin's pictures
// and state, through the PNG file's bytes and back, and the description's 22 lines.
#include <string>
#include <utility>
#include <vector>

#include "export/description.h"
#include "export/png.h"
#include "import/sheet_png.h"
#include "raster/bmp.h"
#include "skin/compose.h"
#include "skin/skin_value.h"

namespace tw::testing {

struct Pair {
  Bitmap sheet;
  std::vector<std::string> lines;
};

inline Pair MakePair(const SkinValue& v) {
  Bitmap sheet(SheetWidth, SheetHeight);
  SkinState state = v.state;
  ComposeSheet(sheet, state, [&](Asset asset, bool transparent) {
    Bitmap b = DecodeBmp(*v.files[IndexOf(asset)]);
    b.transparent = transparent;
    return b;
  });
  return Pair{DecodeSheetPng(EncodeSheetPng(sheet)), SkinDescriptionLines(state)};
}

// The stock skin with some objects moved.
inline SkinValue Moved(std::vector<std::pair<int, std::pair<int, int>>> places) {
  SkinValue v = DefaultSkin();
  for (const auto& [object, at] : places) {
    v.state.ObjectLeft[std::size_t(object)] = at.first;
    v.state.ObjectTop[std::size_t(object)] = at.second;
  }
  return v;
}

}  // namespace tw::testing
