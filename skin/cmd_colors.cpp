/*
 * Stores a chosen colour in its style slot, splits it into red, green and blue for the slots that
 * follow, and recomposes the sheet. Both commands share one routine and one remembered dialog
 * colour, differing only in slot and message.
 */
#include "skin/cmd_colors.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "skin/compose.h"

namespace tw {

std::array<std::int32_t, 3> ColorComponents(std::int32_t colour) {
  char digits[16];
  // 255 prints as "ff" and is padded below to "0000ff", so the pair at 4 gives red 255 and the
  // other two give 0.
  std::snprintf(digits, sizeof digits, "%0x", static_cast<unsigned>(colour));
  std::string hex = digits;
  while (hex.size() < 6) hex.insert(hex.begin(), '0');
  auto pair = [&](std::size_t first) {
    return std::int32_t(std::strtol(hex.substr(first, 2).c_str(), nullptr, 16));
  };
  // Digits 5 and 6 are red, 3 and 4 green, 1 and 2 blue.
  return {pair(4), pair(2), pair(0)};
}

namespace {

void ChooseColour(Document& e, ColorDialog& dialog, InfoPanel& panel, int colourSlot, const char* line) {
  RequireReady(e.folders);
  auto& style = e.state.SkinStyle;
  dialog.SetCurrent(e.state.DialogColour);
  const std::optional<Color> chosen = dialog.Execute();
  if (chosen) {
    style[colourSlot] = std::int32_t(*chosen);
    e.state.DialogColour = *chosen;
  }
  // Reads the slot, not the dialog's answer, so a cancel works from the stored colour.
  const auto rgb = ColorComponents(style[colourSlot]);
  // The text colour's components go to 6, 8, 10, the timer's to 7, 9, 11.
  for (int c = 0; c < 3; ++c) style[colourSlot + 2 + 2 * c] = rgb[c];
  ComposeSkin(e);
  if (chosen) panel.AppendLine(line);
}

}  // namespace

void ChooseTextColour(Document& e, ColorDialog& dialog, InfoPanel& panel) {
  ChooseColour(e, dialog, panel, 4, "Цвет текста изменен!");
}

void ChooseTimerColour(Document& e, ColorDialog& dialog, InfoPanel& panel) {
  ChooseColour(e, dialog, panel, 5, "Цвет таймера изменен!");
}

}  // namespace tw
