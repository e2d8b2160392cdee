// Pauses on a clock whose waits overshoot, as a real one's do.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/display.h"

namespace {

// Every wait lasts a millisecond longer than asked, and the next one `stall` milliseconds
// longer still; time passes only in waits and work().
class LateDisplay : public platform::Display {
 public:
  bool open(const char*) override { return true; }
  void close() override {}
  void present() override {}
  void pumpevents(int timeout_ms) override {
    if (timeout_ms <= 0) return;
    clock += static_cast<std::uint64_t>(timeout_ms) + 1 + stall;
    stall = 0;
  }
  std::uint64_t millis() override { return clock; }
  void work(std::uint64_t ms) { clock += ms; }
  std::uint64_t clock = 1000;
  std::uint64_t stall = 0;
};

class Pacing : public testing::Test {
 protected:
  void SetUp() override {
    platform::closedisplay();
    platform::resetconsole();
    platform::setdisplay(&late);
    ASSERT_TRUE(platform::opendisplay("pacing"));
  }
  void TearDown() override {
    platform::closedisplay();
    platform::setdisplay(nullptr);
  }
  LateDisplay late;
};

TEST_F(Pacing, PausesInARowKeepToTheirSumThoughEachWaitOvershoots) {
  const std::uint64_t start = late.millis();
  for (int i = 0; i < 1000; ++i) {
    platform::delay(1);
    platform::kbhit();
  }
  const std::uint64_t took = late.millis() - start;
  EXPECT_GE(took, 1000u);
  EXPECT_LE(took, 1002u);
}

TEST_F(Pacing, PausesThatFellDueDuringAStalledWaitAreNotWaitedAgain) {
  // A page's timers while it is hidden, or a stopped process: one wait of the title's
  // 5000 pauses ends a second late. The title still stands 5 seconds, not 6.
  const std::uint64_t start = late.millis();
  late.stall = 1000;
  for (int i = 0; i < 5000; ++i) {
    platform::delay(1);
    platform::kbhit();
  }
  const std::uint64_t took = late.millis() - start;
  EXPECT_GE(took, 5000u);
  EXPECT_LE(took, 5010u);
}

TEST_F(Pacing, APauseAfterWorkWaitsItsWholeLength) {
  platform::delay(5);
  late.work(50);
  const std::uint64_t start = late.millis();
  platform::delay(20);
  EXPECT_GE(late.millis() - start, 20u);
}

}  // namespace
