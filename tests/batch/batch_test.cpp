// linesim-batch as a user runs it: its command lines, and its numbers against the window
// program's, against the runs they come from and against the minute-by-minute model.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "control/experimentrecord.h"
#include "control/program.h"
#include "model/productionline.h"
#include "model/random.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/display_memory.h"
#include "tests/batch/batchrun.h"
#include "tests/support/framerecorder.h"

namespace {

using batchrun::csvrecords;
using batchrun::Ended;
using batchrun::parsed;
using batchrun::split;

// Runs the program with the default How. Tests that need a language build a How with a locale and
// call batchrun::run themselves.
Ended runbatch(const std::vector<std::string>& args) {
  return batchrun::run(args);
}

// Runs the program once per row of one table. A refused command must give status 2, its exact
// error line and nothing on standard output; an accepted one must give status 0, an empty error
// stream and output that begins as the row says.
TEST(BatchCommandLine, EachGivesItsStatusErrorLineAndOutput) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // exactly
    std::string out;  // the start of standard output
  };
  // The endings that many messages share. A row puts the option and the quoted value in front, so
  // a change of wording is made here once.
  const std::string seedrule = " is not a seed: give a whole number from 0 to 65535\n";
  const std::string seedform = "; give seeds as A, A-B or a list of them such as 1-5,9\n";
  const std::string mh = ": give M,H with H >= 0, M - H >= 1 and M + H <= 32766 (minutes)\n";
  const std::string confidence = ": give a number between 0 and 1, such as 0.95\n";
  // Exactly as many bytes as a message shows whole: the rows with one byte more expect these forty
  // followed by "...".
  const std::string forty(40, 'x');
  // Stops just before the confidence figure, so that the rows using it check how the value is
  // written back: ".95" comes out as 0.95 and "1e-3" as 0.001.
  const std::string table = "linesim-batch 1.0, seed 7: 100 runs of 6000 minutes; arrival 20,5, machine1 60, "
                            "machine2 30, machine3 60,2, machine4 60,8; confidence ";
  // Many rows stand on either side of a limit. For M,H, "32765,1" is accepted because 32765 + 1 is
  // 32766, "32760,7" is refused at 32767, and "5,5" is refused because 5 - 5 is below 1. A
  // confidence of 1e-400 is too small for a double, and twenty nines after the point round to 1,
  // so both fall outside the open interval. Control bytes, bytes above ASCII, the quote and the
  // backslash are expected as \x and two hexadecimal digits.
  const Case cases[] = {
      {{"--help"}, 0, "", "Usage: linesim-batch [options]\n"},
      {{"/?"}, 0, "", "Usage: linesim-batch [options]\n"},
      {{"--version"}, 0, "", "linesim-batch 1.0\n"},
      {{"--seed", "12345", "--format", "csv"}, 0, "", "seed,experiment,row,interarrival,machine 1 queue,"},
      {{"--seed=00042", "--format=json"}, 0, "", "{\"program\":\"linesim-batch\",\"version\":\"1.0\",\"seeds\":\"42\","},
      {{"--seed", "7", "--runs", "2", "--minutes", "1", "--format", "csv"}, 0, "",
       "seed,experiment,row,interarrival,machine 1 queue,machine 2 queue,machine 3 queue,"
       "machine 4 queue,assembled,finished by 3,finished by 4\r\n7,1,mean,,0,0,0,0,0,0,0\r\n"},
      // The widest figures accepted; the most runs, and the longest, in two short experiments.
      {{"--seed", "9", "--arrival", "6,5", "--machine1", "1", "--machine2", "32767", "--machine3",
        "1.5,0.5", "--machine4", "32765,1", "--minutes", "32767", "--runs", "2", "--confidence",
        "0.5", "--experiments", "1", "--jobs", "1024", "--per-run", "--format", "table"},
       0, "", "linesim-batch 1.0, seed 9: 2 runs of 32767 minutes; arrival 6,5, machine1 1, "
              "machine2 32767, machine3 1.5,0.5, machine4 32765,1; confidence 0.5\n"},
      {{"--seed", "9", "--minutes", "1", "--runs", "32767", "--experiments", "1000000000", "--help"},
       0, "", "Usage: linesim-batch [options]\n"},
      {{"--seed", "9", "--minutes", "1", "--runs", "32767", "--format", "csv"}, 0, "",
       "seed,experiment,row,interarrival,machine 1 queue,machine 2 queue,machine 3 queue,"
       "machine 4 queue,assembled,finished by 3,finished by 4\r\n9,1,mean,,0,0,0,0,0,0,0\r\n"},
      // A one-seed range is a sweep of one seed.
      {{"--seeds", "7-7", "--runs", "2", "--minutes", "1", "--format", "csv"}, 0, "",
       "seed,experiment,row,interarrival,machine 1 queue,machine 2 queue,machine 3 queue,"
       "machine 4 queue,assembled,finished by 3,finished by 4\r\n7,1,mean,,0,0,0,0,0,0,0\r\n"},
      // Any number strictly between 0 and 1 that a user can write.
      {{"--seed", "7", "--confidence", ".95"}, 0, "", table + "0.95\n"},
      {{"--seed", "7", "--confidence", "9e-1"}, 0, "", table + "0.9\n"},
      {{"--seed", "7", "--confidence", "95E-2"}, 0, "", table + "0.95\n"},
      {{"--seed", "7", "--confidence", "+0.5"}, 0, "", table + "0.5\n"},
      {{"--seed", "7", "--confidence", "0.9999999"}, 0, "", table + "0.9999999\n"},
      {{"--seed", "7", "--confidence=1e-3"}, 0, "", table + "0.001\n"},
      {{"--frobnicate"}, 2, "linesim-batch: unknown option \"--frobnicate\" (see --help)\n", ""},
      {{"16"}, 2, "linesim-batch: unknown option \"16\" (see --help)\n", ""},
      {{"--seed"}, 2, "linesim-batch: --seed needs a value: a whole number from 0 to 65535\n", ""},
      {{"--seed", "65536"}, 2, "linesim-batch: --seed=\"65536\"" + seedrule, ""},
      {{"--seed", "-1"}, 2, "linesim-batch: --seed=\"-1\"" + seedrule, ""},
      {{"--seed", ""}, 2, "linesim-batch: --seed=\"\"" + seedrule, ""},
      {{"--seed", "1\n2"}, 2, "linesim-batch: --seed=\"1\\x0A2\"" + seedrule, ""},
      {{"--seed", "1\x7F"}, 2, "linesim-batch: --seed=\"1\\x7F\"" + seedrule, ""},
      // Every message escapes a byte outside ASCII the same way, and shows 40 bytes whole.
      {{"--seed", "\xC3\xA9"}, 2, "linesim-batch: --seed=\"\\xC3\\xA9\"" + seedrule, ""},
      {{"--format", "\xC3\xA9\"\\"}, 2, "linesim-batch: --format \"\\xC3\\xA9\\x22\\x5C\": give table, csv or json\n", ""},
      {{"--\xC3\xA9"}, 2, "linesim-batch: unknown option \"--\\xC3\\xA9\" (see --help)\n", ""},
      {{"--format", forty}, 2, "linesim-batch: --format \"" + forty + "\": give table, csv or json\n", ""},
      {{"--format", forty + "y"}, 2, "linesim-batch: --format \"" + forty + "...\": give table, csv or json\n", ""},
      {{"--seed", forty}, 2, "linesim-batch: --seed=\"" + forty + "\"" + seedrule, ""},
      {{"--seed", forty + "1"}, 2, "linesim-batch: --seed=\"" + forty + "...\"" + seedrule, ""},
      {{"--seeds", "1-2,x"}, 2, "linesim-batch: --seeds \"1-2,x\": \"x\" is not a seed from 0 to 65535" + seedform, ""},
      {{"--seeds", "1-70000"}, 2, "linesim-batch: --seeds \"1-70000\": \"70000\" in \"1-70000\" is not a seed from 0 to 65535" + seedform, ""},
      {{"--seeds", "1,\x7F"}, 2, "linesim-batch: --seeds \"1,\\x7F\": \"\\x7F\" is not a seed from 0 to 65535" + seedform, ""},
      {{"--seeds", "9-3"}, 2, "linesim-batch: --seeds \"9-3\": \"9-3\" ends before it starts" + seedform, ""},
      {{"--seeds", "1-"}, 2, "linesim-batch: --seeds \"1-\": \"1-\" has no last seed" + seedform, ""},
      {{"--seeds", "-5"}, 2, "linesim-batch: --seeds \"-5\": \"-5\" has no first seed" + seedform, ""},
      {{"--seeds", "1-2-3"}, 2, "linesim-batch: --seeds \"1-2-3\": \"1-2-3\" has more than one dash" + seedform, ""},
      {{"--seeds", "1,,2"}, 2, "linesim-batch: --seeds \"1,,2\": item 2 is empty" + seedform, ""},
      {{"--seeds", "1,"}, 2, "linesim-batch: --seeds \"1,\": item 2 is empty" + seedform, ""},
      {{"--seeds", ",1"}, 2, "linesim-batch: --seeds \",1\": item 1 is empty" + seedform, ""},
      {{"--seeds", ""}, 2, "linesim-batch: --seeds \"\": no seeds" + seedform, ""},
      // A seed twice would run twice and count twice in the summary.
      {{"--seeds", "1,1"}, 2, "linesim-batch: --seeds \"1,1\": seed 1 is listed twice; give each seed once\n", ""},
      {{"--seeds", "0-5,3-8"}, 2, "linesim-batch: --seeds \"0-5,3-8\": seed 3 is listed twice; give each seed once\n", ""},
      {{"--seeds", "10-20,30,5-10"}, 2, "linesim-batch: --seeds \"10-20,30,5-10\": seed 10 is listed twice; give each seed once\n", ""},
      {{"--seed", "1", "--seeds", "1-2"}, 2, "linesim-batch: give --seed or --seeds, not both\n", ""},
      {{"--seed", "1", "--seed", "2"}, 2, "linesim-batch: --seed is given twice; give it once\n", ""},
      {{"--format", "csv", "--format=json"}, 2, "linesim-batch: --format is given twice; give it once\n", ""},
      {{"--per-run", "--per-run"}, 2, "linesim-batch: --per-run is given twice; give it once\n", ""},
      {{"--runs", "10", "--seed", "3", "--runs", "10"}, 2, "linesim-batch: --runs is given twice; give it once\n", ""},
      {{"--experiments", "0"}, 2, "linesim-batch: --experiments \"0\": give a whole number from 1 to 1000000000\n", ""},
      {{"--experiments", "1e3"}, 2, "linesim-batch: --experiments \"1e3\": give a whole number from 1 to 1000000000\n", ""},
      {{"--format", "xml"}, 2, "linesim-batch: --format \"xml\": give table, csv or json\n", ""},
      {{"--format"}, 2, "linesim-batch: --format needs a value: table, csv or json\n", ""},
      {{"--per-run=yes"}, 2, "linesim-batch: --per-run takes no value\n", ""},
      {{"--help=1"}, 2, "linesim-batch: --help takes no value\n", ""},
      {{"--confidence", "1"}, 2, "linesim-batch: --confidence \"1\"" + confidence, ""},
      {{"--confidence", "0"}, 2, "linesim-batch: --confidence \"0\"" + confidence, ""},
      {{"--confidence", "95%"}, 2, "linesim-batch: --confidence \"95%\"" + confidence, ""},
      {{"--confidence", "-.5"}, 2, "linesim-batch: --confidence \"-.5\"" + confidence, ""},
      {{"--confidence", "nan"}, 2, "linesim-batch: --confidence \"nan\"" + confidence, ""},
      {{"--confidence", "inf"}, 2, "linesim-batch: --confidence \"inf\"" + confidence, ""},
      {{"--confidence", "1e-400"}, 2, "linesim-batch: --confidence \"1e-400\"" + confidence, ""},
      {{"--confidence", "0.99999999999999999999"}, 2, "linesim-batch: --confidence \"0.99999999999999999999\"" + confidence, ""},
      {{"--confidence", "0x0.8"}, 2, "linesim-batch: --confidence \"0x0.8\"" + confidence, ""},
      {{"--confidence", "0.95 "}, 2, "linesim-batch: --confidence \"0.95 \"" + confidence, ""},
      {{"--jobs", "0"}, 2, "linesim-batch: --jobs \"0\": give a whole number from 1 to 1024\n", ""},
      {{"--arrival", "5,5"}, 2, "linesim-batch: --arrival \"5,5\"" + mh, ""},
      {{"--arrival", "20"}, 2, "linesim-batch: --arrival \"20\"" + mh, ""},
      {{"--machine3", "60,-2"}, 2, "linesim-batch: --machine3 \"60,-2\"" + mh, ""},
      {{"--machine4", "32760,7"}, 2, "linesim-batch: --machine4 \"32760,7\"" + mh, ""},
      {{"--machine4", "nan,1"}, 2, "linesim-batch: --machine4 \"nan,1\"" + mh, ""},
      {{"--machine1", "0"}, 2, "linesim-batch: --machine1 \"0\": give a whole number from 1 to 32767\n", ""},
      {{"--machine2", "32768"}, 2, "linesim-batch: --machine2 \"32768\": give a whole number from 1 to 32767\n", ""},
      {{"--minutes", "40000"}, 2, "linesim-batch: --minutes \"40000\": give a whole number from 1 to 32767\n", ""},
      {{"--runs", "1"}, 2, "linesim-batch: --runs \"1\": give a whole number from 2 to 32767\n", ""},
      {{"--runs", "+5"}, 2, "linesim-batch: --runs \"+5\": give a whole number from 2 to 32767\n", ""},
      // The options beyond the counts, read and refused as the others (tests/batch/plan_test.cpp
      // has their table).
      {{"--seed", "1", "--runs", "2", "--minutes", "10", "--measures", "--trace", "5", "--format", "csv"},
       0, "", "seed,experiment,minute,hour,machine 1 mean,machine 1 5%,machine 1 95%,"},
      {{"--trace", "0"}, 2, "linesim-batch: --trace \"0\": give a whole number from 1 to 32767\n", ""},
      {{"--versus", "--runs", "5"}, 2,
       "linesim-batch: after --versus give only the figures B changes (--arrival, --machine1 to "
       "--machine4), not \"--runs\"\n", ""},
  };
  // The command line goes into the trace, so a failing row is known by what was typed rather than
  // by its index.
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE("linesim-batch" + line);
    const Ended e = runbatch(c.args);
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.err, c.err);
    // Checked apart from the comparison below, which passes for whatever was printed when the
    // expected start is empty, as it is in the refused rows.
    if (c.status != 0) {
      EXPECT_EQ(e.out, "");
    }
    // Compares only the start. If the program printed less than expected, substr gives the shorter
    // text and the comparison fails.
    EXPECT_EQ(e.out.substr(0, c.out.size()), c.out);
  }
}

