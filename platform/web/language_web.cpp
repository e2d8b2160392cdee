#include <emscripten.h>

#include <string>

#include "platform/language.h"

// The language the page chose from the browser's (navigator.languages), as its tag; "" when
// the module runs without a page.
// (JavaScript inside a C macro: kept from clang-format, which would part its operators.)
// clang-format off
EM_JS(int, linesim_pagelanguage, (char* tag, int size), {
  const page = Module["linesimpage"];
  const language = page && typeof page.language === "string" ? page.language : "";
  stringToUTF8(language, tag, size);
  return 0;
});
// clang-format on

namespace platform {

messages::Language userlanguage() {
  char tag[32] = {};
  linesim_pagelanguage(tag, sizeof tag);
  return messages::languageoftag(tag).value_or(messages::Language{});
}

}  // namespace platform
