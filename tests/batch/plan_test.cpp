// linesim-batch's options beyond the seven counts: how they are read and refused, their
// documents the same bytes for any number of jobs, and the same bytes from the one call a
// front end on one thread makes.
#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "batch/options.h"
#include "batch/sweep.h"
#include "model/measures.h"
#include "model/random.h"
#include "report/document.h"
#include "report/measures.h"

namespace {

batch::Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "linesim-batch");
  return batch::parsecommandline(static_cast<int>(args.size()), args.data(), "1.0");
}

struct Ran {
  std::string out, warnings;
};

// Parses and runs the options in this process, with the document and the warnings gathered by
// separate callbacks. Refused options fail the test and give an empty Ran. stop is never set, so
// the ending must be finished.
Ran run(const std::vector<const char*>& args) {
  const batch::Parsed parsed = parse(args);
  EXPECT_TRUE(parsed.options) << parsed.error;
  if (!parsed.options) return {};
  const std::atomic<bool> stop = false;
  Ran ran;
  const batch::Ending e = batch::runbatch(
      *parsed.options, 1,
      [&](std::string_view text) {
        ran.out += text;
        return true;
      },
      stop, [](long long, long long, batch::Unit) {}, {},
      [&](std::string_view text) {
        ran.warnings += text;
        return true;
      });
  EXPECT_EQ(e, batch::Ending::finished);
  return ran;
}

TEST(PlanOptions, AreReadIntoThePlan) {
  const batch::Parsed p = parse({"--measures", "--warmup", "600", "--trace=60", "--trace-run", "7",
                                 "--versus", "--machine4", "50,8", "--arrival=21,4"});
  ASSERT_TRUE(p.options) << p.error;
  const report::Plan& plan = p.options->report.plan;
  EXPECT_TRUE(plan.measures);
  EXPECT_EQ(plan.measuring.warmup, 600);
  EXPECT_EQ(plan.measuring.tracestep, 60);
  EXPECT_EQ(plan.tracerun, 7);
  ASSERT_TRUE(plan.versus);
  EXPECT_EQ(plan.versus->machine4mean, 50);
  EXPECT_EQ(plan.versus->arrivalmean, 21);
  EXPECT_EQ(plan.versus->arrivalhalf, 4);
  // B names no --machine3 figure and still has one: versus holds a full set of parameters, not
  // only the changes.
  EXPECT_EQ(plan.versus->machine3mean, 60);
  // A's figures are those before --versus.
  EXPECT_EQ(p.options->report.parameters.machine4mean, 60);
  EXPECT_EQ(p.options->report.parameters.arrivalmean, 20);

  const batch::Parsed q = parse({"--runs", "500", "--precision", "2.5%", "--on", "machine 4 time"});
  ASSERT_TRUE(q.options) << q.error;
  const report::Plan& r = q.options->report.plan;
  ASSERT_TRUE(r.precision);
  // The per cent sign sets relative and leaves the number as written: the target is 2.5, not
  // 0.025.
  EXPECT_EQ(r.precision->target, 2.5);
  EXPECT_TRUE(r.precision->relative);
  // on is one index over the averages followed by the measures: those from countcolumns on are
  // measures, while "assembled" below is 4, among the averages, and so does not switch the
  // measures on.
  EXPECT_EQ(r.precision->on, report::countcolumns + model::time4);
  EXPECT_TRUE(r.measures);  // a measure named: shown too
  // A's figure and B's of the same option, each once.
  const batch::Parsed d = parse({"--machine4", "55,8", "--versus", "--machine4=50,8"});
  // The check for an option given twice starts afresh after --versus; two --machine4 on B's side
  // are refused in the next test.
  ASSERT_TRUE(d.options) << d.error;
  EXPECT_EQ(d.options->report.parameters.machine4mean, 55);
  EXPECT_EQ(d.options->report.plan.versus->machine4mean, 50);
  const batch::Parsed c = parse({"--on=assembled", "--precision=.5e0"});
  ASSERT_TRUE(c.options) << c.error;
  EXPECT_EQ(c.options->report.plan.precision->on, 4);
  EXPECT_FALSE(c.options->report.plan.precision->relative);
  EXPECT_FALSE(c.options->report.plan.measures);
}

