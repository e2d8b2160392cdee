#include <windows.h>

#include <string>

#include "platform/language.h"

namespace platform {

// The language of Windows' own menus and dialogs for this user, as a tag ("ru-RU").
messages::Language userlanguage() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID id = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (LCIDToLocaleName(id, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0) return messages::Language{};
  // A tag is ASCII.
  std::string tag;
  for (const wchar_t* c = name; *c != L'\0'; ++c) tag += static_cast<char>(*c < 0x80 ? *c : '?');
  return messages::languageoftag(tag).value_or(messages::Language{});
}

}  // namespace platform
