#include <cstdlib>

#include "platform/environment.h"

namespace platform {

// The bytes as they are: what the terminal and the locale take them for is theirs.
std::optional<std::string> environmentvariable(const char* name) {
  if (const char* value = std::getenv(name)) return std::string(value);
  return std::nullopt;
}

}  // namespace platform
