// The names pictures of the screen are saved under, for every display that saves them:
// linesim-001.png, linesim-002.png and so on, the first that no file has yet.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

struct SavedPicture {
  bool ok = false;
  std::filesystem::path path;  // the file written
  std::string error;           // why nothing was written
};

// What one try to make a picture's file under a given name came to.
enum class PictureWrite {
  written,  // the file is made and holds the picture
  taken,    // a file of that name exists: the next name is tried
  failed,   // nothing was written (the reason in the error); no file is left behind
};

// Makes the file under its path only if no file has that name (O_EXCL, CREATE_NEW), so
// that a name taken between two tries is never written over.
using PictureWriter = std::function<PictureWrite(const std::filesystem::path& path, std::string& error)>;

// Calls write with dir/linesim-001.png, dir/linesim-002.png, ... until a name is free;
// a directory holding every name up to linesim-99999.png is taken as full.
SavedPicture savenewpicture(const std::filesystem::path& dir, const PictureWriter& write);

// The n-th name: linesim-001.png for 1, at least three digits.
std::filesystem::path picturename(const std::filesystem::path& dir, int n);

// What the window's title says for a while after PrintScreen, in UTF-8: the name saved
// ("linesim — saved linesim-003.png"; the whole path when it is not in the current
// directory), or that nothing was, and why. Then the title is the window's own again.
std::string picturetitle(const SavedPicture& saved);
inline constexpr int picturetitle_ms = 4000;

// Tells what became of a picture where the user looks: a line on the standard error when
// none was saved, with the reason; returns the window's title for it (picturetitle).
std::string reportpicture(const SavedPicture& saved);

}  // namespace platform
