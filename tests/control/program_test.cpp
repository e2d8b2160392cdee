/*
 * Runs the program's main loop with its screens and experiment replaced by functions that only
 * note their names, and compares the list of notes with the expected order. Program::run passes
 * keys, arguments and the recorder table to testsupport::runprogram, then notes how the run ended.
 * The recorders and the tests share calls and firstrandom, so the list is emptied before each run.
 * Further tests cover the start-up chosen by the first argument, the seed taken from LINESIM_SEED
 * or the clock, and the wording of the seed's error line. The last test runs without the recorders
 * and counts experiment records.
 */
#include "control/program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "control/keyboard.h"
#include "model/random.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "platform/process.h"
#include "tests/support/programrun.h"

namespace {

// The frame's calls, recorded; "run" also notes lastkey as the experiment starts.
std::vector<std::string> calls;
// The first number of the run's sequence, from which the tests tell which seed was used. Only
// initsvga256 sets it, so it says nothing about a run started with 16.
int firstrandom = -1;

void record(const std::string& what) {
  calls.push_back(what);
}

const control::Operations recorder = {
    .initsvga256 =
        [] {
          // Drawn before the other recorders run, so that it can be compared with the first rand()
          // after srand with the same seed.
          firstrandom = model::rand();
          record("init256");
          platform::opendisplay("test");
        },
    .initvga16 =
        [] {
          record("init16");
          platform::opendisplay("test");
        },
    .registerfont = [] { record("font"); },
    .showtitle = [] { record("title"); },
    .runexperiment = [] { record("run:" + std::to_string(control::lastkey)); },
    .showresults = [] { record("results"); },
    .showcharts = [] { record("charts"); },
    .confirmexit = [] { record("dialog"); },
    .finishwork =
        [] {
          record("finish");
          platform::exitprogram(0);
        },
};

using testsupport::ProgramRun;

class Program : public testing::Test {
 protected:
  void SetUp() override {
    // A seed left in the environment would take the place of the clock, or end the run before any
    // operation is called.
    unsetenv(control::seedvariable);
    calls.clear();
  }
  void TearDown() override {
    platform::closedisplay();
    unsetenv(control::seedvariable);
  }

  // Runs the program's frame with these keys, a second apart (0: all typed at once) and
  // seeded as it seeds itself. It ends by finishwork, by returning ("returned") or when the
  // keys run out ("waiting").
  ProgramRun run(std::vector<int> keys, std::vector<std::string> args = {},
                 std::uint64_t keyspacing_ms = 1000) {
    // Cleared here as well as in SetUp, because several tests call run more than once and compare
    // the whole list each time.
    calls.clear();
    testsupport::ProgramStart start;
    // With no seed given, the program's own choice between LINESIM_SEED and the clock is what gets
    // tested.
    start.seed = std::nullopt;
    start.arguments = args;
    start.keys = keys;
    start.keyspacing_ms = keyspacing_ms;
    start.operations = &recorder;
    const ProgramRun r = testsupport::runprogram(start);
    // A run that ends through finishwork gets no note here: exitprogram ends it, and "finish"
    // stays the last entry.
    if (r.end == ProgramRun::End::returned) record("returned");
    if (r.end == ProgramRun::End::waiting) record("waiting");
    return r;
  }