// Holds the help to a set of phrases instead of its whole text, so that it can be reworded around
// them but cannot lose the formulas, the references or the ways to set the seed.
TEST(BatchCommandLine, HelpSaysWhatTheNumbersAreAndHowToSetTheSeed) {
  const Ended e = runbatch({"--help"});
  ASSERT_EQ(e.status, 0);
  for (const char* words : {"LINESIM_SEED=N linesim", "not averages over time", "the one in work included",
                            "interarrival + 1 minutes", "drawn once per run", "t((1 + P) / 2, n - 1) * s / sqrt(n)",
                            "doi:10.1351/goldbook.C01247", "CONFIDENCE.T(1 - P, s, n)", "halfwidth(P)",
                            "\"complete\"", "--seed=5", "/?"})
    EXPECT_NE(e.out.find(words), std::string::npos) << words;
  // size() counts bytes, which are never fewer than the characters. The Russian help further down
  // is measured in characters instead, since each Cyrillic letter takes two bytes.
  for (const std::string& line : split(e.out, '\n')) EXPECT_LE(line.size(), 92u) << line;
}

// The program's own words follow the locale (English where it names no language of ours);
// what other programs read, the CSV and the JSON, are the same bytes in every language.
TEST(BatchLanguage, LinesHelpAndTableAreInTheLocalesLanguageCsvAndJsonInEnglish) {
  // Settings are given as NAME=value strings; this one is used by the rows below and by the rest
  // of the test.
  const std::vector<std::string> russian = {"LANG=ru_RU.UTF-8"};
  // Besides the translated messages, the rows fix which variable wins: LANGUAGE=ru and LC_MESSAGES
  // each override an English LANG, and LC_ALL=C overrides a Russian one. Russian in KOI8-R and
  // German both fall back to English.
  const struct {
    std::vector<std::string> locale;
    std::vector<std::string> args;
    std::string err;
    std::string out;  // its start
  } cases[] = {
      {russian, {"--seed", "x"}, "linesim-batch: --seed=\"x\" не годится как зерно: нужно целое число от 0 до 65535\n", ""},
      {russian, {"--frobnicate"}, "linesim-batch: неизвестный параметр \"--frobnicate\" (см. --help)\n", ""},
      {russian, {"--seeds", "1-2,1"}, "linesim-batch: --seeds \"1-2,1\": зерно 1 указано дважды; каждое зерно указывается один раз\n", ""},
      {russian, {"--seeds", "1,,2"}, "linesim-batch: --seeds \"1,,2\": элемент 2 пуст; зёрна задаются как A, A-B или их список, например 1-5,9\n", ""},
      {russian, {"--runs"}, "linesim-batch: для --runs нужно значение: целое число от 2 до 32767\n", ""},
      {russian, {"--arrival", "5,5"}, "linesim-batch: --arrival \"5,5\": нужно M,H, где H >= 0, M - H >= 1 и M + H <= 32766 (в минутах)\n", ""},
      {{"LANG=en_US.UTF-8", "LANGUAGE=ru"}, {"--format", "xml"}, "linesim-batch: --format \"xml\": нужно table, csv или json\n", ""},
      {{"LC_MESSAGES=ru_RU.UTF-8", "LANG=en_US.UTF-8"}, {"--format", "xml"}, "linesim-batch: --format \"xml\": нужно table, csv или json\n", ""},
      {{"LC_ALL=C", "LANG=ru_RU.UTF-8"}, {"--format", "xml"}, "linesim-batch: --format \"xml\": give table, csv or json\n", ""},
      {{"LANG=ru_RU.KOI8-R"}, {"--format", "xml"}, "linesim-batch: --format \"xml\": give table, csv or json\n", ""},
      {{"LANG=de_DE.UTF-8"}, {"--format", "xml"}, "linesim-batch: --format \"xml\": give table, csv or json\n", ""},
      {{"LANG=en_US.UTF-8"}, {"--help"}, "", "Usage: linesim-batch [options]\n"},
      {russian, {"--help"}, "", "Вызов: linesim-batch [параметры]\n"},
      {russian, {"--seed", "7", "--runs", "3"}, "",
       "linesim-batch 1.0, зерно 7: прогонов 3, по 6000 мин; arrival 20,5, machine1 60, machine2 30, "
       "machine3 60,2, machine4 60,8; доверительная вероятность 0.95\n\nзерно 7, опыт 1\n"
       "                      среднее             экран      показано    отклонение  полуширина\n"
       "станок 1, в очереди   4.333333333333333   4.3333335  4.3              2.887       7.171\n"
       "станок 2, в очереди   8.333333333333334   8.333333   8.3              6.351      15.776\n"},
      {russian, {"--seeds", "1-2", "--runs", "3", "--minutes", "10"}, "", "linesim-batch 1.0, зерно 1-2: прогонов 3"},
  };
  // The trace shows the settings before the command, as they would be typed in a shell.
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.locale) line += a + " ";
    line += "linesim-batch";
    for (const std::string& a : c.args) line += " " + a;
    SCOPED_TRACE(line);
    batchrun::How how;
    how.locale = c.locale;
    const Ended e = batchrun::run(c.args, how);
    // The status follows from the row: one that expects an error line expects 2, one without
    // expects 0.
    EXPECT_EQ(e.status, c.err.empty() ? 0 : 2);
    EXPECT_EQ(e.err, c.err);
    EXPECT_EQ(e.out.substr(0, c.out.size()), c.out);
  }
  // The summary's heads and the note of an unfinished table too.
  batchrun::How how;
  // This How serves every Russian run from here to the end of the test.
  how.locale = russian;
  // Two seeds with one experiment each, so the summary's heading must count 2 experiments.
  const Ended sweep = batchrun::run({"--seeds", "1-2", "--runs", "3", "--minutes", "10"}, how);
  EXPECT_NE(sweep.out.find("\nсводка, опытов: 2\n"), std::string::npos) << sweep.out;
  EXPECT_NE(sweep.out.find("среднее  отклонение  наименьшее  квартиль 1  медиана  квартиль 3  наибольшее\n"),
            std::string::npos) << sweep.out;
  // The same command is run in both languages and the outputs compared whole. The equality is
  // wrapped in EXPECT_TRUE, so a difference reports the format's name and not two complete
  // documents.
  for (const char* format : {"csv", "json"}) {
    const std::vector<std::string> args = {"--seeds", "1-3", "--runs", "4", "--minutes", "300", "--per-run", "--format", format};
    const Ended english = runbatch(args);
    const Ended inrussian = batchrun::run(args, how);
    EXPECT_EQ(english.status, 0);
    EXPECT_TRUE(inrussian.out == english.out) << format;
  }
  // The measures, B beside A and the queues over time as the table gives them, in Russian;
  // their CSV and JSON the same bytes, the verdict in the JSON in English.
  const std::vector<std::string> plan = {"--seed", "7", "--runs", "4", "--minutes", "600", "--measures",
                                         "--trace", "300", "--versus", "--machine4", "50,8"};
  // Two commands come out of plan: table, without the trace, whose text shows the measures and the
  // comparison, and plan itself, which adds the queues over time.
  std::vector<std::string> table = plan;
  // Elements 7 and 8 are "--trace" and "300". An option added to plan ahead of them moves this
  // range.
  table.erase(table.begin() + 7, table.begin() + 9);  // no trace: its CSV is the trace alone
  const Ended measured = batchrun::run(table, how);
  // The phrases cover the heading line, the measures, the verdict for each side and the
  // comparison. The whole output is printed when one is absent.
  for (const char* words : {"; меры; B против A: machine4 50,8\n", "\nмеры по минутам с 1 по 600\n",
                            "станок 4, средняя очередь  ", "\nвывод: станок ", "\nвывод для B: станок ",
                            "\nB против A: machine4 50,8, на тех же случайных числах\n"})
    EXPECT_NE(measured.out.find(words), std::string::npos) << words << "\n" << measured.out;
  // With the trace asked for, the table must also have the section of queues every 300 minutes.
  const Ended traced = batchrun::run(plan, how);
  EXPECT_NE(traced.out.find("\nочереди каждые 300 мин: среднее по прогонам, 5-й и 95-й процентили\n"),
            std::string::npos) << traced.out;
  for (const char* format : {"csv", "json"}) {
    // Both commands are tried because their CSV differs: with --trace it holds the trace, without
    // it the measures.
    for (const std::vector<std::string>& args : {table, plan}) {
      std::vector<std::string> withformat = args;
      // The format goes in front because after --versus only the figures that B changes are
      // accepted; appended at the end, it would be refused with status 2.
      withformat.insert(withformat.begin(), {"--format", format});
      const Ended english = runbatch(withformat);
      const Ended inrussian = batchrun::run(withformat, how);
      EXPECT_EQ(english.status, 0);
      EXPECT_TRUE(inrussian.out == english.out) << format;
      // Equality alone would also hold if both documents carried the verdict in Russian, so its
      // English beginning is looked for as well.
      if (std::string(format) == "json") {
        EXPECT_NE(inrussian.out.find("\"verdict\":\"machine "), std::string::npos);
      }
    }
  }
  // The Russian help as the English one: the way to set the seed, lines that fit a terminal.
  const Ended help = batchrun::run({"--help"}, how);
  // What a user has to type is the same in both languages.
  EXPECT_NE(help.out.find("LINESIM_SEED=N linesim"), std::string::npos);
  for (const std::string& helpline : split(help.out, '\n')) {
    // Counts the characters of UTF-8 text by leaving out continuation bytes, those of the form
    // 10xxxxxx. A Cyrillic letter, two bytes long, counts once.
    const auto characters = std::count_if(helpline.begin(), helpline.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    EXPECT_LE(characters, 92) << helpline;
  }
}

