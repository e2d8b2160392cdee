/*
 * Types keys into the memory display and checks what control::readkey and control::waitkey make of
 * them. Each test gets a freshly reset and opened display with no keys left over, and the
 * display's own millisecond count shows how long a call waited.
 */
#include "control/keyboard.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"

namespace {

class Keyboard : public testing::Test {
 protected:
  void SetUp() override {
    platform::closedisplay();
    platform::clearkeys();
    mem.reset();
    ASSERT_TRUE(platform::opendisplay("keyboard test"));
  }
  void TearDown() override { platform::closedisplay(); }
  platform::MemoryDisplay& mem = platform::memorydisplay();
};

TEST_F(Keyboard, ReadkeyGivesOneCodePerKey) {
  // Typed value and expected code agree in every row, extended keys included: 256 + 59 comes back
  // as the single code 315.
  struct Case {
    int typed, code;
  } cases[] = {{'a', 97},       {256 + 59, 315}, {256 + 45, 301}, {256 + 75, 331},
               {256 + 77, 333}, {13, 13},        {27, 27},        {0xA0, 0xA0} /* а */};
  for (const Case& c : cases) mem.typekey(c.typed);
  for (const Case& c : cases) EXPECT_EQ(control::readkey(), c.code);
  EXPECT_FALSE(platform::keyqueued()) << "an extended key is consumed whole";
}

TEST_F(Keyboard, ReadkeyBlocksUntilAKeyComes) {
  mem.typekey('z', 1234);
  EXPECT_EQ(control::readkey(), 'z');
  EXPECT_EQ(mem.millis(), 1234u);
}

TEST_F(Keyboard, WaitkeyZeroReturnsAtOnceWithoutLooking) {
  mem.typekey(27);
  platform::pushkey(27);
  // A wait of zero must give 0 even with a key ready.
  EXPECT_EQ(control::waitkey(0), 0);
  EXPECT_TRUE(platform::keyqueued()) << "the waiting key is left alone";
  EXPECT_EQ(mem.millis(), 0u);
}

TEST_F(Keyboard, WaitkeyPollsOnceAMillisecond) {
  // Without a key: the whole wait, then 0.
  EXPECT_EQ(control::waitkey(5000), 0);
  EXPECT_EQ(mem.millis(), 5000u);

  // A key already waiting is read after the first 1 ms pause.
  mem.reset();
  ASSERT_TRUE(platform::opendisplay("again"));
  mem.typekey(256 + 59);
  EXPECT_EQ(control::waitkey(5000), 315);
  EXPECT_EQ(mem.millis(), 1u);

  // A key that comes during the wait ends it then.
  mem.typekey('q', 1700);
  // The second argument of typekey is a time on the display's clock, not a delay: the wait starts
  // at 1 ms and ends at 1700, not 1701.
  EXPECT_EQ(control::waitkey(5000), 'q');
  EXPECT_EQ(mem.millis(), 1700u);
}

}  // namespace
