/*
 * Adds a full stop after a final letter or digit; an empty message stays empty.
 */
#include "app/error_box.h"

namespace tw::app {

QString ErrorBoxText(const std::string& what) {
  QString text = QString::fromStdString(what);
  if (!text.isEmpty() && text.back().isLetterOrNumber()) text += QLatin1Char('.');
  return text;
}

}  // namespace tw::app
