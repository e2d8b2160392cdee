#include "platform/language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using messages::Language;

// The locale's variables as a table: the name of each one set, with its value.
Language chosen(const std::map<std::string, std::string>& set) {
  return platform::languageoflocale([&](const char* name) -> const char* {
    const auto found = set.find(name);
    return found == set.end() ? nullptr : found->second.c_str();
  });
}

TEST(LocaleLanguage, FollowsTheVariablesInGettextsOrder) {
  struct Case {
    std::map<std::string, std::string> set;
    Language wanted;
  };
  const Case cases[] = {
      {{}, Language::en},
      {{{"LANG", "ru_RU.UTF-8"}}, Language::ru},
      {{{"LANG", "en_US.UTF-8"}}, Language::en},
      {{{"LANG", "de_DE.UTF-8"}}, Language::en},
      {{{"LANG", "ru_RU"}}, Language::ru},
      {{{"LANG", "ru"}}, Language::ru},
      {{{"LANG", "C"}}, Language::en},
      // LC_MESSAGES before LANG, LC_ALL before both; an empty one counts as not set.
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, Language::ru},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, Language::en},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "C"}}, Language::en},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", ""}}, Language::ru},
      {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "en_US.UTF-8"}},
       Language::ru},
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, Language::en},
      {{{"LC_ALL", ""}, {"LANG", "ru_RU.UTF-8"}}, Language::ru},
      // Other categories say nothing of the messages' language.
      {{{"LC_CTYPE", "ru_RU.UTF-8"}, {"LC_TIME", "ru_RU.UTF-8"}}, Language::en},
      {{{"LANG", "en_US.UTF-8"}, {"LC_NUMERIC", "ru_RU.UTF-8"}}, Language::en},
      // LANGUAGE, a list, before all of them: its first language that the catalogue has.
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ru"}}, Language::ru},
      {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "en_GB:ru"}}, Language::en},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:fr:ru_RU:en"}}, Language::ru},
      {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "de:fr"}}, Language::ru},
      {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", ""}}, Language::ru},
      {{{"LC_ALL", "de_DE.UTF-8"}, {"LANGUAGE", "ru"}}, Language::ru},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ":ru:"}}, Language::ru},
      // ... but not in the C locale, as gettext has it.
      {{{"LANGUAGE", "ru"}}, Language::en},
      {{{"LANG", "C"}, {"LANGUAGE", "ru"}}, Language::en},
      {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "ru"}}, Language::en},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "ru"}}, Language::ru},
      // Russian only where the characters can be UTF-8: another code set named, English.
      {{{"LANG", "ru_RU.KOI8-R"}}, Language::en},
      {{{"LANG", "ru_RU.CP1251"}}, Language::en},
      {{{"LANG", "ru_RU.ISO-8859-5"}}, Language::en},
      {{{"LANG", "ru_RU.utf8"}}, Language::ru},
      {{{"LANG", "ru_RU.UTF-8@latin"}}, Language::ru},
      {{{"LANG", "ru_RU.KOI8-R"}, {"LC_CTYPE", "ru_RU.UTF-8"}}, Language::ru},
      {{{"LANG", "ru_RU.UTF-8"}, {"LC_CTYPE", "ru_RU.KOI8-R"}}, Language::en},
      {{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LC_CTYPE", "C"}}, Language::ru},
      {{{"LC_ALL", "ru_RU.KOI8-R"}, {"LC_CTYPE", "ru_RU.UTF-8"}}, Language::en},
      {{{"LANG", "en_US.ISO-8859-1"}}, Language::en},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.set) shown += name + "=" + value + " ";
    EXPECT_EQ(chosen(c.set), c.wanted) << shown;
  }
}

}  // namespace
