#pragma once
// What the project fuzz targets ask of one input, shared with the GoogleTest that replays the
// seeds and the inputs they once failed on (skin/fuzz_regressions_test.cpp).
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The state text alone (fuzz_project_state): refused with tw::Error, or a state that keeps the
// position rules and is written back as a text that reads as the same state and project file.
inline bool ProjectStateHolds(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string file;
  SkinState s;
  try {
    s = ParseProjectState(text, &file);
  } catch (const Error&) {
    return true;
  }
  if (!PositionsValid(s)) return false;
  std::string fileAgain;
  return ParseProjectState(FormatProjectState(s, file), &fileAgain) == s && fileAgain == file;
}

// The entry names of a project in the order it is written: the state, then the pictures.
inline std::array<std::string, kSkinFileCount + 1> ProjectEntryNames() {
  std::array<std::string, kSkinFileCount + 1> names;
  names[0] = kProjectStateEntry;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) names[i + 1] = std::string(AssetFileNames[i]);
  return names;
}

// The stock pictures as the working folder holds them.
inline const std::array<Bytes, kSkinFileCount>& StockPictures() {
  static const auto pictures = [] {
    std::array<Bytes, kSkinFileCount> p;
    for (std::size_t i = 0; i < kSkinFileCount; ++i) p[i] = EncodeBmp(LoadBuiltinBitmap(AssetResourceNames[i]));
    return p;
  }();
  return pictures;
}

// A whole archive, made by libzip (true CRCs and sizes), of `names` in this order: the entry named
// as the state holds `state`, one named as a picture holds that stock picture, and any other holds
// what its place would (the state first, then the pictures). The pictures are stored, the state
// deflated. Nothing when libzip will not write it (two entries of one name).
inline std::optional<Bytes> ProjectArchive(std::string_view state, const std::vector<std::string>& names) {
  const auto known = ProjectEntryNames();
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
  zip_error_fini(&ze);
  if (!buffer) return std::nullopt;
  struct SourceFree {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
  };
  zip_source_keep(buffer);
  std::unique_ptr<zip_source_t, SourceFree> keep(buffer);
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
  if (!za) {
    zip_source_free(buffer);
    return std::nullopt;
  }
  for (std::size_t place = 0; place < names.size(); ++place) {
    const auto it = std::find(known.begin(), known.end(), names[place]);
    const std::size_t as = it != known.end() ? std::size_t(it - known.begin()) : std::min(place, known.size() - 1);
    const void* data = as == 0 ? static_cast<const void*>(state.data()) : StockPictures()[as - 1].data();
    const std::size_t size = as == 0 ? state.size() : StockPictures()[as - 1].size();
    zip_source_t* s = zip_source_buffer(za, data, size, 0);
    const zip_int64_t index = s ? zip_file_add(za, names[place].c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0 || zip_set_file_compression(za, zip_uint64_t(index), as == 0 ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0) {
      if (s && index < 0) zip_source_free(s);
      zip_discard(za);
      return std::nullopt;
    }
  }
  if (zip_close(za) != 0) {
    zip_discard(za);
    return std::nullopt;
  }
  if (zip_source_open(buffer) != 0) return std::nullopt;
  Bytes out;
  std::uint8_t chunk[65536];
  for (zip_int64_t n; (n = zip_source_read(buffer, chunk, sizeof chunk)) > 0;) out.insert(out.end(), chunk, chunk + n);
  zip_source_close(buffer);
  return out;
}

// fuzz_project_archive: the input, cut at its NUL bytes, is the state text and then the entry
// names, each one in place of the next known name ("" keeps it). The archive around them is
// whole, so the reader's own checks decide: it must open exactly when the state text reads alone
// and the names are the known ones, each once, and then give that state and the stock pictures;
// whatever it gives must keep the rules of ProjectReaderHolds. `opened` tells whether it opened.
inline bool ProjectArchiveHolds(std::span<const std::uint8_t> bytes, bool* opened = nullptr) {
  if (opened) *opened = false;
  std::vector<std::string> pieces(1);
  for (const std::uint8_t b : bytes) {
    if (b == 0) {
      pieces.emplace_back();
    } else {
      pieces.back() += char(b);
    }
  }
  const auto known = ProjectEntryNames();
  std::vector<std::string> names(known.begin(), known.end());
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    if (i - 1 < names.size() && !pieces[i].empty()) {
      names[i - 1] = pieces[i];
    } else if (i - 1 >= names.size()) {
      names.push_back(pieces[i]);  // an entry beyond the known ones
    }
  }
  const std::optional<Bytes> archive = ProjectArchive(pieces[0], names);
  if (!archive) return true;
  std::optional<SkinState> alone;
  try {
    alone = ParseProjectState(pieces[0]);
  } catch (const Error&) {
  }
  std::vector<std::string> sortedNames = names, sortedKnown(known.begin(), known.end());
  std::sort(sortedNames.begin(), sortedNames.end());
  std::sort(sortedKnown.begin(), sortedKnown.end());
  const bool shouldOpen = alone && sortedNames == sortedKnown;
  SkinValue v;
  try {
    v = DecodeProject(*archive);
  } catch (const Error&) {
    return !shouldOpen;
  }
  if (opened) *opened = true;
  if (!shouldOpen || !(v.state == *alone)) return false;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (v.files[i] != StockPictures()[i]) return false;
  }
  return ProjectReaderHolds(*archive);
}

}  // namespace tw::fuzzing
