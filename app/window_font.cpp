#include "app/window_font.h"

#include <QFontDatabase>
#include <QHash>

namespace tw::app {

namespace {

// The family of a font file, loaded once for this program only; empty when it cannot be loaded.
QString LoadFamily(const QString& path) {
  static QHash<QString, QString> loaded;
  if (auto it = loaded.constFind(path); it != loaded.constEnd()) return *it;
  const int id = QFontDatabase::addApplicationFont(path);
  return loaded[path] = id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}

QFont Face(const QFont& base, const QString& family, int pixels, bool bold) {
  QFont f = base;
  if (!family.isEmpty()) f.setFamily(family);
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

}  // namespace

WindowFonts ClassicWindowFonts(const QFont& base, const QString& wineFontDir, double scale) {
  const QString tahoma = LoadFamily(wineFontDir + QStringLiteral("tahoma.ttf"));
  const QString sansSerif = LoadFamily(wineFontDir + QStringLiteral("ms_sans_serif.ttf"));
  WindowFonts fonts;
  // Its 8-point strike is 13 pixels from the top of the accents to the bottom of the descenders,
  // with letters 11 pixels high, as in Windows.
  const bool bitmapFits = !sansSerif.isEmpty() && scale > 0.99 && scale < 1.01;
  fonts.regular = bitmapFits ? Face(base, sansSerif, 13, false) : Face(base, tahoma, 11, false);
  // Tahoma's own bold cut runs too wide for the domain name at the window's right edge; the
  // regular cut made bold is as narrow as Windows' emboldened bitmap face.
  fonts.bold = Face(base, tahoma, 11, true);
  return fonts;
}

}  // namespace tw::app
