#include "skin/document.h"

namespace tw {

Document::Document() {
  state.SetButtonPictures();
  for (int i = 0; i < kObjectCount; ++i) previews[i].picture = Surface(kObjectSizes[i].w, kObjectSizes[i].h);
}

Bitmap Document::LoadAsset(Asset asset, bool transparent) const {
  Bitmap b = tw::LoadAsset(folders, asset);
  b.transparent = transparent;
  return b;
}

}  // namespace tw
