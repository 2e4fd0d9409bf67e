/*
 * Keeps one translator for the whole process behind a mutex, looks texts up in it, puts arguments
 * into their numbered places and reads the interface language from locale names. Tr falls back to
 * its source text, so callers can pass its result straight to Fill.
 */
#include "platform/i18n.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace tw {

namespace {

std::mutex g_lock;
std::shared_ptr<const Translator> g_translator;

}  // namespace

void SetTranslator(Translator translator) {
  // An empty function becomes a null pointer, which Tr takes as no catalog. The allocation is done
  // before the lock is taken.
  auto next = translator ? std::make_shared<const Translator>(std::move(translator)) : nullptr;
  const std::lock_guard<std::mutex> hold(g_lock);
  g_translator = std::move(next);
}

std::string Tr(const char* context, const char* source) {
  // This copy keeps the translator alive during the call below, which runs outside the lock, so
  // SetTranslator may replace it meanwhile.
  std::shared_ptr<const Translator> translator;
  {
    const std::lock_guard<std::mutex> hold(g_lock);
    translator = g_translator;
  }
  if (translator) {
    std::string text = (*translator)(context, source);
    if (!text.empty()) return text;
  }
  return source;
}

std::string Fill(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      // With two arguments "%3" fails the test, as 2 < 2 is false; the "%" is then copied as it is
      // and the "3" follows on the next turn.
      if (next >= '1' && next <= '9' && std::size_t(next - '1') < args.size()) {
        out += *(args.begin() + (next - '1'));
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::optional<Language> ParseLanguage(std::string_view name) {
  // The language is the part before the territory, the code set and the modifier.
  const std::size_t end = name.find_first_of("_.@-");
  // With no separator, end is npos and the whole name is compared, so "english" is not taken for
  // "en".
  const std::string_view language = name.substr(0, end);
  if (language == "ru") return Language::Russian;
  if (language == "en") return Language::English;
  return std::nullopt;
}

const char* LanguageCode(Language language) { return language == Language::English ? "en" : "ru"; }

std::optional<Language> LanguageFromEnvironment() {
  auto get = [](const char* name) -> std::string_view {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
  };
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // An empty variable counts as unset. The first one set decides even when its language is not
    // ours: LC_ALL=de_DE hides LC_MESSAGES=en_GB.
    locale = get(name);
    if (!locale.empty()) break;
  }
  // Unlike gettext, LANGUAGE counts under the C locale too: "LANGUAGE=en taliwen" on a system
  // with no locale set is meant as it reads.
  std::string_view list = get("LANGUAGE");
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    if (const auto l = ParseLanguage(list.substr(0, colon))) return l;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return ParseLanguage(locale);
}

}  // namespace tw