TEST(PlanOptions, RefuseEachBadValueWithOneLine) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  const std::string give = "linesim-batch: ";
  // A value out of the option's own range is refused with that range, and one that only clashes
  // with the other options with a narrower one: --warmup -1 gives 0 to 32766, --warmup 6000 gives
  // 0 to 5999. For the trace, step 1 over 6000 minutes makes 6000 rows a run, and 1000 runs make
  // 6000000, above 4194304; step 2 makes 3000 rows a run and 3000000 in all, which fits, hence the
  // advice of at least 2.
  const Case cases[] = {
      {{"--measures=yes"}, "--measures takes no value"},
      {{"--warmup", "10"},
       "--warmup is for the measures: give --measures too (the counts are taken at the end)"},
      {{"--measures", "--warmup", "6000"},
       "--warmup \"6000\": give a whole number from 0 to 5999, less than the run's 6000 minutes"},
      {{"--measures", "--minutes", "100", "--warmup", "100"},
       "--warmup \"100\": give a whole number from 0 to 99, less than the run's 100 minutes"},
      {{"--measures", "--warmup", "-1"}, "--warmup \"-1\": give a whole number from 0 to 32766"},
      {{"--measures", "--warmup"}, "--warmup needs a value: a whole number from 0 to 32766"},
      {{"--trace", "0"}, "--trace \"0\": give a whole number from 1 to 32767"},
      {{"--trace", "7000"},
       "--trace \"7000\": give a whole number from 1 to 6000, at most the run's minutes"},
      {{"--trace", "1", "--runs", "1000"},
       "--trace \"1\": 1000 runs of 6000 rows each make 6000000, more than a trace holds "
       "(4194304); give a step of at least 2 or fewer runs"},
      {{"--trace-run", "3"}, "--trace-run chooses a run of the trace: give --trace too"},
      {{"--trace", "60", "--trace-run", "101"},
       "--trace-run \"101\": give a whole number from 1 to 100, one of the runs"},
      {{"--trace", "60", "--trace-run", "0"},
       "--trace-run \"0\": give a whole number from 1 to 32767"},
      {{"--precision", "1"}, "--precision needs --on NAME, the average or measure to make precise"},
      {{"--on", "assembled"}, "--on names what --precision is for: give --precision too"},
      {{"--precision", "1", "--on", "Machine 4 queue"},
       "--on \"Machine 4 queue\": give the name of an average or a measure, such as \"machine 4 "
       "queue\" or \"machine 4 time\""},
      {{"--precision", "0", "--on", "assembled"},
       "--precision \"0\": give a half-width above 0, such as 0.5, or a share of the mean, such as "
       "2%"},
      {{"--precision", "-1", "--on", "assembled"},
       "--precision \"-1\": give a half-width above 0, such as 0.5, or a share of the mean, such "
       "as 2%"},
      {{"--precision", "inf", "--on", "assembled"},
       "--precision \"inf\": give a half-width above 0, such as 0.5, or a share of the mean, such "
       "as 2%"},
      {{"--precision", "1e999", "--on", "assembled"},
       "--precision \"1e999\": give a half-width above 0, such as 0.5, or a share of the mean, "
       "such as 2%"},
      {{"--precision", "2%%", "--on", "assembled"},
       "--precision \"2%%\": give a half-width above 0, such as 0.5, or a share of the mean, such "
       "as 2%"},
      {{"--precision", "1", "--precision", "2", "--on", "assembled"},
       "--precision is given twice; give it once"},
      {{"--seeds", "1-3", "--precision", "1", "--on", "assembled"},
       "--precision gives each experiment its own number of runs, which a sweep's summary does not "
       "take: give --seed and --experiments instead of --seeds"},
      {{"--versus", "--machine4", "50,8", "--machine4", "40,8"},
       "--machine4 is given twice; give it once"},
      {{"--precision", "%", "--on", "assembled"},
       "--precision \"%\": give a half-width above 0, such as 0.5, or a share of the mean, such as "
       "2%"},
      {{"--precision", "1", "--on", "assembled", "--runs", "9"},
       "--precision is checked from the tenth run on: give --runs 10 or more"},
      {{"--precision", "1", "--on", "assembled", "--versus", "--machine4", "50,8"},
       "give --precision or --versus, not both"},
      {{"--versus"}, "--versus needs the figures B changes after it, such as --machine4 50,8"},
      {{"--versus", "--runs", "5"},
       "after --versus give only the figures B changes (--arrival, --machine1 to --machine4), not "
       "\"--runs\""},
      {{"--versus", "--machine4", "50,8", "--measures"},
       "after --versus give only the figures B changes (--arrival, --machine1 to --machine4), not "
       "\"--measures\""},
      {{"--versus", "--machine4", "1,5"},
       "--machine4 \"1,5\": give M,H with H >= 0, M - H >= 1 and M + H <= 32766 (minutes)"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const char* a : c.args) line += std::string(" ") + a;
    SCOPED_TRACE("linesim-batch" + line);
    const batch::Parsed p = parse(c.args);
    EXPECT_FALSE(p.options);
    EXPECT_EQ(p.status, batch::usageerror);
    EXPECT_EQ(p.error, give + c.error + "\n");
  }
}