// The Averages of the window program's first experiments for a seed: its own loop, keys that
// each run one more experiment (none F1), then Alt-X. Its display keeps a table of the
// experiments, as the page does.
struct Finished {};
// Filled by the showresults hook of windowprogram, one entry per experiment. It stands outside the
// function so that a lambda without captures can reach it.
std::vector<model::Averages> shown;
// The display of every windowprogram run. Its lastrecord outlives the call, and the
// ExperimentRecord test reads it there.
testsupport::FrameRecorder page;

// The experiment as the tests' seeded program runs it, and as the real program does (with its
// record for the page): the same draws, the same averages.
using Experiment = void (*)();

// Runs control::runprogram in this process with the screens stubbed out and the keys typed
// beforehand, and returns a copy of the averages seen after each experiment. The copy matters:
// shown is emptied by the next call, and a test may hold the results of two calls at once.
std::vector<model::Averages> windowprogram(std::uint16_t seed, int experiments,
                                           Experiment experiment = control::runrecordedexperiment) {
  // Only the experiment does real work here. showresults collects the averages instead of drawing
  // them, showcharts fails the test because no typed key should lead to it, and finishwork throws
  // so that control leaves runprogram at the point where the program would end.
  control::Operations program = {
      .initsvga256 = [] { platform::opendisplay("test"); },
      .initvga16 = [] { platform::opendisplay("test"); },
      .registerfont = [] {},
      .showtitle = [] {},
      .runexperiment = model::runexperiment,
      .showresults = [] { shown.push_back(model::averages); },
      .showcharts = [] { ADD_FAILURE() << "charts"; },
      .confirmexit = [] {},
      .finishwork = [] { throw Finished{}; },
  };
  // Replaces the entry set above with the caller's choice, so that the plain and the recorded
  // experiment go through the same loop.
  program.runexperiment = experiment;
  // Clears what an earlier call may have left, the display and its waiting keys, before new keys
  // are typed. A leftover key would run an extra experiment or end the loop early.
  platform::closedisplay();
  platform::clearkeys();
  platform::memorydisplay().reset();
  page.keepframes = false;
  page.keepexperiments = true;
  // Emptied first, so that a run which hands over no record cannot pass with the record of the run
  // before.
  page.lastrecord.clear();
  platform::setdisplay(&page);
  const int keys[] = {13, 'a', 333, 32};
  // The first experiment needs no key, so one key fewer than the experiments is typed, cycling
  // through the four. For 3 experiments that is 13 and 'a'; for 1 it is none, and the closing key
  // follows at once.
  for (int i = 0; i + 1 < experiments; ++i) platform::memorydisplay().typekey(keys[i % 4]);
  platform::memorydisplay().typekey(301);
  // The seed reaches the program through its environment variable, so it has to be set before
  // runprogram starts.
  setenv(control::seedvariable, std::to_string(seed).c_str(), 1);
  shown.clear();
  const char* argv[] = {"linesim"};
  try {
    // Normally left by the exception from finishwork, which the empty handler below takes as the
    // ordinary end.
    control::runprogram(1, argv, program);
  } catch (const Finished&) {
  }
  // Taken out again so that the seed does not stay in this process's environment for later tests.
  unsetenv(control::seedvariable);
  platform::closedisplay();
  // page is withdrawn as the current display once the run is over.
  platform::setdisplay(nullptr);
  return shown;
}