  using Calls = std::vector<std::string>;
};

// Codes as readkey gives them: F1 is 256 + 59 and Alt-X is 256 + 45.
constexpr int f1 = 315, esc = 27, altx = 301, enter = 13;

TEST_F(Program, FirstExperimentRunsBeforeAnyKey) {
  // With no keys at all the loop still gets through one experiment and its results, with lastkey
  // at 0, before it stops at its first wait.
  run({});
  EXPECT_EQ(calls, (Calls{"init256", "font", "title", "run:0", "results", "waiting"}));
}

TEST_F(Program, ChartsFollowTheResultsOfTheExperimentF1Started) {
  // F1 starts an experiment like other keys, and lastkey is still 315 once its results are up, so
  // the charts follow. Enter then makes lastkey 13, and the next results come without charts.
  run({f1, enter, 'a'});
  EXPECT_EQ(calls, (Calls{"init256", "font", "title", "run:0", "results", "run:315", "results",
                          "charts", "run:13", "results", "run:97", "results", "waiting"}));
}

TEST_F(Program, EscOpensTheDialogAndADeclinedDialogClearsLastkey) {
  // The recorded dialog simply returns, which is how a declined one looks to the loop. Esc starts
  // no experiment of its own: the pass after the dialog is run:0, not run:27, and 'x' then gives
  // run:120.
  run({f1, esc, 'x'});
  EXPECT_EQ(calls,
            (Calls{"init256", "font", "title", "run:0", "results", "run:315", "results", "charts",
                   "dialog", "run:0", "results", "run:120", "results", "waiting"}));
}

TEST_F(Program, AltXEndsThroughFinishworkWithoutTheDialog) {
  // Alt-X leads straight to finishwork, so no run:301 appears after the results of 'b' (98).
  run({'b', altx, 'c'}, {}, 0);  // typed ahead: the last one is queued
  EXPECT_EQ(calls,
            (Calls{"init256", "font", "title", "run:0", "results", "run:98", "results", "finish"}));
  EXPECT_TRUE(platform::keyqueued()) << "the key after Alt-X is never read";
}

TEST_F(Program, KeysTypedDuringAnExperimentAreReadOnePerPass) {
  // Keys waiting together are neither merged nor dropped: '1', '2' and '3' give run:49, run:50 and
  // run:51, each with its own results.
  run({'1', '2', '3'}, {}, 0);
  EXPECT_EQ(calls, (Calls{"init256", "font", "title", "run:0", "results", "run:49", "results",
                          "run:50", "results", "run:51", "results", "waiting"}));
}

TEST_F(Program, FirstArgumentChoosesTheStartUp) {
  struct Case {
    std::vector<std::string> args;
    const char* init;
    int svgamode;
  } cases[] = {
      {{}, "init256", 1},
      {{"16"}, "init16", 0},
      {{"/16"}, "init16", 0},
      {{"-16"}, "init16", 0},
      {{"16", "VGA"}, "init16", 0},
  };
  // Alt-X ends each run after the first experiment, so the first and last notes show the start-up
  // and a normal end. The row with "VGA" second shows that later arguments do not change the
  // choice.
  for (const Case& c : cases) {
    run({altx}, c.args);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), c.init) << c.args.size();
    EXPECT_EQ(calls.back(), "finish");
    EXPECT_EQ(control::svgamode, c.svgamode);
  }
}