// Option sets that run every part of a plan, in every format: a sweep's, and a single seed's.
const std::vector<std::vector<const char*>> plans = {
    {"--measures", "--per-run"},
    {"--measures", "--warmup", "1000", "--trace", "500", "--trace-run", "2"},
    {"--trace", "250", "--versus", "--machine4", "50,8"},
    {"--measures", "--per-run", "--versus", "--arrival", "21,5", "--machine3", "58,2"},
};
// Kept apart from the plans above because --precision is refused with --seeds, which the sweep
// test uses. Both allow at least the ten runs from which precision is checked.
const std::vector<std::vector<const char*>> seedplans = {
    {"--precision", "3%", "--on", "machine 4 queue", "--runs", "40"},
    {"--precision", "0.001", "--on", "machine 4 time", "--runs", "12"},
};

TEST(PlanOutput, IsTheSameBytesForAnyNumberOfJobs) {
  for (const char* format : {"table", "csv", "json"}) {
    for (const auto& plan : plans) {
      // The seeds mix single values and a range, 1 + 13 + 1 = 15 in all, so two experiments each
      // give 30 pieces of output to keep in order; 16 jobs are more than there are seeds.
      std::vector<const char*> common = {
          "--seeds", "3,100-112,65535", "--experiments", "2", "--runs", "8", "--format", format};
      common.insert(common.end(), plan.begin(), plan.end());
      auto with = [&](const char* jobs) {
        std::vector<const char*> args = {"--jobs", jobs};
        args.insert(args.end(), common.begin(), common.end());
        return run(args);
      };
      const Ran one = with("1");
      ASSERT_GT(one.out.size(), 1000u);
      for (const char* jobs : {"3", "16"}) {
        const Ran many = with(jobs);
        // Comparing inside EXPECT_TRUE keeps two whole documents out of the failure message; the
        // format, the plan's first option and the jobs identify the case.
        EXPECT_TRUE(many.out == one.out) << format << " " << plan[0] << " with --jobs " << jobs;
        EXPECT_EQ(many.warnings, one.warnings);
      }
    }
  }
}

TEST(PlanOutput, OneCallOnOneThreadGivesTheBatchProgramsBytes) {
  std::vector<std::vector<const char*>> all = plans;
  all.insert(all.end(), seedplans.begin(), seedplans.end());
  for (const char* format : {"table", "csv", "json"}) {
    for (const auto& plan : all) {
      std::vector<const char*> args = {"--seed", "12345", "--experiments", "3", "--format", format};
      args.insert(args.end(), plan.begin(), plan.end());
      const Ran batch = run(args);
      // The local variable batch does not hide the namespace here: a name before :: is looked up
      // among namespaces and types only.
      const batch::Parsed parsed = parse(args);
      const report::Printed printed = report::documentfor(parsed.options->report, 12345, 3);
      EXPECT_TRUE(printed.text == batch.out) << format << " " << plan[0];
      EXPECT_EQ(printed.warnings, batch.warnings);
    }
  }
  // Without a plan as well.
  const Ran plain = run({"--seed", "4", "--experiments", "2", "--format", "csv", "--per-run"});
  const batch::Parsed parsed =
      parse({"--seed", "4", "--experiments", "2", "--format", "csv", "--per-run"});
  EXPECT_TRUE(report::documentfor(parsed.options->report, 4, 2).text == plain.out);
}

