#pragma once
// The core's texts in the user's language. A text is marked where it is written,
// Tr("tw", "Не удалось открыть файл \"%1\": %2"), so lupdate finds it (scripts/update_translations.sh),
// and its words are put in with Fill, so a translation can put them in its own order.
// Without a catalog installed, as in the core's own tests, every text is its Russian source.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// The translated text of source in context, or an empty string where the catalog has none.
using Translator = std::function<std::string(const char* context, const char* source)>;

// Installs the catalog the texts come from from now on (the window's QTranslator, a browser
// build's JSON); an empty one brings back the Russian sources. Safe beside Tr on other threads.
void SetTranslator(Translator translator);

// source in the installed catalog's language; source itself where the catalog has no text for it.
std::string Tr(const char* context, const char* source);

// Marks a text for lupdate where it is only named (a table's entry), translated later with Tr.
constexpr const char* TrNoop(const char*, const char* source) { return source; }

// text with %1 … %9 replaced by args[0] … args[8] in one pass: what an argument brings with it
// (a path with "%2" in it) is never read as a place. "%%" is one "%"; a place with no argument
// stays as it is.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> args);

// The languages of the interface: Russian, the default, and English.
enum class Language { Russian, English };

// "ru", "en", "en_GB.UTF-8", "ru_RU" and the like; nothing for another language or a word of none.
std::optional<Language> ParseLanguage(std::string_view name);
// The ISO name, "ru" or "en", as the settings keep it.
const char* LanguageCode(Language language);

// The language the environment asks for, as gettext reads it: the first of LANGUAGE's list that
// is a language of ours, else the first set of LC_ALL, LC_MESSAGES, LANG. Nothing when that names
// none of ours (C, POSIX, de_DE...).
std::optional<Language> LanguageFromEnvironment();

}  // namespace tw
