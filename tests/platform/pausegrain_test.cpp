// Runs of short pauses on a display that may sleep a grain at a time.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/console.h"
#include "platform/display.h"

namespace {

// Time passes only in waits; a wait ends early when the scripted key comes, at once when it
// is already due, and the key is handed over only by a look at the window.
class GrainDisplay : public platform::Display {
 public:
  bool open(const char*) override { return true; }
  void close() override {}
  void present() override {}
  void pumpevents(int timeout_ms) override {
    if (timeout_ms < 0) {
      // Without an end: until the key, or the look after a hang, counted as a sleep too.
      ++sleeps;
      clock = keyat > clock ? keyat : clock + 60'000;
    } else if (timeout_ms > 0 && !(keyat != 0 && keyat <= clock)) {
      ++sleeps;
      const std::uint64_t end = clock + static_cast<std::uint64_t>(timeout_ms);
      clock = keyat > clock && keyat < end ? keyat : end;
    }
    if (keyat != 0 && clock >= keyat) {
      platform::pushkey('k');
      keyat = 0;
    }
  }
  std::uint64_t millis() override { return clock; }
  unsigned pausegrain() override { return grain; }
  bool pollsleeps() override { return sleepsuntilkey; }

  std::uint64_t clock = 1'000'000;
  std::uint64_t keyat = 0;
  int sleeps = 0;
  unsigned grain = 20;
  bool sleepsuntilkey = false;
};

class PauseGrain : public testing::Test {
 protected:
  void SetUp() override {
    platform::closedisplay();
    platform::resetconsole();
    platform::setdisplay(&grain);
    ASSERT_TRUE(platform::opendisplay("grain"));
  }
  void TearDown() override {
    platform::closedisplay();
    platform::clearkeys();
    platform::setdisplay(nullptr);
  }
  // The title's wait: up to n pauses (of a millisecond there), each followed by a look for a
  // key; which of them found it, or -1.
  int pollsuntilkey(int n, unsigned pause = 1) {
    for (int i = 0; i < n; ++i) {
      platform::delay(pause);
      if (platform::kbhit()) return i;
    }
    return -1;
  }
  GrainDisplay grain;
};

TEST_F(PauseGrain, ARunOfShortPausesWakesOncePerGrainAndKeepsItsLength) {
  const std::uint64_t start = grain.clock;
  EXPECT_EQ(pollsuntilkey(1000), -1);
  EXPECT_GE(grain.clock - start, 1000u);
  EXPECT_LT(grain.clock - start, 1020u);
  EXPECT_LE(grain.sleeps, 1000 / 20 + 1);
}

TEST_F(PauseGrain, AKeyEndsTheSleepWhenItComes) {
  // Pauses of 1 ms sleep from 1, 21, 41, ... ms on: a key as one sleep ends, and one in the
  // middle of one. Pauses of 5 ms sleep from 5, 25, ... ms on: a key within the first pause
  // of a sleep ends that pause at its own end, not at the end of the sleep.
  struct Case {
    unsigned pause;
    std::uint64_t at;
  };
  for (const Case c : {Case{1, 481}, Case{1, 505}, Case{5, 27}}) {
    SCOPED_TRACE(testing::Message() << "pause " << c.pause << ", key at " << c.at);
    platform::resetconsole();
    const std::uint64_t start = grain.clock;
    grain.keyat = start + c.at;
    const int polls = pollsuntilkey(1000, c.pause);
    EXPECT_LE(grain.clock, start + c.at + c.pause);
    EXPECT_GE(polls * c.pause, c.at - 20);
    EXPECT_LE(polls * c.pause, c.at);
    EXPECT_EQ(platform::getch(), 'k');
  }
}

TEST_F(PauseGrain, APauseByItselfIsNotLengthened) {
  const std::uint64_t start = grain.clock;
  platform::delay(1);
  EXPECT_EQ(grain.clock, start + 1);
  grain.clock += 1000;
  platform::delay(50);
  EXPECT_EQ(grain.clock, start + 1000 + 1 + 50);
}

TEST_F(PauseGrain, AKbhitLoopWakesOncePerGrainOfALongGrainAndAKeyStillEndsIt) {
  // The exit dialog's loop of bare kbhits, on a display whose pauses sleep 100 ms at a time.
  grain.grain = 100;
  const std::uint64_t start = grain.clock;
  grain.keyat = start + 437;
  while (!platform::kbhit()) {
  }
  EXPECT_EQ(grain.clock, start + 437);
  EXPECT_EQ(grain.sleeps, 5);
  EXPECT_EQ(platform::getch(), 'k');
}

TEST_F(PauseGrain, AKbhitLoopOnADisplayThatSleepsUntilAKeyWakesOnlyForIt) {
  grain.sleepsuntilkey = true;
  grain.clock += 1000;
  const std::uint64_t start = grain.clock;
  grain.keyat = start + 4321;
  while (!platform::kbhit()) {
  }
  EXPECT_EQ(grain.clock, start + 4321);
  EXPECT_EQ(grain.sleeps, 1);
  EXPECT_EQ(platform::getch(), 'k');
}

TEST_F(PauseGrain, TheTitlesFiveThousandPollsOnAGrainAsLongSleepOnceOrTwiceAndKeepTheirLength) {
  // The page's display: one sleep for the whole run, which a key still ends as it comes.
  grain.grain = 5000;
  struct Case {
    std::uint64_t keyat;  // after the start; 0: none
  } cases[] = {{0}, {1234}, {4990}};
  for (const Case c : cases) {
    SCOPED_TRACE(testing::Message() << "key at " << c.keyat);
    grain.clock += 100'000;
    grain.sleeps = 0;
    const std::uint64_t start = grain.clock;
    grain.keyat = c.keyat != 0 ? start + c.keyat : 0;
    const int polls = pollsuntilkey(5000);
    EXPECT_LE(grain.sleeps, 2);
    if (c.keyat == 0) {
      EXPECT_EQ(polls, -1);
      EXPECT_GE(grain.clock - start, 5000u);
      EXPECT_LE(grain.clock - start, 5002u);
    } else {
      EXPECT_EQ(grain.clock, start + c.keyat);
      EXPECT_EQ(platform::getch(), 'k');
    }
  }
}

// Two short pauses in a row: the second sleeps on to the end of the grain. After a reset the
// next pause is by itself again, as in a fresh process, and lasts its own length; without
// one it would find its time already past.
TEST_F(PauseGrain, AfterAResetAPauseKeepsToNoEarlierSchedule) {
  const std::uint64_t start = grain.clock;
  platform::delay(1);
  platform::delay(1);
  ASSERT_EQ(grain.clock, start + 1 + 20) << "the second pause slept the grain";
  platform::resetconsole();
  platform::delay(1);
  EXPECT_EQ(grain.clock, start + 1 + 20 + 1);
}

TEST_F(PauseGrain, TheFirstPauseOfAClockThatStartedLatelyHasNoScheduleToCatchUpWith) {
  // A page's clock counts from its loading, so its first pause may come within a grain of 0,
  // where no earlier pause ended: the run is to last its whole length all the same, not find
  // the times of its pauses past.
  grain.grain = 100;
  platform::resetconsole();
  grain.clock = 105;
  EXPECT_EQ(pollsuntilkey(100), -1);
  EXPECT_GE(grain.clock, 105u + 100u);
  EXPECT_LE(grain.clock, 105u + 200u);
}

TEST_F(PauseGrain, AKeyAfterAPauseThatWaitedForNothingIsStillSeen) {
  // delay(0) waits for nothing, so kbhit must look at the window itself.
  grain.keyat = grain.clock;
  platform::delay(0);
  EXPECT_EQ(platform::kbhit(), 1);
}

}  // namespace