std::vector<std::vector<std::string>> csvrows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find("\r\n", from);
    std::vector<std::string> row;
    std::size_t f = from;
    for (;;) {
      const std::size_t comma = text.find(',', f);
      // A comma past end belongs to a later row. In a,b\r\nc,d\r\n the first row ends at 3 and the
      // next comma after the b is at 6, so b closes the row and the next begins at 5.
      if (comma == std::string::npos || comma > end) {
        row.push_back(text.substr(f, end - f));
        break;
      }
      row.push_back(text.substr(f, comma - f));
      f = comma + 1;
    }
    rows.push_back(row);
    from = end + 2;
  }
  return rows;
}

TEST(PlanOutput, TheCsvsMeasuresAreTheModelsForTheSameRuns) {
  const Ran ran = run({"--seed", "777", "--measures", "--warmup", "300", "--runs", "30", "--format",
                       "csv", "--per-run"});
  const auto rows = csvrows(ran.out);
  ASSERT_EQ(rows[0].size(), 11u + model::measurecount);
  EXPECT_EQ(rows[0][11], "machine 1 mean queue");
  EXPECT_EQ(rows[0].back(), "throughput");
  model::Parameters p;
  p.runs = 30;
  std::vector<model::RunRecord> records(30);
  std::vector<model::RunTallies> tallies(30);
  // The generator must be seeded right before the experiment: a draw in between would shift the
  // sequence away from the one behind the CSV.
  model::srand(777);
  model::runmeasuredexperiment(p, {300, 0}, records, tallies, nullptr);
  const report::MeasureFigures f = report::measurefiguresof(tallies, 0.95);
  int perrun = 0;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), rows[0].size());
    // The third column tells what a row holds: a summary's name or a run's number. The
    // half-width's name carries its level in brackets, so only its beginning is compared.
    if (row[2] == "mean" || row[2] == "runs" || row[2].starts_with("halfwidth")) {
      // Means are read back and compared exactly, so the CSV must write enough digits to restore
      // the value; half-widths are compared as text, in the form report::spread gives.
      for (int k = 0; k < model::measurecount; ++k) {
        const report::Figure& x = f.figures[k];
        const std::string& field = row[11 + k];
        if (row[2] == "runs")
          EXPECT_EQ(field, std::to_string(x.runs));
        else if (row[2] == "mean")
          EXPECT_EQ(std::strtod(field.c_str(), nullptr), x.mean) << report::measurenames[k];
        else
          EXPECT_EQ(field, report::spread(x.halfwidth)) << report::measurenames[k];
      }
    } else if (row[0] == "777" && std::isdigit(static_cast<unsigned char>(row[2][0]))) {
      // Runs are numbered from 1 in the CSV and from 0 in tallies, so row "1" belongs to
      // tallies[0].
      const int i = std::stoi(row[2]) - 1;
      const model::MeasureValues v = model::measuresof(tallies[i]);
      // A measure with no value in this run is NaN in the model and an empty field in the CSV; NaN
      // equals nothing, itself included, so it needs its own branch.
      for (int k = 0; k < model::measurecount; ++k)
        if (std::isnan(v[k]))
          EXPECT_EQ(row[11 + k], "");
        else
          EXPECT_EQ(std::strtod(row[11 + k].c_str(), nullptr), v[k]);
      ++perrun;
    }
  }
  // Proves that the branch for single runs was taken, once for each of the 30 runs; a changed
  // first or third column would otherwise skip the checks silently.
  EXPECT_EQ(perrun, 30);
}

