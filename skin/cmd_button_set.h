#pragma once
#include <optional>

#include "skin/document.h"
#include "skin/ports.h"

namespace tw {

// "Загрузить кнопку": imports a picture at 28 x 28 into the selected button's own file
// ("Button<SelectedButton>.bmp", never "Buttonall.bmp"), redraws the column, recomposes and
// reports. With the same-look box ticked the buttons keep showing "Buttonall.bmp". Returns the
// imported picture, for the window's staging control; nothing when cancelled.
std::optional<Bitmap> ImportButton(Document& document, OpenDialog& dialog, InfoPanel& panel);
// Its second half, for a picture read elsewhere: `staged` is already scaled to ButtonSize, opaque.
void PlaceButton(Document& document, const Bitmap& staged, InfoPanel& panel);

// Chooses button n = 1 to 4 (Stop, Play, Back, Forward) as the one the next import replaces.
// With own pictures per button, "Buttonall.bmp" follows the selected button's picture. Nothing
// is redrawn.
void ChooseButton(Document& document, int n);

// "Одинаковый вид кнопок" changed to `ticked`: all four buttons share "Buttonall.bmp" (ticked) or
// show their own pictures (clear). Either way "Buttonall.bmp" becomes the selected button's
// picture; the column is redrawn and the sheet recomposed.
void SetSameButtonLook(Document& document, bool ticked);

}  // namespace tw
