#pragma once
// What the package reader and the skin pair fuzz targets ask of one input, shared with the
// GoogleTest that replays their committed inputs (import/fuzz_inputs_test.cpp).
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "export/description.h"
#include "export/png.h"
#include "import/player_files.h"
#include "import/sis_package.h"
#include "platform/error.h"
#include "raster/bmp.h"
#include "skin/skin_import.h"

namespace tw::fuzzing {

// A package is refused with tw::Error, or read into records whose every file either inflates to
// exactly its recorded size or is refused with tw::Error.
inline bool PackageReaderHolds(std::span<const std::uint8_t> bytes) {
  Package p;
  try {
    p = ReadPackage(bytes);
  } catch (const Error&) {
    return true;
  }
  for (const PackageFile& f : p.files) {
    if (f.offset > bytes.size() || f.storedSize > bytes.size() - f.offset) return false;
    try {
      if (PackageFileData(p, f).size() != f.size) return false;
    } catch (const Error&) {
    }
  }
  for (std::string_view name : kPlayerFileNames) {
    const PackageFile* f = FindPackageFile(p, "\\mp3player\\" + std::string(name));
    if (f && (f < p.files.data() || f >= p.files.data() + p.files.size())) return false;
  }
  return true;
}

// Input: 4 bytes (little-endian) the length of the PNG, the PNG, then the description.
inline bool SplitPair(std::span<const std::uint8_t> in, std::span<const std::uint8_t>& png,
                      std::span<const std::uint8_t>& txt) {
  if (in.size() < 4) return false;
  std::uint32_t n = 0;
  std::memcpy(&n, in.data(), 4);
  in = in.subspan(4);
  n = std::uint32_t(std::min<std::size_t>(n, in.size()));
  png = in.first(n);
  txt = in.subspan(n);
  return true;
}

// A pair is refused with tw::Error, or opened into a skin that keeps every rule (positions inside
// the play area without overlaps, every picture a BMP of its asset's size) and whose own export
// opens again.
inline bool SkinPairHolds(std::span<const std::uint8_t> in) {
  std::span<const std::uint8_t> png, txt;
  if (!SplitPair(in, png, txt)) return true;
  ImportedSkin s;
  try {
    s = DecodeSkinPair(png, txt);
  } catch (const Error&) {
    return true;
  }
  if (!PositionsValid(s.value.state)) return false;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (!s.value.files[i]) return false;
    const Bitmap stock = LoadBuiltinBitmap(AssetResourceNames[i]);
    const Bitmap b = DecodeBmp(*s.value.files[i]);
    if (b.Width() != stock.Width() || b.Height() != stock.Height()) return false;
  }
  std::string text;
  for (const std::string& line : SkinDescriptionLines(s.value.state)) text += line + "\r\n";
  const ImportedSkin again = DecodeSkinPair(EncodeSheetPng(s.sheet), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return again.value.state.ObjectLeft == s.value.state.ObjectLeft && again.value.state.ObjectTop == s.value.state.ObjectTop;
}

}  // namespace tw::fuzzing