// Comparing bits is stricter than comparing values: 0 and -0 differ, and a difference in the last
// place is not hidden.
std::uint32_t bitsof(float f) {
  return __builtin_bit_cast(std::uint32_t, f);
}

template <class T>
T readnumber(const std::string& text) {
  // from_chars leaves the value alone when it fails, so an empty or malformed field gives -1,
  // which no count or average here can be, and the caller's comparison fails too.
  T value = -1;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must take up the whole field: "4.3x" parses as 4.3 but stops before the end and is
  // reported.
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
  return value;
}

// As the results screen writes an average.
std::string onedecimal(float value) {
  char text[64];
  // Rounds the float's own value, not an exact mean: 4.3333335 becomes "4.3" and 999.4874 becomes
  // "999.5".
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
  return text;
}

// One experiment of a CSV with per-run rows: its runs' counts and its figures' rows.
struct CsvExperiment {
  // Since the interarrival time is element 0, count i of a run is element 1 + i; the tests below
  // index it that way.
  std::vector<std::vector<std::int64_t>> runs;  // interarrival, then the seven counts
  // Keyed by the text of the row column, so the half-width's key includes its confidence, as in
  // "halfwidth(0.95)".
  std::map<std::string, std::vector<std::string>> rows;  // "mean", ...: the seven fields
};

