#pragma once
// The skin as one value: the state in memory and the bytes of every asset file the composition and
// the previews read. The files stay the skin's home on disk (the composition reads them there, so
// an edit made in a paint program shows); a value is what undo, projects and autosave keep.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>
#include <vector>

#include "assets/builtin.h"
#include "skin/document.h"
#include "skin/model.h"

namespace tw {

using Bytes = std::vector<std::uint8_t>;
// The asset files of a skin, indexed as the assets (IndexOf).
constexpr std::size_t kSkinFileCount = AssetFileNames.size();

struct SkinValue {
  SkinState state;
  // Nothing for a file that is missing or cannot be read.
  std::array<std::optional<Bytes>, kSkinFileCount> files;
  friend bool operator==(const SkinValue&, const SkinValue&) = default;
};

// Reads the skin as it is now. A file that is missing is nothing; one that is there but cannot
// be read is an error, never taken for a missing one.
SkinValue TakeSkin(const Document& document);

// The skin of a fresh start: the built-in pictures and the default state.
SkinValue DefaultSkin();

// Writes one asset file back as the value has it (a missing one is deleted).
void PutSkinFile(Document& document, std::size_t index, const std::optional<Bytes>& bytes);

// A change of one asset file: its index, and its bytes before and after (nothing: missing).
struct FileChange {
  std::size_t index = 0;
  std::optional<Bytes> before, after;
};
// Writes each change's `after` (its `before` when going back); when a write fails, the files
// already written are put back as they were before the error is passed on.
void WriteSkinFiles(Document& document, const std::vector<FileChange>& changes, bool forward = true);

// Redraws everything the skin shows from the files and the state: the picture's top rows, the
// button column (on the face colour) and the sheet with its previews.
void Recompose(Document& document);

// Puts the value back: writes the files that differ from it, sets the state, recomposes. When a
// write fails, the files already written are put back as they were before the error is passed on.
void PutSkin(Document& document, const SkinValue& value);

}  // namespace tw
