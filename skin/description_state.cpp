/*
 * Turns a skin description's text back into a state: object positions and the two colours.
 * ReadDescriptionText splits the text into numbers, one list for each entry of kDescriptionLines,
 * and the loop treats each list by its line's kind. Positions and colours gather in 64-bit locals
 * and enter the state only after their range checks. Lines that differ from the fixed text only
 * add a note, while rectangles, positions or colours that do not fit go to DescriptionError.
 */
#include "skin/description_state.h"
#include "platform/i18n.h"

#include <algorithm>
#include <array>

#include "skin/sheet_layout.h"

namespace tw {

namespace {

// The description's keys with the count of numbers of each, in the table's order.
constexpr std::array<DescriptionKey, kDescriptionLines.size()> kKeys = [] {
  std::array<DescriptionKey, kDescriptionLines.size()> keys{};
  // Same order as the table, so index i means the same line in kKeys, kDescriptionLines and
  // text.numbers. The parser indexes the numbers without checking their size and relies on these
  // counts.
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = {kDescriptionLines[i].key, NumberCount(kDescriptionLines[i])};
  return keys;
}();

}  // namespace

SkinDescription ParseSkinDescription(std::string_view description, std::string_view file) {
  const DescriptionText text = ReadDescriptionText(description, kKeys, file);
  SkinDescription d;
  d.notes = text.notes;
  // Each rectangle is a fixed function of one position (kDescriptionLines); a rectangle that is
  // not, or an object's rectangles that give two positions, give none. In 64 bits: the numbers are
  // any 32-bit ones, and the offsets are taken off them.
  std::array<std::int64_t, kObjectCount> L{}, T{};
  std::array<bool, kObjectCount> placed{};
  // An object that no line places keeps the default state's position. `placed` tells such a
  // default from a position that was read, so the first rectangle of an object is not compared
  // with the default.
  for (int i = 0; i < kObjectCount; ++i) L[i] = d.state.ObjectLeft[i], T[i] = d.state.ObjectTop[i];
  std::array<std::int64_t, 3> nameColour{}, timerColour{};
  for (std::size_t i = 0; i < kDescriptionLines.size(); ++i) {
    const DescriptionLine& l = kDescriptionLines[i];
    const std::vector<std::int64_t>& n = text.numbers[i];
    // The fixed numbers of a Follows line stand after those that follow the object: with `follows`
    // 4 the first fixed one is n[4]. In other lines they start at n[0].
    const int tail = l.kind == DescriptionLine::Follows ? l.follows : 0;
    bool fixedAsWritten = true;
    for (int k = 0; k < l.fixedCount; ++k) fixedAsWritten = fixedAsWritten && n[std::size_t(tail + k)] == l.fixed[std::size_t(k)];
    switch (l.kind) {
      case DescriptionLine::Fixed:
        // A differing fixed line is no error: the note quotes it beside what is written in its
        // place, and parsing goes on.
        if (!fixedAsWritten) {
          std::string written = std::string(l.key) + ":";
          // Two appends: GCC 12 at -O2 takes " " + std::to_string(n) for an overlapping copy.
          for (int k = 0; k < l.fixedCount; ++k) {
            written += ' ';
            written += std::to_string(l.fixed[std::size_t(k)]);
          }
          d.notes.push_back(Fill(Tr("tw", "Строка %1 не сохраняется: программа всегда пишет \"%2\"."),
                                 {QuotedLine(text.lines[i]), written}));
        }
        break;
      case DescriptionLine::Follows: {
        // Works back from the rectangle to the object: with offsets -3 and 4, the numbers 140 and
        // 29 give the position (143, 25). When four numbers follow the object, the other two must
        // give that same position.
        const std::int64_t x = n[0] - l.offsets[0], y = n[1] - l.offsets[1];
        bool ok = fixedAsWritten && (l.follows < 4 || (n[2] == x + l.offsets[2] && n[3] == y + l.offsets[3]));
        // A later rectangle of the same object must agree with the one already read.
        ok = ok && (!placed[l.object] || (L[l.object] == x && T[l.object] == y));
        if (!ok) {
          DescriptionError(file, Fill(Tr("tw", "прямоугольник \"%1:\" не соответствует ни одному положению объекта"), {l.key}));
        }
        L[l.object] = x, T[l.object] = y, placed[l.object] = true;
        break;
      }
      case DescriptionLine::TextColour:
        // nameColour has room for three numbers, so the table must not give this line more.
        std::copy(n.begin(), n.end(), nameColour.begin());
        break;
      case DescriptionLine::TimerColour:
        std::copy(n.begin(), n.end(), timerColour.begin());
        break;
    }
  }
  for (int i = 0; i < kObjectCount; ++i) {
    // The plain bounds come first because InsidePlayArea takes int: 2147483647 less an offset of
    // -3 is 2147483650, which an int cannot hold. The short circuit keeps such a value from the
    // cast.
    if (L[i] < 0 || L[i] > SheetWidth || T[i] < 0 || T[i] > PlayAreaHeight || !InsidePlayArea(i, int(L[i]), int(T[i]))) {
      DescriptionError(file, Fill(Tr("tw", "объект %1 выходит за игровое поле"), {std::to_string(i)}));
    }
    d.state.ObjectLeft[i] = std::int32_t(L[i]);
    d.state.ObjectTop[i] = std::int32_t(T[i]);
  }
  SkinState& s = d.state;
  // Needs the final position of every object, so it waits until the loop above has filled them all
  // in.
  if (AnyOverlap(s.ObjectLeft, s.ObjectTop)) DescriptionError(file, Tr("tw", "объекты накладываются друг на друга"));

  for (int i = 0; i < 3; ++i) {
    // Must come before the casts to 8 bits below, where 256 would turn into 0.
    if (nameColour[i] < 0 || nameColour[i] > 255 || timerColour[i] < 0 || timerColour[i] > 255) DescriptionError(file, Tr("tw", "цвет вне 0..255"));
  }
  // The colour is handed over in two forms, packed by MakeColor and as three separate channels;
  // both come from the same numbers and so agree.
  s.SetColour(StyleColour::Text,
              std::int32_t(MakeColor(std::uint8_t(nameColour[0]), std::uint8_t(nameColour[1]), std::uint8_t(nameColour[2]))),
              {std::int32_t(nameColour[0]), std::int32_t(nameColour[1]), std::int32_t(nameColour[2])});
  s.SetColour(StyleColour::Timer,
              std::int32_t(MakeColor(std::uint8_t(timerColour[0]), std::uint8_t(timerColour[1]), std::uint8_t(timerColour[2]))),
              {std::int32_t(timerColour[0]), std::int32_t(timerColour[1]), std::int32_t(timerColour[2])});
  return d;
}

}  // namespace tw
