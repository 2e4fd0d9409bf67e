/*
 * Moves a whole skin between the document, a SkinValue and a SkinSnapshot. Putting one back first
 * lists the pictures that differ, then writes them with a way back, then replaces the state and
 * redraws. That order matters: writing can fail, and the state must still match the pictures when
 * it does.
 */
#include "skin/skin_value.h"

#include "platform/error.h"
#include "raster/bmp.h"
#include "raster/draw.h"
#include "skin/button_column.h"
#include "skin/compose.h"

namespace tw {

SkinValue TakeSkin(const Document& document) {
  SkinValue v;
  v.state = document.state;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (document.pictures[i]) v.files[i] = document.pictures[i]->file;
  }
  return v;
}

SkinValue DefaultSkin() {
  // Built once, on the first call; each caller gets its own copy.
  static const SkinValue stock = [] {
    SkinValue v;
    for (std::size_t i = 0; i < kSkinFileCount; ++i) v.files[i] = EncodeBmp(LoadBuiltinBitmap(ResourceName(AssetAt(i))));
    v.state.SetButtonPictures();
    return v;
  }();
  return stock;
}

namespace {

// A missing file becomes a null picture.
SharedPicture PictureOf(const std::optional<Bytes>& bytes) { return bytes ? SkinPicture::FromFile(*bytes) : nullptr; }

}  // namespace

void PutSkinFile(Document& document, std::size_t index, const std::optional<Bytes>& bytes) { document.PutPicture(index, PictureOf(bytes)); }

SkinSnapshot Snapshot(const Document& document) { return {document.state, document.pictures}; }

bool SameSkin(const SkinSnapshot& a, const SkinSnapshot& b) {
  if (!(a.state == b.state)) return false;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (!SameFile(a.pictures[i], b.pictures[i])) return false;
  }
  return true;
}

// Draws from what the document holds at the time, so callers put the pictures and the state in
// place first.
void Recompose(Document& document) {
  Draw(document.pictureTop.Canvas(), 0, 0, document.LoadAsset(Asset::Picture, false));
  DrawButtonColumn(document, true);
  ComposeSkin(document);
}

void PutPictures(Document& document, const std::vector<PictureChange>& changes, bool forward) {
  // Declared outside the try so that the handler knows how many changes went through: if the third
  // fails, `put` is 2 and changes 0 and 1 are taken back.
  std::size_t put = 0;
  try {
    for (; put < changes.size(); ++put) {
      const PictureChange& c = changes[put];
      document.PutPicture(c.index, forward ? c.after : c.before);
    }
  } catch (...) {
    for (std::size_t i = 0; i < put; ++i) {
      try {
        // An Error while going back is dropped, so that the remaining pictures are still tried and
        // the first failure is the one rethrown.
        document.PutPicture(changes[i].index, forward ? changes[i].before : changes[i].after);
      } catch (const Error&) {
      }
    }
    throw;
  }
}

namespace {

// `before` is taken from the document as it is now, so the list must be applied before its
// pictures change again.
std::vector<PictureChange> ChangesTo(const Document& document, const SkinPictures& target) {
  std::vector<PictureChange> changes;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (!SameFile(document.pictures[i], target[i])) changes.push_back({i, document.pictures[i], target[i]});
  }
  return changes;
}

}  // namespace

void PutSnapshot(Document& document, const SkinSnapshot& snapshot) {
  PutPictures(document, ChangesTo(document, snapshot.pictures));
  document.state = snapshot.state;
  Recompose(document);
}

bool TakeBackEditedPictures(Document& document) {
  bool changed = false;
  try {
    // The call stands left of the `||` on purpose: the other way round, reading would stop at the
    // first changed picture.
    for (const Asset a : document.handedOut) changed = ReadPictureAgain(document, a) || changed;
  } catch (...) {
    if (changed) Recompose(document);
    throw;
  }
  if (changed) Recompose(document);
  return changed;
}

void PutSkin(Document& document, const SkinValue& value) {
  // Starts from the held pictures, so those with equal bytes stay shared and are not built again.
  // New ones are all built before the first is put in place.
  SkinPictures target = document.pictures;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    const SharedPicture& held = document.pictures[i];
    const bool same = held && held->file == value.files[i];
    if (!same) target[i] = PictureOf(value.files[i]);
  }
  PutPictures(document, ChangesTo(document, target));
  document.state = value.state;
  // Must follow the assignment, which replaces the whole state.
  document.state.SetButtonPictures();
  Recompose(document);
}

}  // namespace tw
