#pragma once
// The skin as one value: the state and the bytes of every asset file, as projects and autosaves
// keep it. The document holds the same as decoded pictures (skin/document.h); a value is what
// goes to and comes from a file.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "assets/builtin.h"
#include "skin/document.h"
#include "skin/model.h"

namespace tw {

struct SkinValue {
  SkinState state;
  // Nothing for a file that is missing.
  std::array<std::optional<Bytes>, kSkinFileCount> files;
  friend bool operator==(const SkinValue&, const SkinValue&) = default;
};

// The skin as the document holds it; reads no file.
SkinValue TakeSkin(const Document& document);

// The skin of a fresh start: the built-in pictures and the default state.
SkinValue DefaultSkin();

// Makes one asset what the value has (a missing one is deleted), through its working file.
void PutSkinFile(Document& document, std::size_t index, const std::optional<Bytes>& bytes);

// What the document is, to undo: its state and the pictures it holds (shared, not copied).
struct SkinSnapshot {
  SkinState state;
  SkinPictures pictures;
};
SkinSnapshot Snapshot(const Document& document);
// Same state, and the same bytes in every file.
bool SameSkin(const SkinSnapshot& a, const SkinSnapshot& b);

// A change of one picture: its index, and the picture before and after.
struct PictureChange {
  std::size_t index = 0;
  SharedPicture before, after;
};
// Puts each change's `after` (its `before` when going back) in place, through its working file;
// when a write fails, the pictures already put go back as they were before the error is passed on.
void PutPictures(Document& document, const std::vector<PictureChange>& changes, bool forward = true);

// Redraws everything the skin shows from the pictures and the state: the picture's top rows, the
// button column (on the face colour) and the sheet with its previews.
void Recompose(Document& document);

// Puts the value back: the pictures that differ from it (through their files), the state with
// its button slots set from it, and recomposes. When a write fails, the pictures already put go
// back as they were before the error is passed on.
void PutSkin(Document& document, const SkinValue& value);
// The same for a snapshot.
void PutSnapshot(Document& document, const SkinSnapshot& snapshot);

// The window is back in front: reads again the files handed to the paint program (no other) and,
// when one changed, redraws the skin with it. False when none changed. A file that cannot be read
// throws, with the pictures read before it taken and shown.
bool TakeBackEditedPictures(Document& document);

}  // namespace tw
