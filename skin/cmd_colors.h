#pragma once
#include <array>
#include <cstdint>

#include "skin/document.h"
#include "skin/ports.h"

namespace tw {

// Red, green and blue of a COLORREF value: its low, second and third bytes.
std::array<std::int32_t, 3> ColorComponents(std::int32_t colour);

// "Цвет текста" and "Цвет таймера" (the style's text and timer colours), both on the
// one shared colour dialog. A cancel keeps the colour and adds no line, but the components are
// derived again and the sheet is recomposed all the same.
void ChooseTextColour(Document& document, ColorDialog& dialog, InfoPanel& panel);
void ChooseTimerColour(Document& document, ColorDialog& dialog, InfoPanel& panel);

}  // namespace tw
