/*
 * Checks the translated texts from lookup to language choice: the fallback to the source, a
 * catalog switched while another thread reads, the filling of places, and the reading of locale
 * names and variables. The translator and the environment are shared by the whole process, so
 * tests must set what they depend on. The catalog tests clear the translator when they end, and
 * the environment test writes all four variables for each row.
 */
#include "platform/i18n.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace tw {
namespace {

// Takes the catalog out after each test, even one that failed halfway, so the next one starts from
// the Russian sources.
struct Catalog : testing::Test {
  void TearDown() override { SetTranslator(nullptr); }
};

TEST_F(Catalog, TextsAreTheirSourceUntilACatalogGivesOne) {
  EXPECT_EQ(Tr("tw", "Файл сохранен!"), "Файл сохранен!");
  SetTranslator([](const char* context, const char* source) {
    return std::string(context) == "tw" && std::string(source) == "Файл сохранен!" ? "File saved!" : "";
  });
  EXPECT_EQ(Tr("tw", "Файл сохранен!"), "File saved!");
  // What the catalog lacks, and what another context asks, stays Russian rather than blank.
  EXPECT_EQ(Tr("tw", "Картинка загружена!"), "Картинка загружена!");
  EXPECT_EQ(Tr("other", "Файл сохранен!"), "Файл сохранен!");
  SetTranslator(nullptr);
  EXPECT_EQ(Tr("tw", "Файл сохранен!"), "Файл сохранен!");
}

// A language switch while a reader translates its error on another thread: each text is one
// whole catalog's, never a freed one's.
TEST_F(Catalog, ASwitchBesideATranslatingThreadIsSafe) {
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  // The thread only counts wrong texts; the count is checked after join, on the test's own thread.
  // Both "да" and "yes" are right answers, as either state may be in force at the moment of the
  // lookup.
  std::thread reader([&] {
    while (!stop) {
      const std::string t = Tr("tw", "да");
      if (t != "да" && t != "yes") ++bad;
    }
  });
  // Each round switches twice, to a catalog and back to none, so the reader has 4000 switches to
  // run into.
  for (int i = 0; i < 2000; ++i) {
    SetTranslator([](const char*, const char*) { return std::string("yes"); });
    SetTranslator(nullptr);
  }
  // Must come before join, or the reader's loop would never end.
  stop = true;
  reader.join();
  EXPECT_EQ(bad, 0);
}

TEST(Fill, PutsEachArgumentInItsPlaceInOnePass) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {"Не удалось открыть файл \"%1\": %2", {"a.bmp", "нет доступа"}, "Не удалось открыть файл \"a.bmp\": нет доступа"},
      // A translation puts the words in its own order.
      {"%2: cannot open \"%1\"", {"a.bmp", "access denied"}, "access denied: cannot open \"a.bmp\""},
      // A path with a place in it is put in as it is, not read again.
      {"%1 и %2", {"100%2.bmp", "b"}, "100%2.bmp и b"},
      {"%1%1", {"x"}, "xx"},
      {"100%% и %1", {"x"}, "100% и x"},
      // A place without an argument, and a lone "%" at the end, stay.
      {"%1 %3 %", {"x", "y"}, "x %3 %"},
      {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "nine"}, "nine"},
      {"", {"x"}, ""},
  };
  for (const Case& c : cases) {
    // The views point into c.args, which outlives the calls to Fill below.
    std::vector<std::string_view> views(c.args.begin(), c.args.end());
    std::string got;
    // Fill takes an initializer_list, whose length is fixed where it is written, so each number of
    // arguments needs a call of its own. A row may hold one, two or nine; another number needs a
    // new case, since the default reads nine views.
    switch (views.size()) {
      case 1: got = Fill(c.text, {views[0]}); break;
      case 2: got = Fill(c.text, {views[0], views[1]}); break;
      default:
        got = Fill(c.text, {views[0], views[1], views[2], views[3], views[4], views[5], views[6], views[7], views[8]});
    }
    EXPECT_EQ(got, c.expected) << c.text;
  }
}

TEST(Language, NamesAndTheEnvironment) {
  EXPECT_EQ(ParseLanguage("en"), Language::English);
  EXPECT_EQ(ParseLanguage("en_GB.UTF-8"), Language::English);
  EXPECT_EQ(ParseLanguage("ru_RU.UTF-8"), Language::Russian);
  EXPECT_EQ(ParseLanguage("ru"), Language::Russian);
  // "eng" and "english" begin like a known code but must not match: the whole part before a
  // separator is compared.
  for (const char* none : {"", "C", "C.UTF-8", "POSIX", "de_DE", "eng", "english"}) {
    EXPECT_EQ(ParseLanguage(none), std::nullopt) << none;
  }
  // The fields follow the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. In "de:en_US:ru" the first
  // entry is no language of ours, so the second gives English before "ru" is reached.
  struct Case {
    const char *language, *all, *messages, *lang;
    std::optional<Language> expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, std::nullopt},
      {nullptr, nullptr, nullptr, "C.UTF-8", std::nullopt},
      {"en", nullptr, nullptr, "C.UTF-8", Language::English},
      {"de:en_US:ru", nullptr, nullptr, "de_DE.UTF-8", Language::English},
      {"de", nullptr, nullptr, "ru_RU.UTF-8", Language::Russian},
      {nullptr, "en_US.UTF-8", nullptr, "ru_RU.UTF-8", Language::English},
      {nullptr, nullptr, "en_GB", "ru_RU.UTF-8", Language::English},
      {nullptr, "", nullptr, "en_AU.UTF-8", Language::English},
      {nullptr, "de_DE", "en_GB", nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    const char* values[] = {c.language, c.all, c.messages, c.lang};
    for (int i = 0; i < 4; ++i) {
      // A null value clears the variable instead of skipping it, so neither the user's own locale
      // nor the row before can change the result.
      if (values[i]) {
        ::setenv(names[i], values[i], 1);
      } else {
        ::unsetenv(names[i]);
      }
    }
    EXPECT_EQ(LanguageFromEnvironment(), c.expected)
        << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace tw
