#include "skin/cmd_colors.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "skin/compose.h"

namespace tw {

std::array<std::int32_t, 3> ColorComponents(std::int32_t colour) {
  char digits[16];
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

void ChooseColour(Document& e, ColorDialog& dialog, InfoPanel& panel, StyleColour which, const char* line) {
  RequireReady(e.folders);
  dialog.SetCurrent(e.state.DialogColour);
  const std::optional<Color> chosen = dialog.Execute();
  std::int32_t value = e.state.ColourValue(which);
  if (chosen) {
    value = std::int32_t(*chosen);
    e.state.DialogColour = *chosen;
  }
  e.state.SetColour(which, value, ColorComponents(value));
  ComposeSkin(e);
  if (chosen) panel.AppendLine(line);
}

}  // namespace

void ChooseTextColour(Document& e, ColorDialog& dialog, InfoPanel& panel) {
  ChooseColour(e, dialog, panel, StyleColour::Text, "Цвет текста изменен!");
}

void ChooseTimerColour(Document& e, ColorDialog& dialog, InfoPanel& panel) {
  ChooseColour(e, dialog, panel, StyleColour::Timer, "Цвет таймера изменен!");
}

}  // namespace tw
