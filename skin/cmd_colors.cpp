#include "skin/cmd_colors.h"
#include "platform/i18n.h"

#include <cstdint>

#include "skin/compose.h"

namespace tw {

std::array<std::int32_t, 3> ColorComponents(std::int32_t colour) {
  // A colour is laid out as Windows keeps it: red in the low byte, then green, then blue.
  const auto c = static_cast<std::uint32_t>(colour);
  return {std::int32_t(c & 0xFF), std::int32_t((c >> 8) & 0xFF), std::int32_t((c >> 16) & 0xFF)};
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
  if (chosen) panel.AppendLine(Tr("tw", line));
}

}  // namespace

void ChooseTextColour(Document& e, ColorDialog& dialog, InfoPanel& panel) {
  ChooseColour(e, dialog, panel, StyleColour::Text, TrNoop("tw", "Цвет текста изменен!"));
}

void ChooseTimerColour(Document& e, ColorDialog& dialog, InfoPanel& panel) {
  ChooseColour(e, dialog, panel, StyleColour::Timer, TrNoop("tw", "Цвет таймера изменен!"));
}

}  // namespace tw
