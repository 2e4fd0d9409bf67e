#include "skin/document.h"

#include "platform/fs.h"

namespace tw {

std::string TextBuffer::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + "\r\n";
  return text;
}

void TextBuffer::SaveToFile(const std::string& path) const { fs::WriteFileReplacing(path, Text()); }

Document::Document() {
  for (int i = 0; i < kObjectCount; ++i) {
    objects[i] = Surface(kObjectControlHome[i][0], kObjectControlHome[i][1], kObjectSizes[i].w, kObjectSizes[i].h);
  }
}

Bitmap Document::LoadAsset(std::string_view name, bool transparent) const {
  Bitmap b = tw::LoadAsset(folders, name);
  b.transparent = transparent;
  return b;
}

}  // namespace tw
