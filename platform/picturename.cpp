/*
 * Saves a picture under the first numbered name that is free, and words the outcome for the user.
 * savenewpicture offers the writer one path after another until it reports success or failure. Its
 * result goes to picturetitle, or to reportpicture, which also writes a failure to the terminal.
 */
#include "platform/picturename.h"

#include <cstdio>

#include "messages/messages.h"
#include "platform/terminal.h"

namespace platform {
namespace {

constexpr int maxpictures = 99'999;

// A path's text in UTF-8 on every system; Windows' narrow strings are in its ANSI code page,
// which lacks most of what a user may name a folder.
std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::filesystem::path picturename(const std::filesystem::path& dir, int n) {
  char name[32];
  // Three digits are a minimum: 7 gives linesim-007.png and 1000 gives linesim-1000.png.
  std::snprintf(name, sizeof name, "linesim-%03d.png", n);
  return dir / name;
}

SavedPicture savenewpicture(const std::filesystem::path& dir, const PictureWriter& write) {
  SavedPicture result;
  for (int n = 1; n <= maxpictures; ++n) {
    const std::filesystem::path path = picturename(dir, n);
    std::string why;
    // Nothing here looks whether the file exists; the writer itself must answer taken rather than
    // overwrite it.
    switch (write(path, why)) {
      case PictureWrite::taken:
        continue;
      case PictureWrite::written:
        result.ok = true;
        result.path = path;
        return result;
      case PictureWrite::failed:
        // A failure ends the search, as only a taken name is a reason to try the next number.
        result.error = messages::picturepathfailed(utf8(path), why);
        return result;
    }
  }
  result.error = messages::picturenamestaken(utf8(dir / "linesim-*.png"));
  return result;
}

std::string picturetitle(const SavedPicture& saved) {
  if (!saved.ok) return messages::picturenotsaved(saved.error);
  const std::filesystem::path parent = saved.path.parent_path();
  // A picture in the current directory is shown by its file name alone.
  const std::filesystem::path shown =
      parent.empty() || parent == "." ? saved.path.filename() : saved.path;
  return messages::picturesaved(utf8(shown));
}

std::string reportpicture(const SavedPicture& saved) {
  if (!saved.ok) terminalwriteerror(messages::picturenotsavedline(saved.error) + "\n");
  return picturetitle(saved);
}

}  // namespace platform