// The experiments of each seed in a CSV document, checking each record's shape as it goes:
// the runs numbered from 1 in order, then the five figures.
std::map<int, std::vector<CsvExperiment>> csvexperiments(const std::string& text) {
  // Keyed by seed, then by experiment number less one. The header and the summary's rows, marked
  // "all", are passed over, so a test that needs the summary reads the records itself.
  std::map<int, std::vector<CsvExperiment>> seeds;
  for (const auto& record : csvrecords(text)) {
    // A record of another length is reported here and skipped on the next line, which keeps the
    // fixed indexes below within bounds.
    EXPECT_EQ(record.size(), 11u);
    if (record.size() != 11 || record[0] == "seed" || record[0] == "all") continue;
    std::vector<CsvExperiment>& experiments = seeds[std::stoi(record[0])];
    const auto k = static_cast<std::size_t>(std::stoi(record[1]));
    // The vector grows before the reference to its element is taken, because a resize may move the
    // elements.
    if (experiments.size() < k) experiments.resize(k);
    CsvExperiment& e = experiments[k - 1];
    const std::string& row = record[2];
    // A run's row carries its number in this column, a figure's row its name, so the first
    // character tells them apart.
    if (row[0] >= '0' && row[0] <= '9') {
      // The size before the push is the number of runs already read, so the next one must be
      // numbered one higher.
      EXPECT_EQ(row, std::to_string(e.runs.size() + 1)) << "runs are numbered from 1 in order";
      EXPECT_TRUE(e.rows.empty()) << "a run's row after the figures";
      std::vector<std::int64_t> counts;
      // Fields 3 to 10: the interarrival time and the seven counts.
      for (std::size_t i = 3; i < 11; ++i) counts.push_back(std::stoll(record[i]));
      e.runs.push_back(counts);
    } else {
      // The interarrival time is drawn once per run and no figure is given for it, so the column
      // is empty and the seven values start at field 4.
      EXPECT_EQ(record[3], "");
      e.rows[row] = std::vector<std::string>(record.begin() + 4, record.end());
    }
  }
  return seeds;
}