TEST_F(Program, OtherFirstArgumentsPrintTheUsageBeforeAnyGraphics) {
  const std::string usage =
      "\n\x8Fp\xA8 \xA7\xA0\xAF\xE3\xE1\xAA\xA5 \xAFp\xAE\xA3p\xA0\xAC\xAC\xEB \xA4\xAE\xAF"
      "\xE3\xE1\xE2\xA8\xAC \xE1\xAB\xA5\xA4\xE3\xEE\xE9\xA8\xA9 \xAF\xA0p\xA0\xAC\xA5\xE2p:\n"
      "   16 \xA8\xAB\xA8 /16 \xA8\xAB\xA8 -16  - \xA4\xAB\xEF p\xA0\xA1\xAE\xE2\xEB \xA2 "
      "p\xA5\xA6\xA8\xAC\xA5 VGA 16 \xE6\xA2\xA5\xE2\xAE\xA2;\n";
  EXPECT_EQ(std::string(control::usagetext[0]) + control::usagetext[1], usage)
      << "the usage text is code page 866";
  // The match is exact and looks at the first argument alone: "16x" and "/16 " with its trailing
  // space get the usage text, and the "16" that follows does not help.
  for (const char* arg : {"VGA", "", "16x", "--16", "/16 ", "1"}) {
    testing::internal::CaptureStdout();
    const ProgramRun r = run({}, {arg, "16"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.status, 0) << '"' << arg << '"';
    // "returned" as the only note means that no operation was called, not even a start-up.
    EXPECT_EQ(calls, Calls{"returned"}) << '"' << arg << '"';
    // Four bytes end on a whole character: the newline, two bytes for the first letter, which is
    // the single byte 8F in code page 866, and a Latin p.
    EXPECT_EQ(out.substr(0, 4), "\n\xD0\x9Fp") << "UTF-8 on standard output";
  }
}

TEST_F(Program, SeedsTheSequenceFromTheTimeOfDay) {
  std::time_t before = std::time(nullptr);
  run({altx});
  std::time_t after = std::time(nullptr);
  bool matched = false;
  // The clock may tick during the run, so each second from before to after is tried. The seed is
  // the low 16 bits of the time: 65537 would give 1.
  for (std::time_t t = before; t <= after; ++t) {
    model::srand(static_cast<std::uint16_t>(t & 0xFFFF));
    matched |= model::rand() == firstrandom;
  }
  EXPECT_TRUE(matched) << "first number " << firstrandom;
}

// The range is judged by value, not by the number of digits: 22 digits that come to 65535 pass,
// while the five of 65536 do not. The largest row is 2^64, which would wrap to 0 in 64 bits.
TEST(Seed, OnlyPlainDecimalsFrom0To65535AreSeeds) {
  struct Case {
    const char* text;
    int seed;  // -1: refused
  } cases[] = {
      {"0", 0},
      {"1", 1},
      {"2", 2},
      {"3", 3},
      {"4", 4},
      {"5", 5},
      {"6", 6},
      {"7", 7},
      {"8", 8},
      {"9", 9},
      {"12345", 12345},
      {"6789", 6789},
      {"09876", 9876},
      {"59999", 59999},
      {"4242", 4242},
      {"65535", 65535},
      {"00042", 42},
      {"0000000000000000065535", 65535},
      {"", -1},
      {"65536", -1},
      {"99999", -1},
      {"4294967296", -1},  // 2^32: wraps to 0 in 32 bits
      {"4294971538", -1},  // 2^32 + 4242
      {"18446744073709551616", -1},
      {"-1", -1},
      {"-0", -1},
      {"+1", -1},
      {" 1", -1},
      {"1 ", -1},
      {"4242\n", -1},
      {"1x", -1},
      {"0x10", -1},
      {"1e3", -1},
      {"12.0", -1},
      {"1,000", -1},
      {"\xD9\xA1", -1},  // an Arabic-Indic digit one
  };
  for (const Case& c : cases) {
    // Starts at 7 so that a refused text can be seen to leave the caller's value untouched.
    std::uint16_t seed = 7;
    const bool accepted = control::parseseed(c.text, seed);
    EXPECT_EQ(accepted, c.seed >= 0) << '"' << c.text << '"';
    EXPECT_EQ(seed, accepted ? c.seed : 7) << '"' << c.text << "\" (a refused text leaves it)";
  }
  std::uint16_t seed = 7;
  // getenv gives a null pointer for a variable that is not set, so null must be refused without
  // being read.
  EXPECT_FALSE(control::parseseed(nullptr, seed));
}

TEST(Seed, TheErrorLineNamesTheVariableTheValueAndTheRange) {
  EXPECT_EQ(control::seederror("-5"),
            "linesim: LINESIM_SEED=\"-5\" is not a seed: give a whole number from 0 to 65535\n");
  // The value's characters as typed, in any script; quotes, backslashes, control characters
  // and bytes that are no UTF-8 cannot break the one line.
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"\xD1\x81\xD0\xB5\xD0\xBC\xD1\x8C", "\xD1\x81\xD0\xB5\xD0\xBC\xD1\x8C"},  // семь
      {"\xD9\xA1\xE2\x82\xAC\xF0\x9F\x8E\xB2", "\xD9\xA1\xE2\x82\xAC\xF0\x9F\x8E\xB2"},  // ١€🎲
      {"a\"b\\c\nd\x7F", "a\\x22b\\x5Cc\\x0Ad\\x7F"},
      // Windows' code page 1251 for "семь", which no UTF-8 reader takes for letters.
      {"\xF1\xE5\xEC\xFC", "\\xF1\\xE5\\xEC\\xFC"},
      // A C1 control and the line separator, whole; a lead byte cut short, then a letter.
      {"x\xC2\x85y\xE2\x80\xA8z", "x\\xC2\\x85y\\xE2\\x80\\xA8z"},
      {"\xD0\xD0\x9F", "\\xD0\xD0\x9F"},
      // Overlong forms and a surrogate are no UTF-8: each byte alone.
      {"\xC0\xAF\xE0\x80\xAF\xED\xA0\x80", "\\xC0\\xAF\\xE0\\x80\\xAF\\xED\\xA0\\x80"},
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(control::seederror(c.text), std::string("linesim: LINESIM_SEED=\"") + c.shown +
                                              "\" is not a seed: give a whole number from 0 to 65535\n");
  }
  const std::string line = control::seederror(std::string(10000, '9').c_str());
  // However long the value, the line stays short: 10000 nines are cut to 40 and followed by three
  // dots inside the quotes.
  EXPECT_LT(line.size(), 200u);
  EXPECT_NE(line.find("=\"" + std::string(40, '9') + "...\""), std::string::npos) << line;
  // find gives the first newline, so finding it at the last position proves that there is just
  // one.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  // Where the text is not known to be UTF-8 (linesim-batch's arguments), only ASCII stands.
  EXPECT_EQ(model::quotedvalue("\xD1\x81 1"), "\"\\xD1\\x81 1\"");
  // Forty characters, not bytes, and never half of one.
  std::string cyrillic;
  for (int i = 0; i < 50; ++i) cyrillic += "\xD0\x96";
  // Each letter takes two bytes, so the forty that are kept are the first 80 bytes of the 100.
  EXPECT_NE(control::seederror(cyrillic.c_str()).find("=\"" + cyrillic.substr(0, 80) + "...\""),
            std::string::npos);
}

