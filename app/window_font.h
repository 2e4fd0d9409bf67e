#pragma once
// The controls' face. The window is laid out for MS Sans Serif 8 pt; fonts-wine carries that
// face's own bitmaps as TrueType (ms_sans_serif.ttf), which keep the classic look and fit every
// caption, where Tahoma at the same size runs wider and blurs under smoothing.
#include <QFont>

namespace tw::app {

struct WindowFonts {
  QFont regular;
  QFont bold;  // the bitmap face has no bold cut: Tahoma made bold stands in
};

// From the font files of fonts-wine in wineFontDir (ending in "/"); what is missing there falls
// back to Tahoma, then to base, each at the 11-pixel letter height of 8 points. On a scaled screen
// (`scale`, device pixels to a window pixel, other than 1) the bitmap face has no strike of the
// device size: Tahoma's outlines, drawn at that size, read as the classic face does at 100 %.
WindowFonts ClassicWindowFonts(const QFont& base, const QString& wineFontDir = QStringLiteral("/usr/share/wine/fonts/"),
                               double scale = 1.0);

}  // namespace tw::app
