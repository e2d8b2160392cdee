// Pictures of the screen for the SDL window: PrintScreen saves the 640 x 480 screen as a PNG
// file in the current directory, under a name that is new each time (picturename.h), written
// by libpng through POSIX files.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/framebuffer.h"
#include "platform/picturename.h"

namespace platform {

// Writes the screen to dir as linesim-001.png, linesim-002.png and so on: the first name
// that no file has yet. An existing file is never overwritten, and a failed write leaves
// no file behind.
SavedPicture savescreenshot(const Framebuffer& fb, const std::filesystem::path& dir = ".");

// Writes the screen as an 8-bit RGB PNG to an open file. False, with the reason, on failure.
bool writepng(std::FILE* file, const Framebuffer& fb, std::string& error);

}  // namespace platform
