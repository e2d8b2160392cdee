// The web build's PNG files: written without compression by our own writer, never read (the
// golden frames, which are read, are checked by the desktop build).
#include <emscripten.h>

#include "platform/framebuffer.h"
#include "tests/support/pngfile.h"
#include "tests/support/storedpng.h"

namespace testsupport::pngfile {
namespace {

// Node's own file system under the pictures' folder, so that they land in the build tree as
// in the desktop build. Only there: the whole disk (NODERAWFS) would take the standard
// streams' descriptors away from GoogleTest's capture of the output.
const bool mounted = [] {
  EM_ASM(
      {
        const dir = UTF8ToString($0);
        require('fs').mkdirSync(dir, {recursive : true});
        FS.mkdirTree(dir);
        FS.mount(NODEFS, {root : dir}, dir);
      },
      LINESIM_PICTURE_DIR);
  return true;
}();

}  // namespace

bool writergb(const std::string& path, const std::vector<std::uint8_t>& rgb) {
  return mounted && writestoredpng(path, platform::screenwidth, platform::screenheight, rgb.data());
}

std::string readrgb(const std::string& path, std::vector<std::uint8_t>&) {
  return "cannot read " + path + ": this build has no PNG decoder";
}

}  // namespace testsupport::pngfile
