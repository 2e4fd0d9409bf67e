/*
 * Turns a skin state into lines of the form "key: n n", one per entry of kDescriptionLines and in
 * that table's order. The text and file outputs both draw on SkinDescriptionLines, so they share
 * the same content.
 */
#include "export/description.h"

#include <cstdint>

#include "export/text_lines.h"
#include "skin/sheet_layout.h"

namespace tw {

std::vector<std::string> SkinDescriptionLines(const SkinState& s) {
  std::vector<std::string> lines;
  for (const DescriptionLine& l : kDescriptionLines) {
    std::vector<std::int64_t> numbers;
    switch (l.kind) {
      case DescriptionLine::Follows:
        // Whole-number arithmetic on the position as it is: no clamping.
        for (int k = 0; k < l.follows; ++k) {
          // Even k takes left, odd k top: left 10, top 20 and offsets 1, 2, 3, 4 give 11 22 13 24.
          // Casting before adding makes the sum 64-bit.
          numbers.push_back(std::int64_t(k % 2 ? s.ObjectTop[l.object] : s.ObjectLeft[l.object]) + l.offsets[k]);
        }
        break;
      case DescriptionLine::Fixed:
        break;
      case DescriptionLine::TextColour:
      case DescriptionLine::TimerColour: {
        const auto parts = s.ColourParts(l.kind == DescriptionLine::TextColour ? StyleColour::Text : StyleColour::Timer);
        numbers.assign(parts.begin(), parts.end());
        break;
      }
    }
    // Runs for every kind, after any computed numbers; with no numbers at all the line ends at the
    // colon.
    for (int k = 0; k < l.fixedCount; ++k) numbers.push_back(l.fixed[k]);
    std::string line(l.key);
    line += ':';
    for (const std::int64_t n : numbers) {
      line += ' ';
      line += std::to_string(n);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string SkinDescriptionText(const SkinState& state) { return TextOfLines(SkinDescriptionLines(state)); }

void WriteSkinDescription(const SkinState& state, const std::string& path) {
  WriteLines(path, SkinDescriptionLines(state));
}

}  // namespace tw
