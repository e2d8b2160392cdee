/*
 * Finds the user's language by lending languageoflocale a getenv lookup.
 */
#include <cstdlib>

#include "platform/language.h"

namespace platform {

messages::Language userlanguage() {
  return languageoflocale([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace platform
