// Where the screen goes in a window, and the scale a window opens at: the same for every
// desktop display.
#include "platform/placement.h"

#include <gtest/gtest.h>

namespace {

TEST(Placement, TheLargestWholeScaleThatFitsCentred) {
  struct Row {
    int w, h;
    platform::Placement want;
  };
  const Row rows[] = {
      {640, 480, {1, 0, 0, 640, 480}},
      {1280, 960, {2, 0, 0, 1280, 960}},
      {1279, 960, {1, 319, 240, 640, 480}},
      {1280, 959, {1, 320, 239, 640, 480}},
      {1400, 1000, {2, 60, 20, 1280, 960}},
      {3000, 1000, {2, 860, 20, 1280, 960}},
      {1000, 3000, {1, 180, 1260, 640, 480}},
      {1920, 1080, {2, 320, 60, 1280, 960}},
      {1920, 1440, {3, 0, 0, 1920, 1440}},
      // Smaller than the screen: scale 1, cut off evenly at both sides.
      {320, 240, {1, -160, -120, 640, 480}},
      {0, 0, {1, -320, -240, 640, 480}},
  };
  for (const Row& r : rows) {
    const platform::Placement p = platform::placescreen(r.w, r.h);
    EXPECT_EQ(p.scale, r.want.scale) << r.w << " x " << r.h;
    EXPECT_EQ(p.x, r.want.x) << r.w << " x " << r.h;
    EXPECT_EQ(p.y, r.want.y) << r.w << " x " << r.h;
    EXPECT_EQ(p.width, r.want.width) << r.w << " x " << r.h;
    EXPECT_EQ(p.height, r.want.height) << r.w << " x " << r.h;
  }
}

TEST(OpeningScale, IsTheLargestWholeScaleThatLeavesRoomOnTheDesktop) {
  // The window keeps 64 pixels each way for its frame and the desktop's panels: scale s
  // fits a desktop of at least 640 s + 64 by 480 s + 64.
  constexpr int margin = 64;
  struct Desktop {
    int w, h, scale;
  };
  for (const Desktop d : {
           Desktop{1024, 768, 1}, Desktop{1366, 768, 1}, Desktop{1280, 1024, 1},
           Desktop{1920, 1040, 2}, Desktop{2560, 1400, 2}, Desktop{3840, 2110, 4},
           Desktop{800, 600, 1}, Desktop{640, 480, 1}, Desktop{320, 200, 1}, Desktop{0, 0, 1},
           // Exactly room for 2, and a pixel short of it either way.
           Desktop{2 * 640 + margin, 2 * 480 + margin, 2},
           Desktop{2 * 640 + margin - 1, 2 * 480 + margin, 1},
           Desktop{2 * 640 + margin, 2 * 480 + margin - 1, 1},
           // Room for 2 with the margin left off only.
           Desktop{2 * 640, 2 * 480, 1},
           // Wide or tall: the tighter way decides, whichever it is.
           Desktop{5 * 640 + margin, 3 * 480 + margin, 3},
           Desktop{3 * 640 + margin, 5 * 480 + margin, 3},
           Desktop{7680, 2 * 480 + margin, 2},
           Desktop{2 * 640 + margin, 4320, 2},
           Desktop{7680, 4320, 8},
       })
    EXPECT_EQ(platform::openingscale(d.w, d.h), d.scale) << d.w << " x " << d.h;
}

}  // namespace
