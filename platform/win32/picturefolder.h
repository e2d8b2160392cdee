// Where the Windows program's pictures of the screen go.
#pragma once

#include <filesystem>
#include <vector>

namespace platform {

// The folders a picture is saved in, in order, the first that takes it. The current folder,
// as on other systems, unless it lies in the profile that all users share: an install for
// all users starts the program there (one shortcut for everyone, so one working folder), and
// a user's pictures belong in the user's own Pictures folder. That folder follows, for a
// current folder that cannot be written (the program's own folder, a read-only share).
std::vector<std::filesystem::path> picturefolders();

}  // namespace platform
