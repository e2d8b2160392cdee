// The language the user reads, as the system says it, for our own texts (messages/). Each
// kind of host has its own way: the locale's variables on Linux and other POSIX systems
// (posix/), the user's UI language on Windows (win32/), the browser's languages in the page
// (web/).
#pragma once

#include <functional>

#include "messages/messages.h"

namespace platform {

// The user's language among the catalogue's; the catalogue's first (English) for any other.
messages::Language userlanguage();

// The POSIX way, as gettext takes it: the locale of messages is LC_ALL, else LC_MESSAGES,
// else LANG (the first one set and not empty), and LANGUAGE, a list of languages apart by
// colons, is asked before it unless that locale is C or POSIX. The first language of the
// catalogue found wins. A language beyond ASCII is taken only where the locale's characters
// (LC_ALL, else LC_CTYPE, else LANG) can be UTF-8: a locale that names another code set
// (ru_RU.KOI8-R) would show our UTF-8 as nonsense, so it gets English. `variable` gives a
// variable's value, or null when it is not set.
messages::Language languageoflocale(const std::function<const char*(const char*)>& variable);

}  // namespace platform
