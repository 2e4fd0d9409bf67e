/*
 * Builds the whole text in memory, then replaces the file with it.
 */
#include "export/text_lines.h"

#include "platform/fs.h"

namespace tw {

std::string TextOfLines(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets CR LF too; no lines give an empty text.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  fs::ReplaceFile(path, TextOfLines(lines), fs::Durability::Scratch);
}

}  // namespace tw
