#pragma once
// What the package reader, skin pair and skin file fuzz targets ask of one input, shared with the
// GoogleTest that replays their committed inputs (import/fuzz_inputs_test.cpp).
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "export/description.h"
#include "export/sheet_png_writer.h"
#include "import/player_files.h"
#include "import/sheet_png.h"
#include "import/sis_package.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"
#include "skin/skin_import.h"

namespace tw::fuzzing {

// A package is refused with tw::Error, or read into records whose every file either inflates to
// exactly its recorded size or is refused with tw::Error.
inline bool PackageReaderHolds(std::span<const std::uint8_t> bytes) {
  Package p;
  try {
    p = ReadPackage(bytes, "fuzz.sis");
  } catch (const Error&) {
    return true;
  }
  for (std::size_t r = 0; r < p.records.size(); ++r) {
    const PackageRecord& record = p.records[r];
    if (record.destinationAt > bytes.size() || record.destinationLength > bytes.size() - record.destinationAt) return false;
    if (Destination(p, record).size() > 4 * kQuotedDestinationLength + 3) return false;
    for (std::uint32_t c = 0; c < record.copies; ++c) {
      const PackageFile f = FileCopy(p, r, c);
      if (f.offset > bytes.size() || f.storedSize > bytes.size() - f.offset) return false;
      try {
        if (PackageFileData(p, f).size() != f.size) return false;
      } catch (const Error&) {
      }
    }
  }
  for (std::string_view name : kPlayerFileNames) {
    const std::optional<PackageFile> f = FindPackageFile(p, "\\mp3player\\" + std::string(name));
    if (f && (f->record >= p.records.size() || f->copy >= p.records[f->record].copies)) return false;
  }
  return true;
}

// Input: byte 0 the form (bit 0 clear: a PNG file as it is; set: the sheet's pixels, RGB rows top
// first, repeated or cut to 176 x 229, which the harness encodes, so that mutations reach the
// taking apart of the sheet and not only the PNG reader's checksums); 4 bytes (little-endian) the
// length of that part, the part, then the description.
inline bool SplitPair(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& png,
                      std::span<const std::uint8_t>& txt) {
  if (in.size() < 5) return false;
  const bool pixels = in[0] & 1;
  std::uint32_t n = 0;
  std::memcpy(&n, in.data() + 1, 4);
  in = in.subspan(5);
  n = std::uint32_t(std::min<std::size_t>(n, in.size()));
  const std::span<const std::uint8_t> part = in.first(n);
  txt = in.subspan(n);
  if (!pixels) {
    png.assign(part.begin(), part.end());
    return true;
  }
  Bitmap sheet(SheetWidth, SheetHeight);
  if (!part.empty()) {
    std::size_t at = 0;
    for (int y = 0; y < SheetHeight; ++y) {
      for (int x = 0; x < SheetWidth; ++x, at += 3) {
        sheet.SetPixel(x, y, Rgb{part[at % n], part[(at + 1) % n], part[(at + 2) % n]});
      }
    }
  }
  png = EncodeSheetPng(sheet);
  return true;
}

// An opened skin keeps every rule (positions inside the play area without overlaps, every picture
// a BMP of its asset's size), and its own export opens again.
inline bool OpenedSkinHolds(const ImportedSkin& s) {
  if (!PositionsValid(s.value.state)) return false;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (!s.value.files[i]) return false;
    const Bitmap stock = LoadBuiltinBitmap(AssetResourceNames[i]);
    const Bitmap b = DecodeBmp(*s.value.files[i]);
    if (b.Width() != stock.Width() || b.Height() != stock.Height()) return false;
  }
  const std::string text = SkinDescriptionText(s.value.state);
  const ImportedSkin again = DecodeSkinPair(EncodeSheetPng(s.sheet), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return again.value.state.ObjectLeft == s.value.state.ObjectLeft && again.value.state.ObjectTop == s.value.state.ObjectTop;
}

// A pair is refused with tw::Error, or opened into a skin that holds (OpenedSkinHolds).
inline bool SkinPairHolds(std::span<const std::uint8_t> in) {
  std::vector<std::uint8_t> png;
  std::span<const std::uint8_t> txt;
  if (!SplitPair(in, png, txt)) return true;
  ImportedSkin s;
  try {
    s = DecodeSkinPair(png, txt);
  } catch (const Error&) {
    return true;
  }
  return OpenedSkinHolds(s);
}

// "Открыть скин..." on files: byte 0, bits 1 and 2, says what is opened: 0 the description with
// the sheet beside it, 1 the sheet with the description beside it (the rest of the input as for
// SplitPair, byte 0 included), 2 or 3 a package (the input past byte 0). The files are written as
// siemens_iw.png, siemens_iw.txt and skin.SIS into `folder`, which ReadSkin is given.
enum class SkinFile { Description, Sheet, Package };
inline SkinFile OpenedFile(std::span<const std::uint8_t> in) {
  const int kind = in.empty() ? 0 : (in[0] >> 1) & 3;
  return kind == 0 ? SkinFile::Description : kind == 1 ? SkinFile::Sheet : SkinFile::Package;
}

// Refused with tw::Error, or opened into a skin that holds; a pair opened from the disk is the
// pair read from memory.
inline bool SkinFileHolds(std::span<const std::uint8_t> in, const std::string& folder) {
  if (in.empty()) return true;
  const SkinFile kind = OpenedFile(in);
  std::vector<std::uint8_t> png;
  std::span<const std::uint8_t> txt;
  std::string path;
  fs::RemoveFile(folder + "siemens_iw.png");
  fs::RemoveFile(folder + "siemens_iw.txt");
  fs::RemoveFile(folder + "skin.SIS");
  if (kind == SkinFile::Package) {
    path = folder + "skin.SIS";
    fs::ReplaceFile(path, std::vector<std::uint8_t>(in.begin() + 1, in.end()), fs::Durability::Scratch);
  } else {
    if (!SplitPair(in, png, txt)) return true;
    fs::ReplaceFile(folder + "siemens_iw.png", png, fs::Durability::Scratch);
    fs::ReplaceFile(folder + "siemens_iw.txt", std::vector<std::uint8_t>(txt.begin(), txt.end()), fs::Durability::Scratch);
    path = folder + (kind == SkinFile::Sheet ? "siemens_iw.png" : "siemens_iw.txt");
  }
  ImportedSkin s;
  try {
    s = ReadSkin(path);
  } catch (const Error&) {
    return true;
  }
  if (!OpenedSkinHolds(s)) return false;
  // The file opened is read for what its content is: the pair in memory only where it is one.
  const std::span<const std::uint8_t> opened = kind == SkinFile::Sheet ? std::span<const std::uint8_t>(png) : txt;
  if (kind == SkinFile::Package || LooksLikePackage(opened) || (kind == SkinFile::Description && LooksLikePng(opened))) {
    return true;
  }
  if (kind == SkinFile::Sheet && !LooksLikePng(png)) return true;
  try {
    const ImportedSkin m = DecodeSkinPair(png, txt);
    return m.value == s.value && m.sheet == s.sheet;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace tw::fuzzing
