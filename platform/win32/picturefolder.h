// Where the Windows program's pictures of the screen go.
#pragma once

#include <filesystem>

namespace platform {

// The current folder, as on other systems, unless it lies in the profile that all users
// share: an install for all users starts the program there (one shortcut for everyone, so
// one working folder), and a user's pictures belong in the user's own Pictures folder.
std::filesystem::path picturefolder();

}  // namespace platform
