// Where the screen goes in a window, and the scale a window opens at: the same for every
// desktop display.
#include "platform/placement.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(FittingScale, IsTheLargestWholeScaleWhoseFrameFitsTheArea) {
  struct Row {
    int w, h, framew, frameh, scale;
  };
  for (const Row r : {
           // 1920 x 1080 at 150 %: a taskbar of 60, a frame of 10 by 38 (Wine's at 144 dpi).
           Row{1920, 1020, 10, 38, 2},
           // At 96 dpi: a taskbar of 40, a frame of 8 by 27.
           Row{1920, 1040, 8, 27, 2},
           // A pixel short of scale 2, either way, and exactly room for it.
           Row{1280 + 10, 960 + 37, 10, 38, 1},
           Row{1280 + 9, 960 + 38, 10, 38, 1},
           Row{1280 + 10, 960 + 38, 10, 38, 2},
           // No frame (full screen), and an area smaller than the screen.
           Row{3840, 2160, 0, 0, 4},
           Row{600, 400, 8, 27, 1},
       })
    EXPECT_EQ(platform::fittingscale(r.w, r.h, r.framew, r.frameh), r.scale)
        << r.w << " x " << r.h << ", frame " << r.framew << " x " << r.frameh;
}

// A new window's place: centred alone; beside the program's others where the area has room,
// covering none; else where it covers the least of them; inside the area always.
TEST(OpeningPlace, BesideTheOthersWhereThereIsRoomElseCoveringTheLeast) {
  using platform::Rect;
  const Rect area{0, 0, 2000, 700};
  struct Row {
    const char* name;
    Rect area;
    std::vector<Rect> others;
    Rect want;
  };
  const std::vector<Row> rows = {
      {"alone: centred", area, {}, {676, 96, 648, 507}},
      {"beside one in the centre: at its right", area, {{676, 96, 648, 507}}, {1324, 96, 648, 507}},
      {"no room at the right: at the left", area, {{1300, 96, 648, 507}}, {652, 96, 648, 507}},
      {"two in a row: the third the nearest the centre that covers neither", area,
       {{676, 96, 648, 507}, {1324, 96, 648, 507}}, {28, 96, 648, 507}},
      {"one elsewhere, off the centre: centred", area, {{0, 0, 300, 200}}, {676, 96, 648, 507}},
      {"on a tall area, one at the top: below it", {0, 0, 1024, 1100}, {{188, 0, 648, 507}},
       {188, 507, 648, 507}},
      {"no room: covering the least, in a corner", {0, 0, 1024, 768}, {{188, 130, 648, 507}},
       {0, 261, 648, 507}},
      {"a work area that does not begin at 0", {100, 40, 2000, 700}, {{776, 136, 648, 507}},
       {1424, 136, 648, 507}},
      {"larger than the area: centred where it starts", {0, 0, 600, 400}, {{0, 0, 600, 400}},
       {0, 0, 648, 507}},
  };
  for (const Row& r : rows) {
    const Rect got = platform::openingplace(r.area, 648, 507, r.others);
    EXPECT_EQ((std::vector<int>{got.x, got.y, got.width, got.height}),
              (std::vector<int>{r.want.x, r.want.y, r.want.width, r.want.height}))
        << r.name;
  }
}
