#include "tests/support/screenpicture.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/framebuffer.h"

namespace testsupport {

std::string savepicture(const std::string& name) {
  std::filesystem::create_directories(LINESIM_PICTURE_DIR);
  std::string path = std::string(LINESIM_PICTURE_DIR) + "/" + name + ".png";
  std::vector<std::uint32_t> argb(platform::screenwidth * platform::screenheight);
  platform::framebuffertorgb(platform::framebuffer, argb.data());

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = platform::screenwidth;
  image.height = platform::screenheight;
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in little-endian memory
  png_image_write_to_file(&image, path.c_str(), 0, argb.data(), 0, nullptr);
  return path;
}

}  // namespace testsupport
