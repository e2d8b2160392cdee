// The process's environment, for the variables the program reads (its seed). One file for
// each kind of host.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The variable's value in UTF-8, as the user set it; nothing when it is not set. On Windows
// from the environment's own UTF-16, which the C library's getenv would turn into the
// system's ANSI code page, losing what that page lacks.
std::optional<std::string> environmentvariable(const char* name);

}  // namespace platform
