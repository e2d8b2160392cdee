/*
 * Runs the console calls against a display held in memory, which serves as both keyboard and
 * screen, so that typed keys, elapsed time and screen updates can be counted. The tests queue keys
 * through the display and read them back with getch, while its clock shows what delay and kbhit
 * cost. The far heap's accounting is tested beside them. Display and key queue outlive a test, so
 * the fixture clears both before the next one.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/farheap.h"
#include "platform/framebuffer.h"

namespace {

class Console : public testing::Test {
 protected:
  void SetUp() override {
    platform::closedisplay();
    platform::clearkeys();
    mem.reset();
    ASSERT_TRUE(platform::opendisplay("console test"));
  }
  void TearDown() override { platform::closedisplay(); }
  platform::MemoryDisplay& mem = platform::memorydisplay();
};

TEST_F(Console, ExtendedKeysArriveAsZeroThenScanCode) {
  mem.typekey(256 + 45);
  mem.typekey('x');
  EXPECT_EQ(platform::getch(), 0);
  EXPECT_EQ(platform::getch(), 45);
  EXPECT_EQ(platform::getch(), 'x');
}

TEST_F(Console, KbhitAloneSleepsButNotRightAfterADelay) {
  // A tight kbhit loop must not spin: each empty poll lets time pass.
  std::uint64_t start = mem.millis();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(platform::kbhit(), 0);
  EXPECT_GE(mem.millis() - start, 10u);

  // delay(1) then kbhit: one millisecond, so that waiting 5000 polls takes 5 seconds.
  start = mem.millis();
  for (int i = 0; i < 100; ++i) {
    platform::delay(1);
    EXPECT_EQ(platform::kbhit(), 0);
  }
  // The count is exact: if kbhit also slept right after a delay, the hundred rounds would cost
  // more than 100 milliseconds.
  EXPECT_EQ(mem.millis() - start, 100u);
}

TEST_F(Console, KeysComeInOrderAndNoneIsLost) {
  for (int k = 1; k <= 200; ++k) mem.typekey(k, 5);
  platform::delay(10);
  for (int k = 1; k <= 200; ++k) ASSERT_EQ(platform::getch(), k);
}

TEST_F(Console, WaitsShowTheScreenOnlyWhenItChanged) {
  platform::framebuffer.changed = true;
  mem.typekey('a');
  mem.typekey('b');
  platform::getch();
  platform::getch();
  platform::delay(3);
  // Two key reads and a delay share one present, because showing the screen uses up the changed
  // flag; only setting it again earns the second.
  EXPECT_EQ(mem.presentcount(), 1);
  platform::framebuffer.changed = true;
  platform::kbhit();
  EXPECT_EQ(mem.presentcount(), 2);
}

TEST_F(Console, AWaitNoKeyCanEndIsReportedNotHung) {
  EXPECT_THROW(platform::getch(), platform::NoMoreKeys);
}

TEST_F(Console, TheMemoryDisplayKeepsTheLatestScreenTextsInOrderAndNoMore) {
  const std::size_t limit = platform::MemoryDisplay::describedlimit;
  // Texts 0 to limit + 43 go in, so the first 44 must have dropped out and the oldest one left is
  // "44".
  for (std::size_t i = 0; i < limit + 44; ++i) mem.describe(std::to_string(i));
  ASSERT_EQ(mem.descriptions().size(), limit);
  EXPECT_EQ(mem.descriptions().front(), "44");
  EXPECT_EQ(mem.descriptions().back(), std::to_string(limit + 43));
  mem.reset();
  EXPECT_TRUE(mem.descriptions().empty());
}

TEST(FarHeap, RefusesWhatDoesNotFitAndGivesBackWhatIsFreed) {
  platform::setfarheapsize(1000);
  void* a = platform::farmalloc(600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(platform::farmalloc(600), nullptr);
  // Exactly the 400 bytes left of 1000, so a block's own bookkeeping must not count against the
  // size.
  void* b = platform::farmalloc(400);
  EXPECT_NE(b, nullptr);
  platform::farfree(a);
  platform::farfree(a);  // a second free of the same block changes nothing
  EXPECT_EQ(platform::farheapused(), 400u);
  void* c = platform::farmalloc(600);
  EXPECT_NE(c, nullptr);
  platform::farfree(b);
  platform::farfree(c);
  EXPECT_EQ(platform::farheapused(), 0u);
  platform::setfarheapsize(400 * 1024);
}

}  // namespace
