/*
 * Checks the message catalogue in two ways: as a table, entry by entry and language by language,
 * and through the functions that build finished texts. The table test reads placeholder names out
 * of each raw text with a small parser of its own, compares them with the declared list, then
 * fills the text in and counts the braces left. The function tests depend on one shared setting,
 * the current language, so they set it before asking for a text. Language tags are tested apart
 * from that setting.
 */
#include "messages/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Sets the language for one test and puts the catalogue's first back after it.
class Messages : public testing::Test {
 protected:
  // Runs even when an ASSERT has left the test body early, so a language set there doesn't reach
  // the next test.
  void TearDown() override { messages::setlanguage(messages::Language{}); }
};

// A text's placeholders by name, "{{" and "}}" being braces.
std::set<std::string> placeholdersof(std::string_view text) {
  std::set<std::string> names;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Doubled braces are tested first, so "{{x}} {why}" yields only "why": each pair is skipped
    // whole and the x between is plain text.
    if ((text[i] == '{' || text[i] == '}') && i + 1 < text.size() && text[i + 1] == text[i]) {
      ++i;
    } else if (text[i] == '{') {
      const std::size_t end = text.find('}', i);
      names.insert(std::string(text.substr(i + 1, end - i - 1)));
      // Stops on the closing brace and lets the loop step past it. In "{a}}}" the first closing
      // brace thus ends the name and the other two count as a doubled one.
      i = end;
    }
  }
  return names;
}

std::vector<std::string> split(std::string_view spaced) {
  std::vector<std::string> names;
  for (std::size_t from = 0; from < spaced.size();) {
    // At the last name find gives npos, which min turns into the text's length; from then passes
    // the end and the loop stops. An empty text gives no names.
    const std::size_t to = std::min(spaced.find(' ', from), spaced.size());
    names.emplace_back(spaced.substr(from, to - from));
    from = to + 1;
  }
  return names;
}

// Looking at single bytes is enough in UTF-8, as continuation bytes run only from 80 to BF. The
// dash and the multiplication sign, led by E2 and C3, don't count as Cyrillic.
bool hascyrillic(std::string_view text) {
  // U+0400 to U+04FF: lead bytes D0 to D3.
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, D0 would be negative and fail the comparison without this cast.
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xD0 && b <= 0xD3;
  });
}

// The messages whose Russian is rightly the English: nothing in them is words of ours.
const std::set<std::string> sameineverylanguage = {
    "optionrefused",      // linesim-batch: {option} {value}: {why}
    "picturepathfailed",  // {file}: {why}
    "meanandhalfshort",   // M,H
};

TEST_F(Messages, EveryMessageIsInEveryLanguageWithTheSamePlaceholders) {
  // An empty table would let the loop below pass without checking anything.
  ASSERT_GT(messages::allentrycount, 100u);
  std::set<std::string> keys;
  for (const messages::Entry& e : messages::allentries) {
    SCOPED_TRACE(e.key);
    EXPECT_TRUE(keys.insert(e.key).second) << "twice";
    const std::vector<std::string> order = split(e.placeholders);
    const std::set<std::string> declared(order.begin(), order.end());
    EXPECT_EQ(declared.size(), order.size()) << "a placeholder named twice in the function";
    for (std::size_t l = 0; l < messages::languagecount; ++l) {
      SCOPED_TRACE(messages::languagetags[l]);
      const std::string_view text = e.texts[l];
      EXPECT_FALSE(text.empty());
      // Set equality catches both a declared name that a translation lacks and a name in the text
      // that nobody fills in.
      EXPECT_EQ(placeholdersof(text), declared);
      // Filled in, each value stands where its name was and no brace is left but the
      // doubled ones', each now one.
      std::vector<std::string> marks;
      // The values are views into the strings of marks, so marks is filled completely first:
      // growing it later could move the strings and leave the views dangling.
      std::vector<std::pair<std::string_view, std::string_view>> values;
      for (const std::string& name : order) marks.push_back("<" + name + ">");
      for (std::size_t i = 0; i < order.size(); ++i) values.emplace_back(order[i], marks[i]);
      const std::string filled = messages::textof(e, static_cast<messages::Language>(l), values);
      for (const std::string& mark : marks) EXPECT_NE(filled.find(mark), std::string::npos) << mark;
      const auto braces = [](std::string_view t) {
        return std::count(t.begin(), t.end(), '{') + std::count(t.begin(), t.end(), '}');
      };
      // Each doubled pair should leave one brace: "{{x}}" counts 2 here and fills in as "{x}",
      // with 2 braces. The marks use angle brackets so that they add none.
      std::size_t doubled = 0;
      for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if ((text[i] == '{' || text[i] == '}') && text[i + 1] == text[i]) doubled += 1, ++i;
      EXPECT_EQ(static_cast<std::size_t>(braces(filled)), doubled) << filled;
    }
    // A Russian text that is the English one is a message nobody translated.
    const std::string_view english = e.texts[static_cast<std::size_t>(messages::Language::en)];
    const std::string_view russian = e.texts[static_cast<std::size_t>(messages::Language::ru)];
    // The list is held to both ways: a listed message that gets its own Russian text fails until
    // it is taken off the list.
    if (sameineverylanguage.count(e.key) != 0) {
      EXPECT_EQ(russian, english) << "listed as the same in every language";
    } else {
      EXPECT_NE(russian, english) << "left in English";
      // Differing from the English isn't enough, since an edited English text would differ too.
      EXPECT_TRUE(hascyrillic(russian)) << russian;
    }
    EXPECT_FALSE(hascyrillic(english)) << english;
  }
}

