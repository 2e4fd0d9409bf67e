#include "skin/skin_value.h"

#include "platform/error.h"
#include "raster/bmp.h"
#include "raster/draw.h"
#include "skin/button_column.h"
#include "skin/compose.h"

namespace tw {

SkinValue TakeSkin(const Document& e) {
  SkinValue v;
  v.state = e.state;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (e.pictures[i]) v.files[i] = e.pictures[i]->file;
  }
  return v;
}

SkinValue DefaultSkin() {
  static const SkinValue stock = [] {
    SkinValue v;
    for (std::size_t i = 0; i < kSkinFileCount; ++i) v.files[i] = EncodeBmp(LoadBuiltinBitmap(ResourceName(AssetAt(i))));
    v.state.SetButtonPictures();
    return v;
  }();
  return stock;
}

namespace {

SharedPicture PictureOf(const std::optional<Bytes>& bytes) { return bytes ? SkinPicture::FromFile(*bytes) : nullptr; }

}  // namespace

void PutSkinFile(Document& e, std::size_t index, const std::optional<Bytes>& bytes) { e.PutPicture(index, PictureOf(bytes)); }

SkinSnapshot Snapshot(const Document& e) { return {e.state, e.pictures}; }

bool SameSkin(const SkinSnapshot& a, const SkinSnapshot& b) {
  if (!(a.state == b.state)) return false;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (!SameFile(a.pictures[i], b.pictures[i])) return false;
  }
  return true;
}

void Recompose(Document& e) {
  Draw(e.pictureTop.Canvas(), 0, 0, e.LoadAsset(Asset::Picture, false));
  DrawButtonColumn(e, true);
  ComposeSkin(e);
}

void PutPictures(Document& e, const std::vector<PictureChange>& changes, bool forward) {
  std::size_t put = 0;
  try {
    for (; put < changes.size(); ++put) {
      const PictureChange& c = changes[put];
      e.PutPicture(c.index, forward ? c.after : c.before);
    }
  } catch (...) {
    for (std::size_t i = 0; i < put; ++i) {
      try {
        e.PutPicture(changes[i].index, forward ? changes[i].before : changes[i].after);
      } catch (const Error&) {
      }
    }
    throw;
  }
}

namespace {

std::vector<PictureChange> ChangesTo(const Document& e, const SkinPictures& target) {
  std::vector<PictureChange> changes;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (!SameFile(e.pictures[i], target[i])) changes.push_back({i, e.pictures[i], target[i]});
  }
  return changes;
}

}  // namespace

void PutSnapshot(Document& e, const SkinSnapshot& snapshot) {
  PutPictures(e, ChangesTo(e, snapshot.pictures));
  e.state = snapshot.state;
  Recompose(e);
}

bool TakeBackEditedPictures(Document& e) {
  bool changed = false;
  try {
    for (const Asset a : e.handedOut) changed = ReadPictureAgain(e, a) || changed;
  } catch (...) {
    if (changed) Recompose(e);
    throw;
  }
  if (changed) Recompose(e);
  return changed;
}

void PutSkin(Document& e, const SkinValue& value) {
  SkinPictures target = e.pictures;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    const SharedPicture& held = e.pictures[i];
    const bool same = held && held->file == value.files[i];
    if (!same) target[i] = PictureOf(value.files[i]);
  }
  PutPictures(e, ChangesTo(e, target));
  e.state = value.state;
  e.state.SetButtonPictures();
  Recompose(e);
}

}  // namespace tw