// Compares three sources for each seed: the window program with the plain experiment, the same
// with the recorded one, and the batch program's CSV. The seeds include both ends of the range, 0
// and 65535.
TEST(BatchNumbers, AreTheWindowProgramsAveragesAndTheRunsSumToThem) {
  constexpr int experiments = 3;
  for (std::uint16_t seed : {0, 1, 777, 12345, 31337, 65535}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const std::vector<model::Averages> want = windowprogram(seed, experiments, model::runexperiment);
    ASSERT_EQ(want.size(), static_cast<std::size_t>(experiments));
    const std::vector<model::Averages> recorded = windowprogram(seed, experiments, control::runrecordedexperiment);
    ASSERT_EQ(recorded.size(), want.size());
    // Compares the whole structure byte by byte, so that keeping a record may not alter an average
    // even in its last bit.
    for (int k = 0; k < experiments; ++k)
      EXPECT_EQ(0, std::memcmp(&recorded[k], &want[k], sizeof want[k])) << "experiment " << k + 1;
    // No --runs is given: the program's default has to be the window's 100, which the size check
    // below confirms.
    const Ended e = runbatch({"--seed", std::to_string(seed), "--experiments", std::to_string(experiments),
                              "--format", "csv", "--per-run"});
    ASSERT_EQ(e.status, 0) << e.err;
    const auto seeds = csvexperiments(e.out);
    ASSERT_EQ(seeds.size(), 1u);
    const std::vector<CsvExperiment>& got = seeds.at(seed);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(experiments));
    for (int k = 0; k < experiments; ++k) {
      // Reads the averages as an array of seven floats starting at avgload1, so the members must
      // lie in the order of the CSV's columns: the four queues, assembled, finished by 3, finished
      // by 4.
      const float* w = &want[k].avgload1;
      const CsvExperiment& x = got[static_cast<std::size_t>(k)];
      ASSERT_EQ(x.runs.size(), 100u);
      ASSERT_EQ(x.rows.size(), 5u);
      for (int i = 0; i < 7; ++i) {
        // With the window's figures the exact mean is the window's float, to the bit, and so
        // is the screen column.
        EXPECT_EQ(bitsof(readnumber<float>(x.rows.at("mean")[i])), bitsof(w[i])) << "experiment " << k + 1 << " average " << i;
        // Over 100 runs a mean has at most two decimals, so the double and the float are written
        // with the same text. Over 3 runs they part, as 4.333333333333333 and 4.3333335 do in the
        // Russian table above.
        EXPECT_EQ(x.rows.at("screen")[i], x.rows.at("mean")[i]);
        EXPECT_EQ(x.rows.at("shown")[i], onedecimal(w[i])) << "experiment " << k + 1;
        // Adds up the printed runs in whole numbers and divides once, which ties the run rows to
        // the average independently of the mean row.
        long sum = 0;
        for (const auto& run : x.runs) sum += run[1 + static_cast<std::size_t>(i)];
        EXPECT_EQ(static_cast<float>(sum / 100.0), w[i]) << "runs of experiment " << k + 1;
      }
    }
  }
}

// What the program prints for other figures, held against the model run here a minute at a
// time (the reference its jumps are held against): each average is the exact mean of the
// runs' counts, whatever the number of runs, and the screen column is the float the window
// would hold.
TEST(BatchNumbers, WhatIfAveragesAreTheMeansOfTheMinuteByMinuteRuns) {
  // The same figures twice, as command-line options and as the model's parameters. The two must
  // agree, or the program and the reference simulate different lines.
  struct Case {
    std::vector<std::string> figures;
    model::Parameters parameters;
  };
  // Mirrors the options of the last row below, figure by figure, with fractions in some of them
  // and 37 runs, a number that seldom divides a sum evenly.
  model::Parameters whatif;
  whatif.arrivalmean = 17.5f;
  whatif.arrivalhalf = 3;
  whatif.worktime1 = 55;
  whatif.worktime2 = 28;
  whatif.machine3mean = 61;
  whatif.machine3half = 1.5f;
  whatif.machine4mean = 58;
  whatif.machine4half = 6;
  whatif.minutes = 4000;
  whatif.runs = 37;
  // Members that are not set keep their defaults, which must equal what the program uses when an
  // option is left out.
  model::Parameters ten;
  ten.runs = 10;
  model::Parameters many;
  many.runs = 3000;
  many.minutes = 1000;
  const Case cases[] = {
      {{"--runs", "10"}, ten},
      {{"--runs", "3000", "--minutes", "1000"}, many},
      {{"--arrival", "17.5,3", "--machine1", "55", "--machine2", "28", "--machine3", "61,1.5", "--machine4", "58,6",
        "--minutes", "4000", "--runs", "37"},
       whatif},
  };
  constexpr std::uint16_t seed = 4321;
  constexpr int experiments = 2;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--seed", std::to_string(seed), "--experiments", std::to_string(experiments),
                                     "--format", "csv", "--per-run"};
    args.insert(args.end(), c.figures.begin(), c.figures.end());
    // Names the case by its first option's value: "10", "3000" or "17.5,3".
    SCOPED_TRACE(c.figures[1]);
    const Ended e = runbatch(args);
    ASSERT_EQ(e.status, 0) << e.err;
    const std::vector<CsvExperiment> got = csvexperiments(e.out).at(seed);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(experiments));
    // Seeded once for each case and not for each experiment: the second experiment goes on in the
    // random sequence where the first stopped, as the program's second experiment must.
    model::srand(seed);
    // One record for each run, reused by both experiments; the second overwrites the first, so
    // each is checked before the next is run.
    std::vector<model::RunRecord> records(static_cast<std::size_t>(c.parameters.runs));
    for (int k = 0; k < experiments; ++k) {
      // Fills records and also sets model::averages, which the window pointer below reads for this
      // experiment.
      model::runexperimentminutebyminute(c.parameters, model::meanof4, records);
      const CsvExperiment& x = got[static_cast<std::size_t>(k)];
      ASSERT_EQ(x.runs.size(), records.size());
      const float* window = &model::averages.avgload1;
      for (std::size_t i = 0; i < 7; ++i) {
        // Two sums of the same counts: a whole-number one for the exact mean, and a float one that
        // repeats how the window's average is accumulated.
        std::int64_t sum = 0;
        float floatsum = 0;
        for (std::size_t r = 0; r < records.size(); ++r) {
          EXPECT_EQ(x.runs[r][0], records[r].interarrival);
          EXPECT_EQ(x.runs[r][1 + i], records[r].counts[i]) << "run " << r + 1;
          sum += records[r].counts[i];
          floatsum += records[r].counts[i];
        }
        const double mean = static_cast<double>(sum) / static_cast<double>(c.parameters.runs);
        // Equality without a tolerance: the printed text must read back as the very double that
        // the division gives.
        EXPECT_EQ(readnumber<double>(x.rows.at("mean")[i]), mean) << "experiment " << k + 1 << ", count " << i;
        EXPECT_EQ(bitsof(readnumber<float>(x.rows.at("screen")[i])), bitsof(window[i]));
        // Shows that the model's average is the float sum divided as a float, which is why the
        // screen column is compared with it and not with the exact mean.
        EXPECT_EQ(window[i], floatsum / static_cast<float>(c.parameters.runs));
        EXPECT_EQ(x.rows.at("shown")[i], onedecimal(window[i]));
      }
    }
  }
}