TEST_F(Messages, EachFunctionGivesItsTextInTheLanguageSet) {
  struct Case {
    messages::Language language;
    std::string got;
    std::string wanted;
  };
  using messages::Language;
  // Initialisers in braces run in order, so each row's text is built right after its own language
  // is set and kept as a string; later rows can't alter it.
  auto in = [](Language l, auto make) {
    messages::setlanguage(l);
    return make();
  };
  const Case cases[] = {
      {Language::en,
       in(Language::en, [] { return messages::seedrefused("linesim", "LINESIM_SEED", "\"-1\""); }),
       "linesim: LINESIM_SEED=\"-1\" is not a seed: give a whole number from 0 to 65535"},
      {Language::ru,
       in(Language::ru, [] { return messages::seedrefused("linesim", "LINESIM_SEED", "\"-1\""); }),
       "linesim: LINESIM_SEED=\"-1\" не годится как зерно: нужно целое число от 0 до 65535"},
      {Language::en, in(Language::en, [] { return messages::windowtitle("640", "480", "16"); }),
       "linesim - 640 x 480, 16 colours"},
      {Language::ru, in(Language::ru, [] { return messages::windowtitle("640", "480", "16"); }),
       "linesim — 640 × 480, цветов: 16"},
      // The Russian puts the unit first: each value goes to its own name, not its place.
      {Language::en,
       in(Language::en, [] { return messages::progress("12", "65536", "seeds", "723", "1:29"); }),
       "12 of 65536 seeds, 723/s, 1:29 left"},
      {Language::ru,
       in(Language::ru, [] { return messages::progress("12", "65536", "зёрна", "723", "1:29"); }),
       "зёрна: 12 из 65536, 723 в секунду, осталось 1:29"},
      {Language::ru,
       in(Language::ru,
          [] { return messages::needsvalue("--seed", messages::wholenumber("0", "65535")); }),
       "linesim-batch: для --seed нужно значение: целое число от 0 до 65535"},
      {Language::en, in(Language::en, [] { return messages::interrupted(); }),
       "linesim-batch: interrupted"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.wanted);
  // In a language given, whatever the one set: text that is the same in every language.
  messages::setlanguage(Language::ru);
  // Russian is the language set here, so an English result can only come from the argument. The
  // last check of the three shows that the setting itself stayed Russian.
  EXPECT_EQ(messages::interrupted(Language::en), "linesim-batch: interrupted");
  EXPECT_EQ(messages::windowtitle(Language::en, "640", "480", "16"), "linesim - 640 x 480, 16 colours");
  EXPECT_EQ(messages::interrupted(), "linesim-batch: прервано");
  // A value is put in as it is: braces and placeholder names in it are not read again.
  messages::setlanguage(Language::en);
  // The value contains the very name being filled in, and a doubled brace that a second pass would
  // shrink to one.
  EXPECT_EQ(messages::nowindow("{why} {{x}}"), "linesim: no window can be opened: {why} {{x}}");
}

TEST_F(Messages, TheHelpIsManyLinesAndEndsWithoutANewLine) {
  for (messages::Language l : {messages::Language::en, messages::Language::ru}) {
    messages::setlanguage(l);
    const std::string help = messages::batchhelp("COMMANDS");
    EXPECT_GT(std::count(help.begin(), help.end(), '\n'), 40);
    EXPECT_NE(help.find("\nCOMMANDS\n"), std::string::npos);
    EXPECT_NE(help.back(), '\n');
    // The sample command must read the same in both languages, on a line of its own.
    EXPECT_NE(help.find(" linesim-batch --seed 12345 --experiments 3 --format csv > results.csv\n"),
              std::string::npos);
  }
}

TEST(LanguageTag, IsReadByItsFirstPartInAnyCase) {
  using messages::Language;
  // The part before the first separator must match whole: "rus" and "r" fail, and "-ru" has an
  // empty first part. The region plays no role, so "ru_UA" is Russian while "uk_UA" is no known
  // language.
  const std::pair<const char*, std::optional<Language>> cases[] = {
      {"ru", Language::ru},    {"ru-RU", Language::ru},      {"ru_RU.UTF-8", Language::ru},
      {"RU", Language::ru},    {"ru_UA@euro", Language::ru}, {"ru.KOI8-R", Language::ru},
      {"en", Language::en},    {"en-GB", Language::en},      {"en_US.UTF-8", Language::en},
      {"de-DE", std::nullopt}, {"", std::nullopt},           {"C", std::nullopt},
      {"POSIX", std::nullopt}, {"rus", std::nullopt},        {"r", std::nullopt},
      {"-ru", std::nullopt},   {"uk_UA", std::nullopt},
  };
  for (const auto& [tag, wanted] : cases) EXPECT_EQ(messages::languageoftag(tag), wanted) << tag;
}

}  // namespace
