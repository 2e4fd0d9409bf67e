#pragma once
// Qt's own texts (the file, colour and message dialogs and their buttons) in the user's
// language, so that no dialog opens in English over the Russian window by accident.
#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace tw::app {

// Installs Qt's translations for locale from Qt's translations folder; Russian, the window's
// own language, when locale is C/POSIX or Qt has no translation for it (and then Russian is
// also made the default locale, for the dialogs' dates and numbers). Returns the installed
// translator, owned by app, or nullptr when no catalog could be loaded (Qt's own English stays).
QTranslator* InstallQtTranslations(QCoreApplication* app, const QLocale& locale);

}  // namespace tw::app