// 32767 runs in which every count is the same: float sums drift (999 parts came out as
// 999.4874), the mean does not; the screen column keeps the window's own float.
TEST(BatchNumbers, TheMeanOfManyRunsIsExactWhereFloatSumsDrift) {
  // Every interval and work time is fixed (H is 0 wherever there is one), so all runs give the
  // same counts whatever is drawn. A float holds each whole number only up to 16777216, and 32767
  // * 999 is 32734233, so that column's sum starts rounding partway; 32767 * 500 is 16383500 and
  // stays exact.
  const Ended e = runbatch({"--seed", "1", "--runs", "32767", "--minutes", "3000", "--arrival", "1,0", "--machine1", "1",
                            "--machine2", "1", "--machine3", "1,0", "--machine4", "1,0", "--format", "csv"});
  ASSERT_EQ(e.status, 0) << e.err;
  const auto records = csvrecords(e.out);
  // The header and five figures; without --per-run there are no run rows between them.
  ASSERT_EQ(records.size(), 6u) << e.out;
  EXPECT_EQ(records[1], split("1,1,mean,,0,1,0,0,499,500,999", ','));
  // Field 10 is the last column, finished by 4, the one whose float sum passes the limit. The
  // exact mean above says 999, and shown rounds the float to 999.5.
  EXPECT_EQ(records[2][10], "999.4874");
  EXPECT_EQ(records[3][10], "999.5");
  // Runs that are all alike do not spread, so each deviation must be exactly 0 and not a small
  // remainder of rounding.
  EXPECT_EQ(records[4], split("1,1,deviation,,0,0,0,0,0,0,0", ','));
}

// Every JSON document parses, with several runs, seeds and experiments and a summary, and
// carries the numbers of the CSV for the same command.
TEST(BatchDocuments, JsonParsesAndHoldsTheCsvsNumbers) {
  // Three seeds, 3, 5 and 6, with two experiments each, make the six experiments expected below.
  const std::vector<std::string> common = {"--seeds", "3,5-6", "--experiments", "2", "--runs", "4", "--per-run"};
  // Runs the same command in either format, so that the two documents describe the same runs.
  auto with = [&](const char* format) {
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--format", format});
    const Ended e = runbatch(args);
    EXPECT_EQ(e.status, 0) << e.err;
    return e.out;
  };
  const nlohmann::json j = parsed(with("json"));
  const auto csv = csvexperiments(with("csv"));
  EXPECT_EQ(j["complete"], true);
  EXPECT_EQ(j["parameters"]["runs"], 4);
  ASSERT_EQ(j["experiments"].size(), 6u);
  // The JSON keeps its experiments in one flat list, ordered by seed and then by experiment, so i
  // goes on counting across both loops: seed 5, experiment 2 is element 3.
  std::size_t i = 0;
  for (int seed : {3, 5, 6}) {
    for (std::size_t k = 0; k < 2; ++k, ++i) {
      const nlohmann::json& x = j["experiments"][i];
      const CsvExperiment& c = csv.at(seed)[k];
      EXPECT_EQ(x["seed"], seed);
      EXPECT_EQ(x["experiment"], k + 1);
      ASSERT_EQ(x["runs"].size(), 4u);
      // Runs are numbered from 1 in the document, while both containers are indexed from 0.
      for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(x["runs"][r]["run"], r + 1);
        EXPECT_EQ(x["runs"][r]["interarrival"], c.runs[r][0]);
        for (std::size_t n = 0; n < 7; ++n) EXPECT_EQ(x["runs"][r]["counts"][n], c.runs[r][1 + n]);
      }
      for (std::size_t n = 0; n < 7; ++n) {
        // Both texts are read back as numbers, so the formats may write a value differently but
        // not mean a different one. The screen row is read as a float, and shown is compared as
        // text because its single decimal is part of what it says.
        EXPECT_EQ(x["averages"][n].get<double>(), readnumber<double>(c.rows.at("mean")[n]));
        EXPECT_EQ(x["screen"][n].get<float>(), readnumber<float>(c.rows.at("screen")[n]));
        EXPECT_EQ(x["shown"][n], c.rows.at("shown")[n]);
        EXPECT_EQ(x["deviation"][n].get<double>(), readnumber<double>(c.rows.at("deviation")[n]));
        EXPECT_EQ(x["halfwidth"][n].get<double>(), readnumber<double>(c.rows.at("halfwidth(0.95)")[n]));
      }
    }
  }
  // The summary covers all six experiments together, not one seed at a time.
  EXPECT_EQ(j["summary"]["experiments"], 6);
  for (const char* row : {"mean", "deviation", "least", "quartile 1", "median", "quartile 3", "greatest"})
    EXPECT_EQ(j["summary"][row].size(), 7u) << row;
}

