#pragma once
// The interface's language: Russian, the default, or English, for the window's tr() texts, the
// core's Tr() texts and Qt's own dialogs alike. The English catalog (translations/taliwen_en.ts,
// built into taliwen_en.qm) is a resource of the program.
#include <optional>

#include "platform/i18n.h"

namespace tw::app {

// The language a run starts in: the command line's --lang when given, else the one chosen in the
// menu (the settings), else the environment's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else Russian.
Language StartLanguage(std::optional<Language> option);

// Makes language the program's at once: the core's texts from now on, and, once the application
// exists, the window's texts and Qt's dialogs (the installed translators send every widget a
// LanguageChange). Called again after the application is made, it installs the same catalog there.
// Returns false when the English catalog could not be loaded (the texts stay Russian).
bool ApplyLanguage(Language language);

// The language last applied.
Language CurrentLanguage();

// The menu's choice, kept in the settings for the next start.
void RememberLanguage(Language language);

}  // namespace tw::app