TEST_F(Program, TheSeedVariableTakesThePlaceOfTheClock) {
  for (std::uint16_t seed : {0, 4242, 65535}) {
    setenv(control::seedvariable, std::to_string(seed).c_str(), 1);
    run({altx});
    // Reseeding here cannot disturb the comparison, since firstrandom was saved during the run.
    model::srand(seed);
    EXPECT_EQ(firstrandom, model::rand()) << seed;
    EXPECT_EQ(calls.back(), "finish");
  }
}

TEST_F(Program, ABadSeedEndsWithStatus2AndOneLineOnStandardErrorBeforeAnyGraphics) {
  for (const char* text : {"", "65536", "-1", "+4242", " 4242", "4242 ", "seed"}) {
    setenv(control::seedvariable, text, 1);
    // Both start-ups are tried with each bad seed, because the seed has to be refused before
    // either one opens a display.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"16"},
          std::vector<std::string>{"/16"}}) {
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      const ProgramRun r = run({}, args);
      const std::string out = testing::internal::GetCapturedStdout();
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(r.status, 2) << '"' << text << '"';
      EXPECT_EQ(err, control::seederror(text));
      EXPECT_EQ(out, "");
      EXPECT_EQ(calls, Calls{"returned"}) << '"' << text << '"';
      EXPECT_FALSE(platform::displayopen());
    }
  }
}

// The first argument is checked before the seed, so even "bad" or an empty value gives status 0
// and a silent standard error, where a valid argument would have led to status 2.
TEST_F(Program, AnArgumentOtherThan16GetsTheUsageTextWhateverTheSeed) {
  for (const char* text : {"4242", "bad", ""}) {
    setenv(control::seedvariable, text, 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const ProgramRun r = run({}, {"VGA"});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.status, 0) << '"' << text << '"';
    EXPECT_EQ(out.substr(0, 4), "\n\xD0\x9Fp") << '"' << text << '"';
    EXPECT_EQ(err, "") << '"' << text << '"';
    EXPECT_EQ(calls, Calls{"returned"});
  }
}

}  // namespace

namespace {

// The window program makes a record of each experiment only for a display that keeps a table
// of them (the page): the others are handed none, and pay nothing for it.
TEST(ExperimentRecords, AreMadeOnlyForADisplayThatKeepsATable) {
  for (const bool keeps : {false, true}) {
    SCOPED_TRACE(keeps ? "a display with a table" : "a display without one");
    testsupport::ProgramStart start;
    // The first space ends the title, the second starts experiment 2, and Alt-X exits without
    // starting a third, so the last record is number 2.
    start.keys = {' ', ' ', control::keyaltx};
    start.keeprecords = keeps;
    const testsupport::ProgramRun run = testsupport::runprogram(start);
    ASSERT_EQ(run.end, testsupport::ProgramRun::End::exited);
    // The table's heads; the first experiment, then one for each of the two keys after the
    // title's.
    EXPECT_EQ(run.records, keeps ? 3 : 0);
    // rfind from position 0 only tests how the text begins, so the rest of the record is not
    // compared.
    EXPECT_EQ(run.lastrecord.rfind(keeps ? "{\"experiment\":2," : "", 0), 0u) << run.lastrecord;
  }
  testsupport::freshprocess();
}

}  // namespace
