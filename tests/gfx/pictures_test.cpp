// The PNG writer of the web build, read back by libpng where the build has it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/framebuffer.h"
#include "tests/support/screenpicture.h"
#include "tests/support/storedpng.h"

namespace {

TEST(StoredPng, ReadsBackAsTheFrameItWasWrittenFrom) {
  // Every palette colour, in a pattern that differs in every row and column, so that a
  // slip of a byte, a row or a block boundary (65535 bytes) shows.
  testsupport::Frame frame;
  for (int y = 0; y < platform::screenheight; ++y)
    for (int x = 0; x < platform::screenwidth; ++x)
      frame[y * platform::screenwidth + x] = static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) % 16);
  std::vector<std::uint8_t> rgb(frame.size() * 3);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const std::uint32_t c = platform::palette[frame[i]];
    rgb[i * 3] = static_cast<std::uint8_t>(c >> 16);
    rgb[i * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
    rgb[i * 3 + 2] = static_cast<std::uint8_t>(c);
  }
  const std::string path = (std::filesystem::temp_directory_path() / "linesim-storedpng.png").string();
  ASSERT_TRUE(testsupport::writestoredpng(path, platform::screenwidth, platform::screenheight,
                                          rgb.data()));
  testsupport::Frame back{};
  const std::string error = testsupport::readframe(path, back);
  std::filesystem::remove(path);
  if (error.find("no PNG decoder") != std::string::npos) GTEST_SKIP() << error;
  ASSERT_EQ(error, "");
  EXPECT_TRUE(back == frame);
}

}  // namespace
