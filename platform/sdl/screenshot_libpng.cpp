/*
 * Saves the framebuffer as a PNG in a file that this code creates itself. savenewpicture calls the
 * lambda in savescreenshot with a path; the lambda creates the file, has writepng fill it, and
 * answers written, taken or failed. libpng's errors come back to writepng by a long jump, and the
 * reason is passed up as text.
 */
#include "platform/sdl/screenshot_libpng.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include "messages/messages.h"

namespace platform {
namespace {

struct PngErrors {
  std::string message;
};

// libpng requires its error handler not to return. The message is copied first, since writepng
// reads it after the jump.
[[noreturn]] void pngerror(png_structp png, png_const_charp message) {
  static_cast<PngErrors*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void pngwarning(png_structp, png_const_charp) {}

}  // namespace

bool writepng(std::FILE* file, const Framebuffer& fb, std::string& error) {
  // Everything with a destructor is made before setjmp: libpng leaves by longjmp.
  std::vector<std::uint32_t> argb(screenwidth * screenheight);
  framebuffertorgb(fb, argb.data());
  std::vector<png_byte> rgb(argb.size() * 3);
  // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0x123456 gives 0x12,
  // 0x34, 0x56.
  for (std::size_t i = 0; i < argb.size(); ++i) {
    rgb[i * 3] = static_cast<png_byte>(argb[i] >> 16);
    rgb[i * 3 + 1] = static_cast<png_byte>(argb[i] >> 8);
    rgb[i * 3 + 2] = static_cast<png_byte>(argb[i]);
  }
  std::vector<png_bytep> rows(screenheight);
  for (int y = 0; y < screenheight; ++y)
    rows[y] = &rgb[static_cast<std::size_t>(y) * screenwidth * 3];
  PngErrors errors;

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, pngerror, pngwarning);
  if (png == nullptr) {
    error = messages::pictureoutofmemory();
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // A later libpng error lands here with setjmp nonzero. png and info do not change after it, so
  // both are still valid to destroy.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    error = errors.message.empty() ? messages::pictureoutofmemory() : errors.message;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, screenwidth, screenheight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The last bytes may still be in stdio's buffer, so a full disk can show only at this flush.
  if (std::fflush(file) != 0 || std::ferror(file)) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

SavedPicture savescreenshot(const Framebuffer& fb, const std::filesystem::path& dir) {
  return savenewpicture(dir, [&fb](const std::filesystem::path& path, std::string& why) {
    // O_EXCL makes the test for an existing file and the creation one step; EEXIST then reports
    // the name as taken.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      why = std::strerror(errno);
      return errno == EEXIST ? PictureWrite::taken : PictureWrite::failed;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
      why = std::strerror(errno);
      ::close(fd);
      ::unlink(path.c_str());
      return PictureWrite::failed;
    }
    bool ok = writepng(file, fb, why);
    // fclose comes first in the test so that it runs even after a failed write; ok then keeps the
    // earlier reason.
    if (std::fclose(file) != 0 && ok) {
      ok = false;
      why = std::strerror(errno);
    }
    if (!ok) {
      ::unlink(path.c_str());
      return PictureWrite::failed;
    }
    return PictureWrite::written;
  });
}

}  // namespace platform
