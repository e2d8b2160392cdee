// The Windows build's PNG files: written without compression by our own writer, never read
// (the golden frames, which are read, are held against the program end to end).
#include "platform/framebuffer.h"
#include "tests/support/pngfile.h"
#include "tests/support/storedpng.h"

namespace testsupport::pngfile {

bool writergb(const std::string& path, const std::vector<std::uint8_t>& rgb) {
  return writestoredpng(path, platform::screenwidth, platform::screenheight, rgb.data());
}

std::string readrgb(const std::string& path, std::vector<std::uint8_t>&) {
  return "cannot read " + path + ": this build has no PNG decoder";
}

}  // namespace testsupport::pngfile
