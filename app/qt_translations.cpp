/*
 * Tries one translator on the caller's locale, then on Russian, and installs it only after a load
 * succeeds.
 */
#include "app/qt_translations.h"

#include <QLibraryInfo>

namespace tw::app {

QTranslator* InstallQtTranslations(QCoreApplication* app, const QLocale& locale) {
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(app);
  // "qt_<lang>" gathers every Qt module's catalog of that language.
  if (locale.language() != QLocale::C && translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), dir)) {
    app->installTranslator(translator);
    return translator;
  }
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  // The search goes from specific to general, so qt_ru_RU.qm may be missing as long as qt_ru.qm
  // exists.
  if (translator->load(russian, QStringLiteral("qt"), QStringLiteral("_"), dir)) {
    app->installTranslator(translator);
    QLocale::setDefault(russian);
    return translator;
  }
  // Never installed, it would otherwise stay as app's child until exit.
  delete translator;
  return nullptr;
}

}  // namespace tw::app
