#include "skin/document.h"

namespace tw {

Document::Document() {
  for (int i = 0; i < kObjectCount; ++i) previews[i].picture = Surface(kObjectSizes[i].w, kObjectSizes[i].h);
}

Bitmap Document::LoadAsset(std::string_view name, bool transparent) const {
  Bitmap b = tw::LoadAsset(folders, name);
  b.transparent = transparent;
  return b;
}

}  // namespace tw
