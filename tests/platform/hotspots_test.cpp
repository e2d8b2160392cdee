// A press on the screen as keys: the table's rectangles, and a window's point as a screen pixel.
#include "platform/hotspots.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/console.h"
#include "platform/placement.h"

namespace {

class Hotspots : public testing::Test {
 protected:
  void SetUp() override { platform::clearkeys(); }
  void TearDown() override {
    platform::sethotspots({});
    platform::clearkeys();
  }
};

TEST_F(Hotspots, ARectangleHoldsItsCornersAndNothingBeyondThem) {
  // Two boxes that share an edge row: the first in the table wins it.
  platform::sethotspots({{10, 20, 30, 40, {13, 0}}, {10, 40, 30, 50, {27, 0}}});
  struct Case {
    int x, y;
    std::array<int, 2> keys;
  } cases[] = {
      {10, 20, {13, 0}}, {30, 20, {13, 0}}, {10, 39, {13, 0}}, {30, 39, {13, 0}},
      {10, 40, {13, 0}},  // the shared row
      {30, 50, {27, 0}}, {10, 50, {27, 0}},
      {9, 20, {0, 0}},   {31, 20, {0, 0}},  {10, 19, {0, 0}},  {30, 51, {0, 0}},
      {-1, -1, {0, 0}},  {640, 480, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_EQ(platform::hotspotkeys(c.x, c.y), c.keys);
  }
}

TEST_F(Hotspots, APressQueuesItsKeysInOrderAsTheKeyboardWould) {
  platform::sethotspots({{0, 0, 9, 9, {256 + 77, 13}}, {20, 0, 29, 9, {32, 0}}});
  EXPECT_FALSE(platform::pointerpress(15, 5));
  EXPECT_FALSE(platform::keyqueued());
  EXPECT_TRUE(platform::pointerpress(5, 5));
  EXPECT_TRUE(platform::pointerpress(25, 5));
  // An extended key as 0 and its scan code, then Enter, then the space.
  for (int code : {0, 77, 13, 32}) EXPECT_EQ(platform::getch(), code);
  EXPECT_FALSE(platform::keyqueued());
}

// Two buttons 60 x 24 pixels with 10 pixels between them, as the exit dialog's, pressed by
// a finger that reaches 72 pixels (44 CSS pixels on a phone's picture): each box reaches 6
// pixels out on each side and 24 up and down; where the two meet, the space between them is
// split at its middle. A box as large as the reach reaches no further.
TEST_F(Hotspots, AFingersPressReachesAroundSmallBoxesAndTheNearerHasIt) {
  const std::array<int, 2> yes{256 + 75, 13}, no{256 + 77, 13}, big{27, 0}, none{0, 0};
  platform::sethotspots({{254, 275, 313, 298, yes}, {324, 275, 383, 298, no}, {0, 400, 99, 479, big}});
  struct Case {
    int x, y, reach;
    std::array<int, 2> keys;
  } cases[] = {
      {284, 287, 72, yes}, {354, 287, 72, no},
      // Between the boxes: 5 pixels from "yes", 6 from "no", then the other way round.
      {318, 287, 72, yes}, {319, 287, 72, no},
      {248, 287, 72, yes}, {247, 287, 72, none},  // the reach's left edge
      {389, 287, 72, no},  {390, 287, 72, none},
      {284, 251, 72, yes}, {284, 250, 72, none},  // above and below
      {284, 322, 72, yes}, {284, 323, 72, none},
      {247, 250, 72, none},                       // a corner beyond both reaches
      // A box as tall and as wide as the reach.
      {50, 400, 72, big},  {50, 399, 72, none}, {100, 450, 72, none},
      // A mouse's press: only the boxes themselves.
      {318, 287, 0, none}, {313, 298, 0, yes}, {324, 275, 0, no},
      // A reach wider than the gap: inside a box the box has it, whatever else reaches.
      {324, 287, 200, no}, {313, 287, 200, yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") reach " << c.reach);
    EXPECT_EQ(platform::hotspotkeysnear(c.x, c.y, c.reach), c.keys);
  }
}

TEST_F(Hotspots, ANewTableReplacesTheOld) {
  platform::sethotspots({{0, 0, 639, 479, {32, 0}}});
  platform::sethotspots({{100, 100, 110, 110, {27, 0}}});
  EXPECT_EQ(platform::hotspotkeys(0, 0), (std::array<int, 2>{0, 0}));
  EXPECT_EQ(platform::hotspotkeys(105, 105), (std::array<int, 2>{27, 0}));
  platform::sethotspots({});
  EXPECT_EQ(platform::hotspotkeys(105, 105), (std::array<int, 2>{0, 0}));
}

TEST(ScreenPixel, AWindowPointIsTheScreenPixelUnderItOrNone) {
  struct Case {
    int areaw, areah, ax, ay;
    bool inside;
    int x, y;
  } cases[] = {
      // Scale 1, no border.
      {640, 480, 0, 0, true, 0, 0},
      {640, 480, 639, 479, true, 639, 479},
      {640, 480, 640, 0, false, 0, 0},
      // Scale 2 in 1300 x 1000: the picture at (10, 20), 1280 x 960.
      {1300, 1000, 10, 20, true, 0, 0},
      {1300, 1000, 11, 21, true, 0, 0},
      {1300, 1000, 12, 22, true, 1, 1},
      {1300, 1000, 1289, 979, true, 639, 479},
      {1300, 1000, 9, 20, false, 0, 0},
      {1300, 1000, 10, 19, false, 0, 0},
      {1300, 1000, 1290, 500, false, 0, 0},
      {1300, 1000, 600, 980, false, 0, 0},
      // Scale 3 in 2000 x 1500: the picture at (40, 30).
      {2000, 1500, 40 + 1919, 30 + 1439, true, 639, 479},
      {2000, 1500, 40 + 3 * 223 + 2, 30 + 3 * 368, true, 223, 368},
      {2000, 1500, 40 + 1920, 30, false, 0, 0},
      // A window smaller than the screen: the picture's origin lies left of the window.
      {600, 480, 0, 0, true, 20, 0},
      {600, 480, -1, 0, true, 19, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.areaw << " x " << c.areah << " at (" << c.ax << ", "
                                    << c.ay << ")");
    int x = -7, y = -7;
    const bool inside =
        platform::screenpixel(platform::placescreen(c.areaw, c.areah), c.ax, c.ay, x, y);
    EXPECT_EQ(inside, c.inside);
    if (inside && c.inside) {
      EXPECT_EQ((std::array<int, 2>{x, y}), (std::array<int, 2>{c.x, c.y}));
    }
    // A window's press there: the keys of a box of that one pixel; outside the picture, none
    // even where every pixel of the screen has some.
    platform::clearkeys();
    if (c.inside) {
      platform::sethotspots({{c.x, c.y, c.x, c.y, {27, 0}}});
    } else {
      platform::sethotspots({{0, 0, 639, 479, {27, 0}}});
    }
    EXPECT_EQ(platform::windowpress(c.areaw, c.areah, c.ax, c.ay), c.inside);
    EXPECT_EQ(platform::keyqueued(), c.inside);
  }
  platform::sethotspots({});
  platform::clearkeys();
}

}  // namespace
