// The text of the results: exact and screen-rounded numbers, and the CSV, JSON and table
// documents for small fixtures whose figures are known by hand.
#include "report/format.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <new>
#include <string>
#include <vector>

#include "messages/messages.h"

namespace {

using model::RunRecord;

// A text that ends with the separator yields an empty last piece, and an empty text yields one
// empty piece; the line counts below include that piece. The separator must not be empty, or the
// search would find it at the same place for ever.
std::vector<std::string> split(const std::string& text, const std::string& by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // The next search starts past the separator just found, so two in a row give an empty piece
  // between them: "7,,2" splits by "," into "7", "" and "2".
  for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size())
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// Reads a field that must be a number from end to end: strtod stops at the first character it
// cannot use, so anything left over fails the test. An empty text stops at its end too, hence the
// check of its own. EXPECT and not ASSERT, as ASSERT cannot stand in a function that returns a
// value.
double number(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  EXPECT_TRUE(!text.empty() && *end == '\0') << "'" << text << "'";
  return value;
}

TEST(Format, ExactNumbersAreTheShortestThatReadBackToTheSameBits) {
  const std::pair<float, const char*> known[] = {
      {4.01f, "4.01"}, {0.1f, "0.1"}, {90.0f, "90"}, {0.0f, "0"}, {-0.0f, "-0"},
      {120.5f, "120.5"}, {1e-45f, "1e-45"}, {3.4028235e38f, "3.4028235e+38"},
      {static_cast<float>(362 / 3.0), "120.666664"}};
  for (const auto& [value, text] : known) EXPECT_EQ(report::exact(value), text);

  std::mt19937 g(4);
  for (int i = 0; i < 100000; ++i) {
    // Any 32 bits may come up, so the floats are spread over all exponents and both signs, not
    // over an even range of values.
    const std::uint32_t bits = g();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // Only a NaN differs from itself. It is skipped, as its text does not carry all its bits and
    // the comparison below is by bits.
    if (f != f) continue;
    const std::string text = report::exact(f);
    const float back = std::strtof(text.c_str(), nullptr);
    // Compared by bytes because == takes -0 and 0 as equal, and the lost sign would go unseen.
    ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << text;
  }
}

TEST(Format, ScreenNumbersRoundAsTheResultsScreenDoes) {
  const std::pair<float, const char*> known[] = {
      {12.34f, "12.3"}, {2.96f, "3.0"}, {0.0f, "0.0"}, {90.0f, "90.0"},
      // Exact halves go to the even digit, as printf does; 0.35 is a little below its half.
      {0.25f, "0.2"}, {0.75f, "0.8"}, {2.25f, "2.2"}, {0.35f, "0.3"}};
  for (const auto& [value, text] : known) EXPECT_EQ(report::screen(value), text) << value;
}

// Four runs: load1 1,2,3,3 (2.25, deviation sqrt(2.75 / 3)); load2 all 3; load3 0,0,0,1
// (0.25, deviation 0.5); load4 all 90; assembled 60,61,59,60; done3 61,61,61,61;
// done4 120,122,118,122 (120.5, deviation sqrt(11 / 3)).
const RunRecord fourruns[] = {
    {19, {1, 3, 0, 90, 60, 61, 120}},
    {20, {2, 3, 0, 90, 61, 61, 122}},
    {21, {3, 3, 0, 90, 59, 61, 118}},
    {15, {3, 3, 1, 90, 60, 61, 122}},
};
// The averages are given by hand, not worked out from the runs. All are whole numbers or quarters
// and halves, which a float holds exactly, so the mean and screen rows read alike.
const model::Averages fouraverages = {2.25f, 3.0f, 0.25f, 90.0f, 60.0f, 61.0f, 120.5f};

// The JSON text as a parser reads it; a document that does not parse fails the test.
nlohmann::json parsed(const std::string& text) {
  // The last argument turns exceptions off: a bad text comes back as a discarded value, which the
  // next line reports together with the text itself.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << text;
  return j;
}

TEST(Format, CsvHasAHeaderRunRowsAndTheFiguresOfEachExperiment) {
  report::Settings settings;
  settings.format = report::Format::csv;
  settings.perrun = true;
  const report::Document doc(settings);
  // A document is its pieces joined in order: begin, the experiments, end. The flag of experiment
  // marks the first one, which in JSON has no comma before it.
  const std::string text =
      doc.begin("7") + doc.experiment({7, 2, fouraverages, fourruns}, true) + doc.end(nullptr, true);
  const auto lines = split(text, "\r\n");
  ASSERT_EQ(lines.size(), 11u) << text;  // header, 4 runs, 5 figures, the end after the last CR LF
  EXPECT_EQ(lines[0],
            "seed,experiment,row,interarrival,machine 1 queue,machine 2 queue,machine 3 queue,"
            "machine 4 queue,assembled,finished by 3,finished by 4");
  EXPECT_EQ(lines[1], "7,2,1,19,1,3,0,90,60,61,120");
  EXPECT_EQ(lines[4], "7,2,4,15,3,3,1,90,60,61,122");
  // The figures have no interarrival time, so that field stays empty, and the two commas keep the
  // seven values under their heads.
  EXPECT_EQ(lines[5], "7,2,mean,,2.25,3,0.25,90,60,61,120.5");
  EXPECT_EQ(lines[6], "7,2,screen,,2.25,3,0.25,90,60,61,120.5");
  // Rounded to one decimal with exact halves to the even digit: 2.25 gives 2.2 and 0.25 gives 0.2.
  EXPECT_EQ(lines[7], "7,2,shown,,2.2,3.0,0.2,90.0,60.0,61.0,120.5");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // no bare line feeds

  // The squares are divided by one less than the runs. For load1, with mean 2.25, they are 1.5625
  // + 0.0625 + 0.5625 + 0.5625 = 2.75, over 3; for assembled, with mean 60, they are 0 + 1 + 1 + 0
  // = 2, over 3.
  const double deviations[] = {std::sqrt(2.75 / 3), 0, 0.5, 0, std::sqrt(2.0 / 3), 0, std::sqrt(11.0 / 3)};
  const auto deviation = split(lines[8], ",");
  const auto halfwidth = split(lines[9], ",");
  ASSERT_EQ(deviation.size(), 11u);
  ASSERT_EQ(halfwidth.size(), 11u);
  EXPECT_EQ(lines[8].substr(0, 15), "7,2,deviation,,");
  EXPECT_EQ(lines[9].substr(0, 21), "7,2,halfwidth(0.95),,");
  for (int k = 0; k < 7; ++k) {
    // The first four fields are seed, experiment, row and interarrival, so the counts start at 4.
    // Ten significant digits of a value below 10 leave an error of at most 5e-10, within the 1e-9
    // allowed.
    EXPECT_NEAR(number(deviation[4 + k]), deviations[k], 1e-9) << k;
    // t(0.975, 3) = 3.18244630528371; over sqrt(4).
    EXPECT_NEAR(number(halfwidth[4 + k]), 3.18244630528371 * deviations[k] / 2, 1e-9) << k;
  }
  // Ten significant digits, no more: sqrt(2.75 / 3) = 0.95742710775633810998...,
  // t(0.975, 3) * sqrt(11 / 3) / 2 = 3.04696036165762520...
  EXPECT_EQ(deviation[4], "0.9574271078");
  EXPECT_EQ(halfwidth[10], "3.046960362");

  // Without per-run rows, only the five figures.
  settings.perrun = false;
  // Without begin there is no header: five rows and the empty piece after the last CR LF make six.
  const std::string brief = report::Document(settings).experiment({7, 2, fouraverages, fourruns}, true);
  EXPECT_EQ(split(brief, "\r\n").size(), 6u);
  EXPECT_EQ(brief.substr(0, 9), "7,2,mean,");
}

// The mean comes from the runs' whole counts; the screen's float, computed as the window does
// (here a value that drifted), is kept beside it to the bit, and shown as the screen rounds it.
TEST(Format, TheMeanIsThatOfTheRunsAndTheScreensFloatIsKeptBesideIt) {
  // Both runs are the same, so the mean of finished by 4 is exactly 999, while the float given for
  // the screen is 999.4874. A figure taken from the wrong one of the two shows at once.
  const RunRecord runs[] = {{2, {0, 1, 0, 0, 499, 500, 999}}, {2, {0, 1, 0, 0, 499, 500, 999}}};
  const model::Averages window = {0, 1, 0, 0, 499, 500, 999.4874f};
  report::Settings settings;
  settings.parameters.runs = 2;
  for (report::Format format : {report::Format::csv, report::Format::json, report::Format::table}) {
    settings.format = format;
    const std::string text = report::Document(settings).experiment({1, 1, window, runs}, true);
    if (format == report::Format::csv) {
      EXPECT_NE(text.find("1,1,mean,,0,1,0,0,499,500,999\r\n"), std::string::npos) << text;
      EXPECT_NE(text.find("1,1,screen,,0,1,0,0,499,500,999.4874\r\n"), std::string::npos) << text;
      EXPECT_NE(text.find("1,1,shown,,0.0,1.0,0.0,0.0,499.0,500.0,999.5\r\n"), std::string::npos) << text;
    } else if (format == report::Format::json) {
      // As the first experiment, the piece opens with a line feed and no comma. Dropping that and
      // adding brackets makes it a JSON text by itself.
      const nlohmann::json j = parsed("[" + text.substr(1) + "]")[0];
      EXPECT_EQ(j["averages"][6].get<double>(), 999.0);
      EXPECT_EQ(j["screen"][6].get<float>(), 999.4874f);
      EXPECT_EQ(j["shown"][6], "999.5");
    } else {
      const auto lines = split(text, "\n");
      ASSERT_GE(lines.size(), 10u);
      EXPECT_EQ(lines[9].substr(0, 35), "finished by 4    999      999.4874 ") << text;
    }
  }
}

TEST(Format, JsonIsOneDocumentWithNullWhereThereIsNoSpread) {
  report::Settings settings;
  settings.format = report::Format::json;
  settings.perrun = true;
  settings.version = "1.0";
  // With one run the deviation would divide by 1 - 1 = 0. JSON has no NaN, so both spreads are
  // null.
  settings.parameters.runs = 1;
  const report::Document doc(settings);
  const RunRecord one[] = {{22, {4, 8, 1, 93, 61, 62, 123}}};
  const model::Averages a = {4, 8, 1, 93, 61, 62, 123};
  // Starts after the seed, so the same text serves for both experiments, which differ in nothing
  // else.
  const std::string experiment =
      "\"experiment\":1,\"averages\":[4,8,1,93,61,62,123],\"screen\":[4,8,1,93,61,62,123],"
      "\"shown\":[\"4.0\",\"8.0\",\"1.0\",\"93.0\",\"61.0\",\"62.0\",\"123.0\"],"
      "\"deviation\":[null,null,null,null,null,null,null],"
      "\"halfwidth\":[null,null,null,null,null,null,null],"
      "\"runs\":[{\"run\":1,\"interarrival\":22,\"counts\":[4,8,1,93,61,62,123]}]}";
  // Apart from the runs, the parameters here are the defaults: a change to a default of the model
  // changes this text as well.
  const std::string head =
      "{\"program\":\"linesim-batch\",\"version\":\"1.0\",\"seeds\":\"0-1\","
      "\"parameters\":{\"arrival\":[20,5],\"machine1\":60,\"machine2\":30,"
      "\"machine3\":[60,2],\"machine4\":[60,8],\"minutes\":6000,\"runs\":1},"
      "\"confidence\":0.95,\"names\":[\"machine 1 queue\",\"machine 2 queue\","
      "\"machine 3 queue\",\"machine 4 queue\",\"assembled\",\"finished by 3\","
      "\"finished by 4\"],\"experiments\":[";
  for (bool complete : {true, false}) {
    // Each piece brings what goes before it: a line feed for the first experiment, a comma and a
    // line feed for the next. The closing bracket comes from end, so an interrupted document still
    // parses.
    const std::string text = doc.begin("0-1") + doc.experiment({0, 1, a, one}, true) +
                             doc.experiment({1, 1, a, one}, false) + doc.end(nullptr, complete);
    EXPECT_EQ(text, head + "\n{\"seed\":0," + experiment + ",\n{\"seed\":1," + experiment + "\n],\"complete\":" +
                        (complete ? "true" : "false") + "}\n");
    const nlohmann::json j = parsed(text);
    EXPECT_EQ(j["complete"], complete);
    EXPECT_EQ(j["experiments"].size(), 2u);
    EXPECT_EQ(j["experiments"][1]["runs"][0]["run"], 1);
  }
  // No experiment at all: still one document.
  EXPECT_EQ(parsed(doc.begin("3") + doc.end(nullptr, false))["experiments"].size(), 0u);
}

TEST(Format, SummaryGivesMeanDeviationAndQuartilesOfEachAverage) {
  // Four experiments of four runs each: load1's means 1, 2, 3, 4, done4's reversed, the others
  // alike.
  report::Summary summary(4, 4);
  // What is added are sums over an experiment's four runs, in whole numbers: 4 i over 4 runs is a
  // mean of i, 20 is a mean of 5, and 4 (10 - i) gives 9, 8, 7, 6.
  for (std::int64_t i = 1; i <= 4; ++i) summary.add({4 * i, 20, 20, 20, 20, 20, 4 * (10 - i)});
  const report::Summary::Figures f = summary.figures();
  EXPECT_EQ(f.mean[0], 2.5);
  // The means 1, 2, 3, 4 lie about 2.5: 2.25 + 0.25 + 0.25 + 2.25 = 5, over 4 - 1.
  EXPECT_NEAR(f.deviation[0], std::sqrt(5.0 / 3), 1e-15);
  EXPECT_EQ(f.least[0], 1.0);
  // A quartile lies between neighbours in the sorted means: a quarter of the way over 3 steps is
  // 0.75, so 1 + 0.75 = 1.75. The upper one is at 2.25, a quarter of the way from 3 to 4.
  EXPECT_EQ(f.lower[0], 1.75);
  EXPECT_EQ(f.median[0], 2.5);
  EXPECT_EQ(f.upper[0], 3.25);
  EXPECT_EQ(f.greatest[0], 4.0);
  EXPECT_EQ(f.deviation[1], 0.0);
  EXPECT_EQ(f.least[6], 6.0);  // sorted before the ranks are taken
  // Sorted, the means are 6, 7, 8, 9, and position 2.25 gives 8.25. In the order they were added
  // it would give 6.75.
  EXPECT_EQ(f.upper[6], 8.25);

  report::Settings settings;
  settings.format = report::Format::csv;
  const std::string text = report::Document(settings).end(&summary, true);
  const auto lines = split(text, "\r\n");
  // The seven rows of the summary and the empty piece after the last CR LF.
  ASSERT_EQ(lines.size(), 8u) << text;
  EXPECT_EQ(lines[0], "all,,mean,,2.5,5,5,5,5,5,7.5");
  EXPECT_EQ(lines[1], "all,,deviation,,1.290994449,0,0,0,0,0,1.290994449");
  EXPECT_EQ(lines[2], "all,,least,,1,5,5,5,5,5,6");
  EXPECT_EQ(lines[3], "all,,quartile 1,,1.75,5,5,5,5,5,6.75");
  EXPECT_EQ(lines[4], "all,,median,,2.5,5,5,5,5,5,7.5");
  EXPECT_EQ(lines[5], "all,,quartile 3,,3.25,5,5,5,5,5,8.25");
  EXPECT_EQ(lines[6], "all,,greatest,,4,5,5,5,5,5,9");

  // Means of a hundred runs print as the experiments' rows do: 2.24, not the float's
  // 2.240000009536743; their quartiles are exact quarters of hundredths.
  report::Summary hundreds(100, 4);
  // The means are 3, 2.24, 2.26 and 2.25. Sorted, position 0.75 gives 2.24 + 0.75 * 0.01 = 2.2475,
  // and position 2.25 gives 2.26 + 0.25 * 0.74 = 2.445. The mean is 975 / 400 = 2.4375.
  for (std::int64_t sum : {300, 224, 226, 225}) hundreds.add({sum, 0, 0, 0, 0, 0, 0});
  // And the mean of the means rounded once: 367 / 500 is 0.734, not 0.7340000000000001.
  report::Summary five(100, 5);
  // The sums add up to 367 over 5 * 100 runs. Dividing once at the end gives 0.734, where adding
  // up five rounded means can leave an error in the last digit.
  for (std::int64_t sum : {68, 69, 73, 77, 80}) five.add({0, 0, sum, 0, 0, 0, 0});
  EXPECT_NE(report::Document(settings).end(&five, true).find("all,,mean,,0,0,0.734,0,"), std::string::npos)
      << report::Document(settings).end(&five, true);
  // The line feed in front lets the first row be searched for like the others, by the line feed
  // before it. The comma that ends each wanted row keeps 2.24 from matching a longer number.
  const std::string hundredtext = "\n" + report::Document(settings).end(&hundreds, true);
  for (const char* row : {"all,,mean,,2.4375,", "all,,least,,2.24,", "all,,quartile 1,,2.2475,",
                          "all,,median,,2.255,", "all,,quartile 3,,2.445,", "all,,greatest,,3,"})
    EXPECT_NE(hundredtext.find(std::string("\n") + row), std::string::npos) << row << "\n" << hundredtext;

  settings.format = report::Format::json;
  const nlohmann::json j = parsed(report::Document(settings).begin("1-4") + report::Document(settings).end(&summary, true));
  EXPECT_EQ(j["summary"]["experiments"], 4);
  EXPECT_EQ(j["summary"]["quartile 3"][0], 3.25);
  EXPECT_EQ(j["summary"]["median"][6], 7.5);
  EXPECT_EQ(j["complete"], true);

  // One experiment has no spread: an empty CSV field and null, never "nan".
  report::Summary one(4, 1);
  one.add({4, 4, 4, 4, 4, 4, 4});
  settings.format = report::Format::csv;
  // Eight commas follow the name: one for the empty interarrival field and one before each of the
  // seven empty values.
  EXPECT_EQ(split(report::Document(settings).end(&one, true), "\r\n")[1], "all,,deviation,,,,,,,,");
  settings.format = report::Format::json;
  EXPECT_TRUE(parsed(report::Document(settings).begin("1") + report::Document(settings).end(&one, true))["summary"]["deviation"][0].is_null());
}

TEST(Format, ASummaryTooLargeForMemoryFailsBeforeItIsUsed) {
  // The constructor is told the number of experiments and must claim their room at once, so that a
  // run too large fails at its start and not after hours of work. The shift is done in 64 bits, as
  // 1 << 40 does not fit an int.
  EXPECT_THROW(report::Summary(100, std::uint64_t{1} << 40), std::bad_alloc);
  EXPECT_NO_THROW(report::Summary(100, 1000));
}

TEST(Format, TableAlignsTheFiguresUnderTheirHeads) {
  report::Settings settings;
  const std::string text = report::Document(settings).experiment({3, 1, fouraverages, fourruns}, true);
  const auto lines = split(text, "\n");
  ASSERT_GE(lines.size(), 10u) << text;
  EXPECT_EQ(lines[1], "seed 3, experiment 1");
  EXPECT_EQ(lines[2], "                 average  screen  shown    deviation  half-width");
  // The first three columns start under their heads, so their places are found by where the heads
  // begin. The half-width is aligned at the right, so its place is where its head ends, which is
  // also where each row must end.
  const std::size_t average = lines[2].find("average"), screen = lines[2].find("screen");
  const std::size_t shown = lines[2].find("shown");
  const std::size_t halfwidth = lines[2].find("half-width") + std::strlen("half-width");
  for (int k = 0; k < 7; ++k) {
    const std::string& row = lines[3 + k];
    EXPECT_EQ(row.substr(0, std::strlen(report::countnames[k])), report::countnames[k]);
    // Takes the text from the head's first letter up to the next space: a value shifted to either
    // side comes out empty or cut.
    EXPECT_EQ(row.substr(average, row.find(' ', average) - average),
              report::exact(report::valuesof(fouraverages)[k]));
    EXPECT_EQ(row.substr(screen, row.find(' ', screen) - screen),
              report::exact(report::valuesof(fouraverages)[k]));
    EXPECT_EQ(row.substr(shown, row.find(' ', shown) - shown),
              report::screen(report::valuesof(fouraverages)[k]));
    EXPECT_EQ(row.size(), halfwidth) << "row " << k << " ends under its head";
  }
  // The last 23 characters are the two right-aligned columns, 11 wide and 12 wide.
  EXPECT_EQ(lines[3].substr(lines[3].size() - 23), "      0.957       1.523");
  EXPECT_EQ(lines[4].substr(lines[4].size() - 23), "      0.000       0.000");  // machine 2: no spread

  // Means with many digits (three runs) widen their column; the rows still end together.
  const RunRecord three[] = {{20, {1, 1, 0, 0, 0, 0, 0}}, {20, {2, 1, 0, 0, 0, 0, 0}}, {20, {2, 1, 0, 0, 0, 0, 0}}};
  // The mean (1 + 2 + 2) / 3 prints as 1.6666666666666667, 18 characters under a head of 7, so the
  // heads line must widen with it.
  const std::string thirds = report::Document(settings).experiment({3, 1, {}, three}, true);
  const auto thirdlines = split(thirds, "\n");
  EXPECT_NE(thirdlines[3].find("1.6666666666666667"), std::string::npos) << thirds;
  for (int k = 1; k < 7; ++k) EXPECT_EQ(thirdlines[3 + k].size(), thirdlines[2].size()) << thirds;
}

TEST(Format, TheTableNeverShowsASpreadThatIsNotZeroAsZero) {
  // One run of 32767 differs by one: a deviation of 0.0055, a half-width of 6.0e-05; "0.000"
  // is left for none at all.
  std::vector<RunRecord> runs(32767, RunRecord{20, {0, 0, 0, 0, 0, 0, 0}});
  // One count of 1 among 32767 gives a deviation of about sqrt(1 / 32767) = 0.0055. Its half-width
  // is about 1.96 * 0.0055 / 181 = 0.00006, which three decimals would turn into 0.000, so three
  // significant digits are shown.
  runs[5].counts[0] = 1;
  report::Settings settings;
  settings.parameters.runs = 32767;
  const std::string text = report::Document(settings).experiment({3, 1, {}, runs}, true);
  const auto lines = split(text, "\n");
  EXPECT_EQ(lines[3].substr(lines[3].size() - 23), "      0.006   0.0000598") << text;
  EXPECT_EQ(lines[4].substr(lines[4].size() - 23), "      0.000       0.000") << text;
  // The summary's deviation by the same rule: sqrt(1 / 2) / 32767.
  report::Summary summary(32767, 2);
  summary.add({0, 0, 0, 0, 0, 0, 0});
  summary.add({1, 0, 0, 0, 0, 0, 0});
  const auto summarylines = split(report::Document(settings).end(&summary, true), "\n");
  ASSERT_GE(summarylines.size(), 5u);
  // The spaces on both sides make the search match a whole field: without them 0.000 would also be
  // found inside 0.0000216.
  EXPECT_NE(summarylines[3].find(" 0.0000216 "), std::string::npos) << summarylines[3];
  EXPECT_NE(summarylines[4].find(" 0.000 "), std::string::npos) << summarylines[4];
}

TEST(Format, TheTableOfAnInterruptedRunSaysSoAtItsEnd) {
  report::Settings settings;
  const report::Document doc(settings);
  EXPECT_EQ(doc.end(nullptr, true), "");
  EXPECT_EQ(doc.end(nullptr, false), "\ninterrupted: the experiments above are whole, the rest did not run\n");
  settings.format = report::Format::csv;
  // Only the table says in words that a run was interrupted. The JSON has its "complete" field,
  // and the CSV adds nothing, so its rows stay plain data.
  EXPECT_EQ(report::Document(settings).end(nullptr, false), "");  // no "all" rows
}

TEST(Format, RecordsForThePageHoldTheRowsEachExperimentAddsToTheCsvInOneJsonString) {
  report::Settings settings;
  settings.format = report::Format::csv;
  settings.perrun = true;
  const report::Document doc(settings);
  // The CSV as JSON escapes it: quotes none, CR LF as \r\n.
  auto escaped = [](std::string csv) {
    std::string out;
    for (char c : csv) out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return out;
  };
  // Given the seed, 9, the records number the experiments themselves: the first add is experiment
  // 1, the second 2.
  report::ExperimentRecords records(9);
  const model::Averages second = {1, 2, 3, 4, 5, 6, 7.5f};
  // Kept as a copy, so that this text stays as it is whatever the second add does with the string
  // it returns.
  const std::string first = records.add(fouraverages, fourruns);
  const std::string& then = records.add(second, fourruns);
  // The heads: the names the screen reader text gives the counts, in the user's language.
  messages::setlanguage(messages::Language::ru);
  EXPECT_EQ(report::ExperimentRecords::heads(),
            "{\"names\":[\"станок 1, в очереди\",\"станок 2, в очереди\",\"станок 3, в очереди\","
            "\"станок 4, в очереди\",\"собрано изделий\",\"обработано станком 3\","
            "\"обработано станком 4\"]}");
  // The language is a setting of the whole program, not of the records: it is set back so that
  // what follows does not read Russian names.
  messages::setlanguage(messages::Language::en);
  EXPECT_EQ(report::ExperimentRecords::heads(),
            "{\"names\":[\"machine 1 queue\",\"machine 2 queue\",\"machine 3 queue\","
            "\"machine 4 queue\",\"assembled\",\"finished by 3\",\"finished by 4\"]}");
  // The averages as the screen shows them; the half-widths t(0.975, 3) s / 2 (s: sqrt(2.75 / 3),
  // 0, 0.5, 0, sqrt(2 / 3), 0, sqrt(11 / 3)) as the batch table does.
  const std::string halfwidths =
      "\"halfwidths\":[\"1.523\",\"0.000\",\"0.796\",\"0.000\",\"1.299\",\"0.000\",\"3.047\"]";
  // The first record's rows begin with the CSV header, the second's do not, so the rows of all
  // records joined in order make one CSV document.
  EXPECT_EQ(first, "{\"experiment\":1,"
                   "\"shown\":[\"2.2\",\"3.0\",\"0.2\",\"90.0\",\"60.0\",\"61.0\",\"120.5\"]," +
                       halfwidths + ",\"csvrows\":\"" +
                       escaped(doc.begin("9") + doc.experiment({9, 1, fouraverages, fourruns}, true)) + "\"}");
  // The averages differ from the first record's, but the half-widths do not: they come from the
  // runs, which are the same four.
  EXPECT_EQ(then, "{\"experiment\":2,\"shown\":[\"1.0\",\"2.0\",\"3.0\",\"4.0\",\"5.0\",\"6.0\",\"7.5\"]," +
                      halfwidths + ",\"csvrows\":\"" +
                      escaped(doc.experiment({9, 2, second, fourruns}, false)) + "\"}");
  EXPECT_EQ(parsed(then)["csvrows"], doc.experiment({9, 2, second, fourruns}, false));
  // Machines 2 and 4 and done3 have no spread.
  const report::RunFigures f = report::figuresof(fourruns, 0.95);
  EXPECT_EQ(f.halfwidth[1], 0.0);
  // These are the figures before they become text, so the tolerance can be far tighter than the
  // 1e-9 used for the CSV.
  EXPECT_NEAR(f.halfwidth[0], 3.18244630528371 * std::sqrt(2.75 / 3) / 2, 1e-13);
}

}  // namespace
