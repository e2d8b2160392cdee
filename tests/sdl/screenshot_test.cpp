// Pictures of the screen: PNG files under names that never overwrite a file.
#include "platform/sdl/screenshot_libpng.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Framebuffer;

// A fresh directory for one test, removed after it.
class Pictures : public ::testing::Test {
 protected:
  // Colours run in blocks 8 pixels wide and 4 high, each step right or down moving to the next
  // index: at x = 16, y = 8 it is (2 + 2) % 16 = 4. A row crosses 80 blocks, so all 16 indices
  // occur.
  void SetUp() override {
    char name[] = "/tmp/linesim-pictures-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the array must be writable and dir is set
    // only afterwards.
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    for (int y = 0; y < platform::screenheight; ++y)
      for (int x = 0; x < platform::screenwidth; ++x)
        fb.pixels[y * platform::screenwidth + x] = static_cast<std::uint8_t>((x / 8 + y / 4) % 16);
  }
  void TearDown() override { fs::remove_all(dir); }

  void keep(const char* name) { std::ofstream(dir / name) << "keep"; }
  std::string contents(const char* name) {
    std::ifstream in(dir / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> files() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  Framebuffer fb;
};

TEST_F(Pictures, TakeTheFirstFreeNameAndLeaveOtherFilesAlone) {
  keep("linesim-001.png");
  keep("linesim-003.png");
  std::vector<std::string> saved;
  // With 001 and 003 taken, the first save fills the gap at 002, the second steps over 003 to 004,
  // and the third gets 005.
  for (int i = 0; i < 3; ++i) {
    const platform::SavedPicture p = platform::savescreenshot(fb, dir);
    ASSERT_TRUE(p.ok) << p.error;
    saved.push_back(p.path.filename());
  }
  EXPECT_EQ(saved,
            (std::vector<std::string>{"linesim-002.png", "linesim-004.png", "linesim-005.png"}));
  EXPECT_EQ(contents("linesim-001.png"), "keep");
  EXPECT_EQ(contents("linesim-003.png"), "keep");
}

TEST_F(Pictures, HoldTheScreenInItsColours) {
  const platform::SavedPicture p = platform::savescreenshot(fb, dir);
  ASSERT_TRUE(p.ok) << p.error;
  png_image image{};
  // libpng's simplified reader wants the structure zeroed and the version set before it begins.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, p.path.c_str())) << image.message;
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 480u);
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it: here 640 * 480 * 3 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  // Mismatches are counted so that a wrong picture gives one failure, not one per pixel.
  int wrong = 0;
  for (int i = 0; i < platform::screenwidth * platform::screenheight; ++i) {
    const std::uint32_t want = platform::palette[fb.pixels[i]];
    // Packs red, green and blue as 0xRRGGBB, the palette's layout: bytes 1, 2, 3 give 0x010203.
    const std::uint32_t got = rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
    wrong += got != want;
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Pictures, AFailedWriteIsReportedAndLeavesNoFile) {
  // Not a directory that exists.
  platform::SavedPicture p = platform::savescreenshot(fb, dir / "missing");
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find("missing/linesim-001.png"), std::string::npos) << p.error;

  // A disk that fills up halfway through the file.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the size limit raises SIGXFSZ, which by default ends the process; ignored, it
  // lets the write fail with an error instead.
  auto oldhandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without privileges.
  small.rlim_cur = 200;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  p = platform::savescreenshot(fb, dir);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldhandler);
  EXPECT_FALSE(p.ok);
  EXPECT_FALSE(p.error.empty());
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(files().empty()) << files().front();

  // /dev/full opens normally but refuses written data with "no space left".
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::string why;
  EXPECT_FALSE(platform::writepng(full, fb, why));
  EXPECT_FALSE(why.empty());
  std::fclose(full);
}

}  // namespace
