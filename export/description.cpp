#include "export/description.h"

#include <initializer_list>

#include "export/text_lines.h"

namespace tw {

namespace {
std::string Line(const char* key, std::initializer_list<int> numbers, const char* tail = "") {
  std::string line = key;
  bool first = true;
  for (int n : numbers) {
    if (!first) line += ' ';
    line += std::to_string(n);
    first = false;
  }
  return line + tail;
}
}  // namespace

std::vector<std::string> SkinDescriptionLines(const SkinState& s) {
  const auto& L = s.ObjectLeft;
  const auto& T = s.ObjectTop;
  const auto text = s.ColourParts(StyleColour::Text), timer = s.ColourParts(StyleColour::Timer);
  return {
      Line("buttonright: ", {L[1] - 3, T[1] - 12}, " 175 91"),
      Line("buttonleft: ", {L[0] - 5, T[0] - 12}, " 35 91"),
      "buttonstate: 0 0 23 18",
      "buttonhighlight: 0 0 36 50",
      Line("time: ", {L[10], T[10] - 9, L[10] + 73, T[10] - 1}),
      Line("trackname: ", {L[8], T[8] - 2, L[8] + 150, T[8] + 10}),
      "info: 1 131 174 142",
      Line("trackbar: ", {L[11], T[11], L[11] + 64, T[11] + 7}),
      "size: 14",
      Line("listup: ", {L[6], T[6], L[6] + 12, T[6] + 6}),
      Line("listdown: ", {L[7], T[7], L[7] + 12, T[7] + 6}),
      "playlist: 57 41 119 69",
      Line("shuffle: ", {L[4], T[4], L[4] + 30, T[4] + 10}),
      Line("repeat: ", {L[5], T[5], L[5] + 29, T[5] + 10}),
      Line("staterect: ", {L[1] - 3, T[1] + 4}, " 163 47"),
      Line("seekright: ", {L[3] - 3, T[3] - 12}, " 176 91"),
      Line("highlightright: ", {L[1] - 3, T[1] - 12}, " 176 79"),
      Line("seekleft: ", {L[2] - 4, T[2] - 13}, " 40 91"),
      Line("tracknamecolour: ", {text[0], text[1], text[2]}),
      Line("tracktimecolour: ", {timer[0], timer[1], timer[2]}),
      "tracknamefont: 3",
      "tracktimefont: 19",
  };
}

std::string SkinDescriptionText(const SkinState& state) { return TextOfLines(SkinDescriptionLines(state)); }

void WriteSkinDescription(const SkinState& state, const std::string& path) {
  WriteLines(path, SkinDescriptionLines(state));
}

}  // namespace tw
