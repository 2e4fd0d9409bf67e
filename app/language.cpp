#include "app/language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <memory>

#include "app/qt_translations.h"

namespace tw::app {

namespace {

const char kSettingsKey[] = "language";

Language g_language = Language::Russian;
// The program's own English catalog, shared with the core's hook: a switch on the window's
// thread never frees it under a reader translating an error on its own.
std::shared_ptr<QTranslator> g_catalog;
bool g_catalogInstalled = false;
QTranslator* g_qt = nullptr;  // Qt's own catalog, owned by the application

}  // namespace

Language StartLanguage(std::optional<Language> option) {
  if (option) return *option;
  // The settings are read before the application exists: named as the application names them.
  const QSettings settings(QStringLiteral("Taliwen"), QStringLiteral("Taliwen"));
  if (const auto chosen = ParseLanguage(settings.value(QString::fromLatin1(kSettingsKey)).toString().toStdString())) {
    return *chosen;
  }
  return LanguageFromEnvironment().value_or(Language::Russian);
}

bool ApplyLanguage(Language language) {
  QCoreApplication* app = QCoreApplication::instance();
  std::shared_ptr<QTranslator> catalog;
  if (language == Language::English) {
    catalog = std::make_shared<QTranslator>();
    if (!catalog->load(QStringLiteral(":/translations/taliwen_en.qm"))) catalog.reset();
  }
  if (app && g_catalog && g_catalogInstalled) QCoreApplication::removeTranslator(g_catalog.get());
  g_catalogInstalled = false;
  if (app && g_qt) {
    QCoreApplication::removeTranslator(g_qt);
    delete g_qt;
    g_qt = nullptr;
  }
  g_catalog = catalog;
  g_language = catalog ? Language::English : Language::Russian;
  if (catalog) {
    SetTranslator([catalog](const char* context, const char* source) {
      return catalog->translate(context, source).toStdString();
    });
  } else {
    SetTranslator(nullptr);
  }
  if (app) {
    if (catalog) {
      // English is Qt's own language: its dialogs need no catalog then.
      QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
      g_catalogInstalled = QCoreApplication::installTranslator(catalog.get());
    } else {
      QLocale::setDefault(QLocale::system());
      g_qt = InstallQtTranslations(app, QLocale::system());
    }
    // The translators post the change: every widget takes it now, not at the next turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  }
  return language == g_language;
}

Language CurrentLanguage() { return g_language; }

void RememberLanguage(Language language) {
  QSettings settings(QStringLiteral("Taliwen"), QStringLiteral("Taliwen"));
  settings.setValue(QString::fromLatin1(kSettingsKey), QString::fromLatin1(LanguageCode(language)));
}

}  // namespace tw::app
