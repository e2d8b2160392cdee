/*
 * Chooses the language of the messages from locale variables, read through the function it is
 * given. languageoflocale tries each entry of LANGUAGE and then the locale itself, stopping at the
 * first language found. codesetof then has the last word: a language other than the default is
 * kept only if the code set allows it.
 */
#include "platform/language.h"

#include <string>
#include <string_view>

namespace platform {

namespace {

// The first of these variables that is set and not empty; "" for none.
std::string_view firstset(const std::function<const char*(const char*)>& variable,
                          std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = variable(name);
    // The result is a view of the variable's own text, which must stay valid while it is used.
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// A locale's code set, from "language_TERRITORY.codeset@modifier"; "" when it names none.
std::string codesetof(std::string_view locale) {
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  // Without an '@' the count comes out huge, and substr cuts it to the rest of the string.
  const std::string_view set = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
  std::string plain;
  for (char c : set) {
    if (c == '-' || c == '_') continue;
    // Case and dashes go, so UTF-8 and utf8 compare equal.
    plain += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return plain;
}

}  // namespace

messages::Language languageoflocale(const std::function<const char*(const char*)>& variable) {
  const messages::Language fallback{};
  const std::string_view locale = firstset(variable, {"LC_ALL", "LC_MESSAGES", "LANG"});
  std::optional<messages::Language> found;
  if (!locale.empty() && locale != "C" && locale != "POSIX") {
    std::string_view list = firstset(variable, {"LANGUAGE"});
    while (!found && !list.empty()) {
      const std::size_t colon = list.find(':');
      found = messages::languageoftag(list.substr(0, colon));
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    if (!found) found = messages::languageoftag(locale);
  }
  // The default language needs no look at the code set.
  if (!found || *found == fallback) return fallback;
  const std::string codeset = codesetof(firstset(variable, {"LC_ALL", "LC_CTYPE", "LANG"}));
  return codeset.empty() || codeset == "utf8" ? *found : fallback;
}

}  // namespace platform
