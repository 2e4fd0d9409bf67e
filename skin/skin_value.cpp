#include "skin/skin_value.h"

#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"
#include "raster/draw.h"
#include "skin/button_column.h"
#include "skin/compose.h"

namespace tw {

namespace {

std::optional<Bytes> ReadIfThere(const std::string& path) {
  if (fs::KindOf(path) == fs::Kind::Missing) return std::nullopt;
  return fs::ReadFile(path);
}

}  // namespace

SkinValue TakeSkin(const Document& e) {
  SkinValue v;
  v.state = e.state;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) v.files[i] = ReadIfThere(AssetPath(e.folders, AssetAt(i)));
  return v;
}

SkinValue DefaultSkin() {
  static const SkinValue stock = [] {
    SkinValue v;
    for (std::size_t i = 0; i < kSkinFileCount; ++i) v.files[i] = EncodeBmp(LoadBuiltinBitmap(ResourceName(AssetAt(i))));
    // As the first composition after start-up leaves it.
    for (int i = 0; i < 4; ++i) v.state.SkinStyle[i] = i + 1;
    return v;
  }();
  return stock;
}

void PutSkinFile(Document& e, std::size_t index, const std::optional<Bytes>& bytes) {
  const std::string path = AssetPath(e.folders, AssetAt(index));
  if (bytes) {
    fs::ReplaceFile(path, *bytes, fs::Durability::Scratch);
  } else {
    fs::RemoveFile(path);
  }
}

void Recompose(Document& e) {
  Draw(e.pictureTop.Canvas(), 0, 0, e.LoadAsset(Asset::Picture, false));
  DrawButtonColumn(e, true);
  ComposeSkin(e);
}

void WriteSkinFiles(Document& e, const std::vector<FileChange>& changes, bool forward) {
  std::size_t written = 0;
  try {
    for (; written < changes.size(); ++written) {
      const FileChange& c = changes[written];
      PutSkinFile(e, c.index, forward ? c.after : c.before);
    }
  } catch (...) {
    for (std::size_t i = 0; i < written; ++i) {
      try {
        PutSkinFile(e, changes[i].index, forward ? changes[i].before : changes[i].after);
      } catch (const Error&) {
      }
    }
    throw;
  }
}

void PutSkin(Document& e, const SkinValue& value) {
  const SkinValue before = TakeSkin(e);
  std::vector<FileChange> changes;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) {
    if (before.files[i] != value.files[i]) changes.push_back({i, before.files[i], value.files[i]});
  }
  WriteSkinFiles(e, changes);
  e.state = value.state;
  Recompose(e);
}

}  // namespace tw