// The summary's rows from the experiments' means, each row its own figure: least, the
// quartiles interpolated between the nearest ranks, greatest; a figure that cannot be had is
// an empty field, never "nan".
TEST(BatchDocuments, TheSummaryRowsAreThoseOfTheExperimentsMeans) {
  // Five seeds with one experiment each give five means, a size at which the quartiles need no
  // interpolation.
  const Ended e = runbatch({"--seeds", "20-24", "--runs", "10", "--format", "csv"});
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.out.find("nan"), std::string::npos);
  const auto seeds = csvexperiments(e.out);
  ASSERT_EQ(seeds.size(), 5u);
  std::map<std::string, std::vector<std::string>> summary;
  // The summary's rows have "all" in place of a seed; csvexperiments leaves them out, so they are
  // gathered here by name.
  for (const auto& record : csvrecords(e.out))
    if (record[0] == "all") summary[record[2]] = std::vector<std::string>(record.begin() + 4, record.end());
  ASSERT_EQ(summary.size(), 7u);
  for (std::size_t n = 0; n < 7; ++n) {
    std::vector<double> means;
    for (const auto& [seed, experiments] : seeds) means.push_back(readnumber<double>(experiments[0].rows.at("mean")[n]));
    // Sorted so that the order figures can be read off by index.
    std::sort(means.begin(), means.end());
    // Five values: the quartiles fall on the second, third and fourth.
    EXPECT_EQ(readnumber<double>(summary["least"][n]), means[0]) << n;
    // With five sorted values the first quartile lies at 0.25 * 4 = 1, the median at 2 and the
    // third quartile at 3, all whole indexes counted from 0.
    EXPECT_EQ(readnumber<double>(summary["quartile 1"][n]), means[1]) << n;
    EXPECT_EQ(readnumber<double>(summary["median"][n]), means[2]) << n;
    EXPECT_EQ(readnumber<double>(summary["quartile 3"][n]), means[3]) << n;
    EXPECT_EQ(readnumber<double>(summary["greatest"][n]), means[4]) << n;
    double sum = 0;
    for (double m : means) sum += m;
    // Only the mean has a tolerance: the sum here runs in sorted order, and another order of
    // adding may round its last bits differently.
    EXPECT_NEAR(readnumber<double>(summary["mean"][n]), sum / 5, 1e-12) << n;
  }

  // One seed has no deviation over seeds: an empty field, and null in JSON.
  const Ended one = runbatch({"--seeds", "7", "--runs", "10", "--format", "csv"});
  ASSERT_EQ(one.status, 0) << one.err;
  // The row must keep its full 11 fields with the seven values empty, so a reader that counts
  // columns still lines up.
  EXPECT_NE(one.out.find("\r\nall,,deviation,,,,,,,,\r\n"), std::string::npos) << one.out;
  EXPECT_EQ(one.out.find("nan"), std::string::npos);
  const Ended json = runbatch({"--seeds", "7", "--runs", "10", "--format", "json"});
  // One element stands for the row: a missing figure is null in the JSON, not a text or a 0.
  EXPECT_TRUE(parsed(json.out)["summary"]["deviation"][3].is_null());
}

TEST(BatchDocuments, TheTablesRunsAreNumberedFromOne) {
  const Ended e = runbatch({"--seed", "5", "--runs", "3", "--minutes", "600", "--per-run"});
  ASSERT_EQ(e.status, 0) << e.err;
  const auto lines = split(e.out, '\n');
  std::vector<std::string> numbers;
  // Turns true at the heading of the runs' table, the line that contains "interarrival"; the lines
  // before it are not looked at.
  bool runs = false;
  for (const std::string& line : lines) {
    if (line.find("interarrival") != std::string::npos) {
      runs = true;
      continue;
    }
    // Numbers are indented, so the leading spaces are skipped before the first word is taken.
    // Every non-empty line after the heading counts, which means the runs' table has to be the
    // last thing printed.
    if (runs && !line.empty()) numbers.push_back(split(line.substr(line.find_first_not_of(' ')), ' ')[0]);
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"})) << e.out;
}

// The record the window program hands a display that keeps a table after each experiment:
// the same numbers, shown as the batch program shows them, and the same CSV as it prints for
// that seed.
TEST(ExperimentRecord, AfterEachExperimentIsWhatTheBatchProgramPrintsForTheSeed) {
  // Runs the window program and the batch program with the same seed and number of experiments and
  // compares the last record with the printed output. One experiment checks the record that brings
  // the CSV header, three a record that must not.
  for (std::uint16_t seed : {4, 12345}) {
    for (int experiments : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << experiments << " experiments");
      // Called for its side effect on page.lastrecord; the averages are not needed. The default
      // experiment is the recorded one.
      windowprogram(seed, experiments);
      const nlohmann::json record = parsed(page.lastrecord);
      const std::vector<std::string> common = {"--seed", std::to_string(seed), "--experiments",
                                               std::to_string(experiments)};
      std::vector<std::string> csvargs = common;
      csvargs.insert(csvargs.end(), {"--format", "csv", "--per-run"});
      const Ended e = runbatch(csvargs);
      ASSERT_EQ(e.status, 0);
      // The last experiment's shown row, and the CSV's lines it adds (the header before the
      // first experiment's).
      std::string added;
      nlohmann::json shownrow = nlohmann::json::array();
      for (const std::string& line : split(e.out, '\n')) {
        // CSV lines end in a carriage return and a line feed. Splitting at the line feed leaves
        // the carriage return, which is cut off here before the fields are separated; added keeps
        // the line whole, so its endings match the record's.
        const auto row = split(line.substr(0, line.size() ? line.size() - 1 : 0), ',');
        // The header belongs to the first experiment's record alone, so a page that appends each
        // record gets it once.
        if (!line.empty() && row[0] == "seed" && experiments == 1) added += line + "\n";
        // Only rows of the last experiment go on: lastrecord is what that experiment handed over,
        // not the earlier ones.
        if (row.size() != 11 || row[1] != std::to_string(experiments)) continue;
        added += line + "\n";
        if (row[2] == "shown")
          for (int i = 4; i < 11; ++i) shownrow.push_back(row[i]);
      }
      // The half-widths as the batch program's table shows them: the last column of the
      // experiment's seven rows.
      const Ended table = runbatch(common);
      ASSERT_EQ(table.status, 0);
      const std::vector<std::string> lines = split(table.out, '\n');
      nlohmann::json halfwidths = nlohmann::json::array();
      for (std::size_t i = 0; i < lines.size(); ++i) {
        // Finds the title line of the last experiment. The column headings follow it, so the seven
        // counts are lines i + 2 to i + 8.
        if (lines[i] != "seed " + std::to_string(seed) + ", experiment " + std::to_string(experiments))
          continue;
        // The half-width is the last column, so it is what follows the last space. The second
        // bound keeps a short output from being read past its end; the comparison below then fails
        // on the missing entries.
        for (std::size_t k = i + 2; k < i + 9 && k < lines.size(); ++k)
          halfwidths.push_back(lines[k].substr(lines[k].find_last_of(' ') + 1));
      }
      EXPECT_EQ(record["experiment"], experiments);
      EXPECT_EQ(record["shown"], shownrow);
      EXPECT_EQ(record["halfwidths"], halfwidths);
      // Compared as one text, so the order of the rows, every field and the line endings must all
      // agree.
      EXPECT_EQ(record["csvrows"], added);
    }
  }
}

}  // namespace
