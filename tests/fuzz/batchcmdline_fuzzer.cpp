// Arbitrary command lines of the batch program: the input, split at its NUL bytes, is the
// arguments after the program's name. Each ends one of three ways: a text for standard
// output with status 0; one line on standard error naming the option, with status 2; or
// options within every limit the model and the plan rely on, whose run (measured, and B's)
// then goes the same in jumps as a minute at a time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "batch/options.h"
#include "model/measures.h"
#include "model/productionline.h"
#include "model/random.h"
#include "report/format.h"
#include "report/measures.h"

namespace {

[[noreturn]] void fail(int line, const char* what) {
  std::fprintf(stderr, "batchcmdline_fuzzer.cpp:%d: %s\n", line, what);
  std::abort();
}
#define EXPECT(cond)                    \
  do {                                  \
    if (!(cond)) fail(__LINE__, #cond); \
  } while (0)

bool oneprintableline(const std::string& text) {
  if (text.empty() || text.back() != '\n') return false;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] < 0x20 || text[i] > 0x7E) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args = {"linesim-batch"};
  if (size > 0) {
    args.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == 0) args.emplace_back();
      else args.back() += static_cast<char>(data[i]);
    }
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  const batch::Parsed parsed = batch::parsecommandline(static_cast<int>(argv.size()), argv.data(), "1.0");

  if (!parsed.options) {
    if (parsed.error.empty()) {
      EXPECT(parsed.status == 0 && !parsed.out.empty());
    } else {
      EXPECT(parsed.status == batch::usageerror && parsed.out.empty());
      EXPECT(parsed.error.rfind("linesim-batch: ", 0) == 0);
      EXPECT(oneprintableline(parsed.error));
    }
    return 0;
  }
  const batch::Options& o = *parsed.options;
  model::Parameters p = o.report.parameters;
  EXPECT(model::withinlimits(p) && p.runs >= 2);
  EXPECT(o.report.confidence > 0.0 && o.report.confidence < 1.0);
  EXPECT(o.experiments >= 1 && o.experiments <= batch::mostexperiments);
  EXPECT(o.jobs <= batch::mostjobs);
  for (const batch::SeedRange& r : o.seeds) EXPECT(r.first <= r.last);
  EXPECT(batch::seedcount(o) >= 1);
  EXPECT(!report::Document(o.report).begin(o.seedtext).empty());

  const report::Plan& plan = o.report.plan;
  const model::Measuring& m = plan.measuring;
  EXPECT(m.warmup >= 0 && m.warmup < p.minutes);
  EXPECT(m.warmup == 0 || plan.measures);
  EXPECT(m.tracestep >= 0 && m.tracestep <= p.minutes);
  EXPECT(m.tracestep == 0 || static_cast<long long>(p.minutes / m.tracestep) * p.runs <= batch::mosttraced);
  EXPECT(plan.tracerun >= 0 && plan.tracerun <= p.runs && (plan.tracerun == 0 || m.tracestep > 0));
  if (plan.precision) {
    EXPECT(plan.precision->on >= 0 && plan.precision->on < report::columncount);
    EXPECT(plan.precision->target > 0 && std::isfinite(plan.precision->target));
    EXPECT(!plan.versus && p.runs >= 10);
  }
  if (plan.versus) {
    EXPECT(model::withinlimits(*plan.versus));
    EXPECT(plan.versus->minutes == p.minutes && plan.versus->runs == p.runs);
  }

  // One whole run with these figures, and with B's, both ways (at most 32767 minutes, a few
  // hundred microseconds here), measured as the plan asks; the batch fuzzer runs whole
  // experiments and documents.
  const std::uint16_t seed = o.seeds.empty() ? 1 : o.seeds.front().first;
  for (model::Parameters figures : {p, plan.versus.value_or(p)}) {
    figures.runs = 1;
    model::srand(seed);
    model::modelrunminutebyminute(figures);
    const model::ModelState want = model::modelstate;
    const int wantnext = model::rand();
    model::srand(seed);
    model::modelrun(figures);
    EXPECT(std::memcmp(&model::modelstate, &want, sizeof want) == 0);
    EXPECT(model::rand() == wantnext);
    if (!plan.measured()) continue;
    std::vector<std::int16_t> trace(static_cast<std::size_t>(model::tracerows(figures, m)) * 4),
        wanttrace(trace.size());
    model::RunTallies tallies, wanttallies;
    model::srand(seed);
    model::measuredrunminutebyminute(figures, m, wanttallies, wanttrace);
    model::srand(seed);
    model::measuredrun(figures, m, tallies, trace);
    EXPECT(tallies == wanttallies);
    EXPECT(trace == wanttrace);
  }
  return 0;
}