// B is given figures that should equal A's. The difference is zero in the mean and in the
// half-width only if each run of B draws the same random numbers as A's run with that number, so
// the test also guards the pairing of the runs.
TEST(PlanOutput, VersusTheSameFiguresShowsDifferencesOfZero) {
  const Ran ran = run({"--seed", "5", "--measures", "--runs", "20", "--format", "csv", "--versus",
                       "--machine4", "60,8"});
  int checked = 0;
  for (const auto& row : csvrows(ran.out)) {
    if (row[2] == "B-A mean" || row[2] == "B-A halfwidth(0.95)") {
      for (std::size_t k = 4; k < row.size(); ++k) EXPECT_EQ(row[k], "0") << row[2] << " " << k;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 2);
  EXPECT_NE(ran.out.find("\r\n5,1,B mean,,"), std::string::npos);
}

TEST(PlanOutput, PrecisionSaysHowManyRunsAndWarnsAtTheLimit) {
  // No --runs is given, so the limit is 100. A half-width of 2 is reached after 67 runs; the count
  // depends on seed 1 and on the model's draws, and a change to either can move it.
  const Ran reached = run({"--seed", "1", "--precision", "2", "--on", "machine 4 queue"});
  EXPECT_NE(reached.out.find("seed 1, experiment 1, 67 runs\n"), std::string::npos) << reached.out;
  EXPECT_EQ(reached.warnings, "");
  // With the target at 0.5 the limit comes first: 1.603 is still above it, so the document shows
  // all 100 runs and a warning says so.
  const Ran limit = run({"--seed", "1", "--precision", "0.5", "--on", "machine 4 queue"});
  EXPECT_NE(limit.out.find("seed 1, experiment 1, 100 runs\n"), std::string::npos);
  EXPECT_EQ(limit.warnings,
            "linesim-batch: seed 1, experiment 1: after 100 runs, the limit, the half-width of "
            "machine 4 queue is 1.603, not yet within the target\n");
}

}  // namespace

namespace {

// The options' numbers are read without std::from_chars for floating point (which the
// page's C++ library lacks): the same strings taken and refused, and the same values, as
// from_chars gives in the formats the options were read in before.
TEST(OptionNumbers, ReadAsFromCharsReadsThem) {
  // Edges of both types are here: 3.5e38 is too large for a float but fits a double, 1e309 fits
  // neither, 1e-40 is below the normal floats and 1e-320 below the normal doubles. 16777217 is
  // 2^24 + 1 and 9007199254740993 is 2^53 + 1, the first whole numbers a float and a double cannot
  // hold, so they test rounding.
  const std::vector<std::string> texts = {
      "0", "1", "20", "20.", ".5", "0.95", "007", "60.25", "1.17549435e-38", "3.4028234e38",
      "3.5e38", "1e39", "1e-50", "1e-40", "1e-300", "1e309", "2.2250738585072014e-308",
      "1e-320", "95e-2", "95E-2", "9.5e+1", "1e", "1e+", "1e-", "e5", ".", "", "-1", "+1",
      " 1", "1 ", "1,5", "0x10", "inf", "nan", "1..2", "1.2.3", "1e5.5", "1ee5",
      "0.1000000000000000055511151231257827", "16777217", "9007199254740993",
      "123456789012345678901234567890", std::string(400, '9'), "0." + std::string(60, '0') + "1"};
  // What the options took before: a fixed decimal begins with a digit; a number with an
  // exponent with a digit or a point.
  auto taken = [](const std::string& t, bool exponent, auto& value) {
    // The first character is checked because from_chars itself would take "-1", "inf" and "nan".
    if (t.empty() || !((t[0] >= '0' && t[0] <= '9') || (exponent && t[0] == '.'))) return false;
    const auto format = exponent ? std::chars_format::general : std::chars_format::fixed;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), value, format);
    // Reading must use up the whole text. In the fixed format 95e-2 stops at the e and is refused;
    // in the general one it gives 0.95, while 1e still leaves its e unread.
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
  };
  for (const std::string& t : texts) {
    for (const bool exponent : {false, true}) {
      float expectedf = -1, gotf = -1;
      const bool takenf = taken(t, exponent, expectedf);
      EXPECT_EQ(batch::readnumber(t, exponent, gotf), takenf) << '"' << t << "\" float, exponent " << exponent;
      if (takenf) {
        EXPECT_EQ(gotf, expectedf) << t;
      }
      // Double is checked apart from float because the answers can differ: with an exponent
      // allowed, 1e39 is refused as a float and taken as a double.
      double expectedd = -1, gotd = -1;
      const bool takend = taken(t, exponent, expectedd);
      EXPECT_EQ(batch::readnumber(t, exponent, gotd), takend) << '"' << t << "\" double, exponent " << exponent;
      if (takend) {
        EXPECT_EQ(gotd, expectedd) << t;
      }
    }
  }
}

}  // namespace
