#pragma once
// What the project file fuzz target asks of one input, shared with the GoogleTest that replays the
// seeds and the inputs it once failed on (skin/fuzz_regressions_test.cpp).
#include <cstdint>
#include <span>

#include "platform/error.h"
#include "raster/bmp.h"
#include "skin/project_file.h"

namespace tw::fuzzing {

// A project file is refused with tw::Error, or read into a skin that keeps every rule (positions
// inside the play area without overlaps, every picture a BMP of its asset's size) and that saves
// and reads back as itself.
inline bool ProjectReaderHolds(std::span<const std::uint8_t> bytes) {
  SkinValue v;
  try {
    v = DecodeProject(bytes);
  } catch (const Error&) {
    return true;
  }
  if (!PositionsValid(v.state)) return false;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (!v.files[i]) return false;
    const Bitmap stock = LoadBuiltinBitmap(AssetResourceNames[i]);
    const Bitmap b = DecodeBmp(*v.files[i]);
    if (b.Width() != stock.Width() || b.Height() != stock.Height()) return false;
  }
  return DecodeProject(EncodeProject(v)) == v;
}

}  // namespace tw::fuzzing
