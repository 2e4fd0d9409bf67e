/*
 * Keeps the skin's pictures in memory and their files in the working folder in step. Each slot
 * holds a shared picture that is replaced, never edited: file bytes with a decoded bitmap or a
 * failure text. ReadPictures must fill the slots before LoadAsset can hand out copies; later
 * changes go through PutPicture or ReadPictureAgain, and SameFile compares slots by bytes.
 */
#include "skin/document.h"
#include "platform/i18n.h"

#include <algorithm>
#include <cerrno>

#include "platform/error.h"
#include "platform/fs.h"
#include "raster/bmp.h"

namespace tw {

std::shared_ptr<const SkinPicture> SkinPicture::FromFile(Bytes bytes) {
  auto p = std::make_shared<SkinPicture>();
  try {
    // Bytes that do not decode are still kept below, so such a file can be compared and written
    // back unchanged.
    p->bitmap = DecodeBmp(bytes);
  } catch (const Error& error) {
    p->failure = error.what();
  }
  p->file = std::move(bytes);
  return p;
}

std::shared_ptr<const SkinPicture> SkinPicture::Missing(std::string failure) {
  auto p = std::make_shared<SkinPicture>();
  p->failure = std::move(failure);
  return p;
}

std::shared_ptr<const SkinPicture> SkinPicture::Of(const Bitmap& picture) {
  auto p = std::make_shared<SkinPicture>();
  p->file = EncodeBmp(picture);
  p->bitmap = picture;
  // LoadAsset sets this flag on each copy it hands out, so the held picture keeps none of the
  // caller's choice.
  p->bitmap->transparent = false;
  return p;
}

bool SameFile(const SharedPicture& a, const SharedPicture& b) {
  if (a == b) return true;
  const std::optional<Bytes>* fa = a ? &a->file : nullptr;
  const std::optional<Bytes>* fb = b ? &b->file : nullptr;
  const bool hasA = fa && fa->has_value(), hasB = fb && fb->has_value();
  if (hasA != hasB) return false;
  // With no bytes on either side the two are equal, whatever their failure texts; a null pointer
  // counts as a missing file.
  return !hasA || **fa == **fb;
}

Document::Document() {
  state.SetButtonPictures();
  for (int i = 0; i < kObjectCount; ++i) previews[i].picture = Surface(kObjectSizes[i].w, kObjectSizes[i].h);
}

Bitmap Document::LoadAsset(Asset asset, bool transparent) const {
  const SharedPicture& p = pictures[IndexOf(asset)];
  if (!p) throw Error(Fill(Tr("tw", "Картинка %1 ещё не прочитана из рабочей папки"), {FileName(asset)}));
  if (!p->bitmap) throw Error(p->failure);
  Bitmap b = *p->bitmap;
  b.transparent = transparent;
  return b;
}

AssetLoader Document::Loader() const {
  // The loader keeps a pointer to this document and must not outlive it.
  return [this](Asset asset, bool transparent) { return LoadAsset(asset, transparent); };
}

void Document::SetPicture(Asset asset, const Bitmap& picture) { PutPicture(IndexOf(asset), SkinPicture::Of(picture)); }

void Document::PutPicture(std::size_t index, const SharedPicture& picture) {
  const std::string path = AssetPath(folders, AssetAt(index));
  if (picture && picture->file) {
    fs::ReplaceFile(path, *picture->file, fs::Durability::Scratch);
    pictures[index] = picture;
  } else {
    fs::RemoveFile(path);
    pictures[index] = picture ? picture : SkinPicture::Missing(OpenError(path, ENOENT).what());
  }
}

namespace {

SharedPicture ReadPicture(const std::string& path) {
  if (fs::KindOf(path) == fs::Kind::Missing) return SkinPicture::Missing(OpenError(path, ENOENT).what());
  return SkinPicture::FromFile(fs::ReadFile(path));
}

}  // namespace

void HandOutPicture(Document& document, Asset asset) {
  auto& out = document.handedOut;
  if (std::find(out.begin(), out.end(), asset) == out.end()) out.push_back(asset);
}

void ReadPictures(Document& document) {
  // Collected apart, so a read that throws half-way leaves the held pictures untouched.
  SkinPictures read;
  for (std::size_t i = 0; i < kSkinFileCount; ++i) read[i] = ReadPicture(AssetPath(document.folders, AssetAt(i)));
  document.pictures = std::move(read);
}

bool ReadPictureAgain(Document& document, Asset asset) {
  SharedPicture now = ReadPicture(AssetPath(document.folders, asset));
  SharedPicture& held = document.pictures[IndexOf(asset)];
  // On equal bytes the old object stays, still shared with the undo steps.
  if (SameFile(held, now)) return false;
  held = std::move(now);
  return true;
}

}  // namespace tw
