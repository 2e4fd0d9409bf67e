#include "skin/cmd_colors.h"

#include <cstdint>

#include "skin/compose.h"

namespace tw {

std::array<std::int32_t, 3> ColorComponents(std::int32_t colour) {
  // A colour is laid out as Windows keeps it: red in the low byte, then green, then blue.
  const auto c = static_cast<std::uint32_t>(colour);
  return {std::int32_t(c & 0xFF), std::int32_t((c >> 8) & 0xFF), std::int32_t((c >> 16) & 0xFF)};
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
