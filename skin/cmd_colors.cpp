/*
 * Sets the style's text or timer colour from one dialog and recomposes the sheet. Both public
 * functions go through ChooseColour, differing only in the colour they set and the line they
 * report; the last colour picked for either is where the dialog opens next.
 */
#include "skin/cmd_colors.h"
#include "platform/i18n.h"

#include <cstdint>

#include "skin/compose.h"

namespace tw {

std::array<std::int32_t, 3> ColorComponents(std::int32_t colour) {
  // A colour is laid out as Windows keeps it: red in the low byte, then green, then blue.
  const auto c = static_cast<std::uint32_t>(colour);
  // For example 0x00804020 gives 32, 64 and 128; the top byte is dropped.
  return {std::int32_t(c & 0xFF), std::int32_t((c >> 8) & 0xFF), std::int32_t((c >> 16) & 0xFF)};
}

namespace {

void ChooseColour(Document& document, ColorDialog& dialog, InfoPanel& panel, StyleColour which, const char* line) {
  RequireReady(document.folders);
  dialog.SetCurrent(document.state.DialogColour);
  const std::optional<Color> chosen = dialog.Execute();
  std::int32_t value = document.state.ColourValue(which);
  if (chosen) {
    value = std::int32_t(*chosen);
    document.state.DialogColour = *chosen;
  }
  document.state.SetColour(which, value, ColorComponents(value));
  ComposeSkin(document);
  // The line arrives untranslated and goes through Tr only here.
  if (chosen) panel.AppendLine(Tr("tw", line));
}

}  // namespace

void ChooseTextColour(Document& document, ColorDialog& dialog, InfoPanel& panel) {
  ChooseColour(document, dialog, panel, StyleColour::Text, TrNoop("tw", "Цвет текста изменен!"));
}

void ChooseTimerColour(Document& document, ColorDialog& dialog, InfoPanel& panel) {
  ChooseColour(document, dialog, panel, StyleColour::Timer, TrNoop("tw", "Цвет таймера изменен!"));
}

}  // namespace tw
