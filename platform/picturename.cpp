#include "platform/picturename.h"

#include <cstdio>

namespace platform {
namespace {

constexpr int maxpictures = 99'999;

}  // namespace

std::filesystem::path picturename(const std::filesystem::path& dir, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "linesim-%03d.png", n);
  return dir / name;
}

SavedPicture savenewpicture(const std::filesystem::path& dir, const PictureWriter& write) {
  SavedPicture result;
  for (int n = 1; n <= maxpictures; ++n) {
    const std::filesystem::path path = picturename(dir, n);
    std::string why;
    switch (write(path, why)) {
      case PictureWrite::taken:
        continue;
      case PictureWrite::written:
        result.ok = true;
        result.path = path;
        return result;
      case PictureWrite::failed:
        result.error = path.string() + ": " + why;
        return result;
    }
  }
  result.error = (dir / "linesim-*.png").string() + ": all names are taken";
  return result;
}

std::string picturetitle(const SavedPicture& saved) {
  if (!saved.ok) return "linesim — the picture was not saved: " + saved.error;
  const std::filesystem::path parent = saved.path.parent_path();
  const std::filesystem::path shown =
      parent.empty() || parent == "." ? saved.path.filename() : saved.path;
  const std::u8string utf8 = shown.u8string();
  return "linesim — saved " + std::string(utf8.begin(), utf8.end());
}

std::string reportpicture(const SavedPicture& saved) {
  if (!saved.ok)
    std::fprintf(stderr, "linesim: the screen picture was not saved: %s\n", saved.error.c_str());
  return picturetitle(saved);
}

}  // namespace platform
