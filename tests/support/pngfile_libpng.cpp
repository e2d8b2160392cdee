/*
 * Writes and reads screen-sized RGB pictures through libpng's simplified API, which reports
 * failure by a zero return and a text in image.message.
 */
#include <png.h>

#include "platform/framebuffer.h"
#include "tests/support/pngfile.h"

namespace testsupport::pngfile {

bool writergb(const std::string& path, const std::vector<std::uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = platform::screenwidth;
  image.height = platform::screenheight;
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

std::string readrgb(const std::string& path, std::vector<std::uint8_t>& rgb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return "cannot read " + path + ": " + image.message;
  if (image.width != platform::screenwidth || image.height != platform::screenheight) {
    // Only this path frees by hand: a failed begin has cleaned up already, and
    // png_image_finish_read releases the image itself.
    png_image_free(&image);
    return path + " is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
           ", not 640 x 480";
  }
  image.format = PNG_FORMAT_RGB;
  // The buffer must hold the whole picture before decoding: 640 x 480 x 3 = 921600 bytes.
  rgb.assign(std::size_t{platform::screenwidth} * platform::screenheight * 3, 0);
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
    return "cannot decode " + path + ": " + image.message;
  return {};
}

}  // namespace testsupport::pngfile
