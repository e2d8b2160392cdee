#include "batch/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "model/seedtext.h"
#include "report/measures.h"

namespace batch {

namespace {

const char* const helptext =
    "Usage: linesim-batch [options]\n"
    "Runs experiments of the production-line model without a window and prints their results:\n"
    "the seven averages of each experiment (exactly, and rounded as the results screen shows\n"
    "them) with their standard deviations and Student-t half-widths over the runs.\n"
    "\n"
    "  --seed N           seed of the random sequence, 0 to 65535 (default: the clock's, as\n"
    "                     linesim takes it); the k-th experiment printed is the k-th results\n"
    "                     screen of LINESIM_SEED=N linesim, when no key pressed is F1 (its\n"
    "                     charts draw from the same sequence)\n"
    "  --seeds A-B,C,...  the first experiments of every seed listed, then a summary (mean,\n"
    "                     deviation, least, quartiles, greatest of each average)\n"
    "  --experiments K    experiments per seed (default 1)\n"
    "  --format F         table (default), csv (RFC 4180, with a header row) or json\n"
    "  --per-run          a row for each run as well: its interarrival and its seven counts\n"
    "  --confidence P     level of the intervals, between 0 and 1 (default 0.95)\n"
    "  --jobs N           seeds run side by side (default: one per processor); the output\n"
    "                     is the same for any N\n"
    "Beyond the seven counts:\n"
    "  --measures         each experiment's measures: the time-average number at each\n"
    "                     machine and in the assembly's buffers, utilisation, time at each\n"
    "                     machine, growth, throughput, with the machine that holds the line\n"
    "                     back\n"
    "  --warmup N         the measures over the minutes after the first N only (0)\n"
    "  --trace K          the queues over time: every K minutes, the mean over the runs of\n"
    "                     the number at each machine and the band of the central 90 %; as\n"
    "                     CSV, the trace alone\n"
    "  --trace-run R      run R's own numbers in the trace as well\n"
    "  --precision H[%]   with --on NAME: runs added until the half-width of the average or\n"
    "                     measure NAME is at most H (or H % of its mean), checked from the\n"
    "                     tenth run on, up to --runs\n"
    "  --versus OPTIONS   last: B, the figures changed by the --arrival and --machine1 to\n"
    "                     --machine4 options after it, beside A on the same random numbers,\n"
    "                     with B - A and its paired half-width\n"
    "The model's figures (default: the window program's):\n"
    "  --arrival M,H      arrival interval parameter M +- H minutes (20,5)\n"
    "  --machine1 T       machine 1's work time (60)\n"
    "  --machine2 T       machine 2's work time (30)\n"
    "  --machine3 M,H     machine 3's work time M +- H (60,2)\n"
    "  --machine4 M,H     machine 4's work time M +- H (60,8)\n"
    "  --minutes N        length of a run (6000)\n"
    "  --runs N           runs per experiment (100)\n"
    "  --help, --version\n"
    "\n"
    "Example: linesim-batch --seed 12345 --experiments 3 --format csv > results.csv\n"
    "         linesim-batch --seed 12345 --measures --versus --machine4 50,8\n";

struct Failure {
  std::string text;
};

std::string quoted(std::string_view value) {
  std::string text;
  for (char c : value.substr(0, 40)) {
    const auto byte = static_cast<unsigned char>(c);
    text += byte < 0x20 || byte > 0x7E ? '?' : c;
  }
  return "\"" + text + (value.size() > 40 ? "...\"" : "\"");
}

[[noreturn]] void refuse(std::string_view option, std::string_view value, std::string_view wanted) {
  throw Failure{"linesim-batch: " + std::string(option) + " " + quoted(value) + ": give " +
                std::string(wanted) + "\n"};
}

long long whole(std::string_view option, std::string_view value, long long lo, long long hi) {
  const std::string wanted = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  long long n = 0;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
  if (value.empty() || value[0] == '-' || value[0] == '+' || r.ec != std::errc() ||
      r.ptr != value.data() + value.size() || n < lo || n > hi)
    refuse(option, value, wanted);
  return n;
}

// A decimal number without sign or exponent, as a float.
bool decimal(std::string_view text, float& out) {
  if (text.empty() || !(text[0] >= '0' && text[0] <= '9')) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::fixed);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(out);
}

// M,H: a time drawn as M plus the mean of four uniforms on [-H, H], at least a minute and
// within what the 16-bit counters hold.
void meanandhalf(std::string_view option, std::string_view value, float& mean, float& half) {
  const std::string wanted = "M,H with H >= 0, M - H >= " + std::to_string(model::shortest) +
                             " and M + H <= " + std::to_string(model::longest) + " (minutes)";
  const std::size_t comma = value.find(',');
  float m = 0, h = 0;
  if (comma == std::string_view::npos || !decimal(value.substr(0, comma), m) ||
      !decimal(value.substr(comma + 1), h) || static_cast<double>(m) - h < model::shortest ||
      static_cast<double>(m) + h > model::longest)
    refuse(option, value, wanted);
  mean = m;
  half = h;
}

std::uint16_t seedof(std::string_view option, std::string_view text) {
  const std::string s(text);
  std::uint16_t seed = 0;
  if (!model::parseseed(s.c_str(), seed))
    throw Failure{model::seederror("linesim-batch: " + std::string(option) + "=", s.c_str())};
  return seed;
}

std::vector<SeedRange> seedlist(std::string_view option, std::string_view text) {
  std::vector<SeedRange> ranges;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    const std::string_view item = text.substr(from, comma - from);
    const std::size_t dash = item.find('-');
    SeedRange r{};
    if (dash == std::string_view::npos) {
      r.first = r.last = seedof(option, item);
    } else {
      r.first = seedof(option, item.substr(0, dash));
      r.last = seedof(option, item.substr(dash + 1));
      if (r.first > r.last)
        refuse(option, item, "a range first-last with first at most last");
    }
    ranges.push_back(r);
    if (comma == text.size()) break;
    from = comma + 1;
  }
  return ranges;
}

// What the plan's options ask of each other and of the figures, seen once all are read.
void checkplan(Options& o, const std::optional<model::Parameters>& b,
               const std::optional<std::string_view>& on, bool warmup, bool tracerun,
               bool precision) {
  report::Plan& plan = o.report.plan;
  const model::Parameters& a = o.report.parameters;
  auto fail = [](const std::string& text) { throw Failure{"linesim-batch: " + text + "\n"}; };
  if (b) plan.versus = *b;
  if (on && !precision) fail("--on names what --precision is for: give --precision too");
  if (precision) {
    if (!on) fail("--precision needs --on NAME, the average or measure to make precise");
    const std::optional<int> column = report::columnof(*on);
    if (!column)
      refuse("--on", *on, "the name of an average or a measure, such as \"machine 4 queue\" or \"machine 4 time\"");
    plan.precision->on = *column;
    // A measure named: the measures are shown as well.
    if (*column >= report::countcolumns) plan.measures = true;
    if (plan.versus) fail("give --precision or --versus, not both");
    if (a.runs < report::firstprecisioncheck)
      fail("--precision is checked from the tenth run on: give --runs 10 or more");
  }
  if (warmup && !plan.measures)
    fail("--warmup is for the measures: give --measures too (the counts are taken at the end)");
  if (plan.measuring.warmup >= a.minutes)
    fail("--warmup \"" + std::to_string(plan.measuring.warmup) +
         "\": give a whole number from 0 to " + std::to_string(a.minutes - 1) +
         ", less than the run's " + std::to_string(a.minutes) + " minutes");
  const int step = plan.measuring.tracestep;
  if (tracerun && step == 0) fail("--trace-run chooses a run of the trace: give --trace too");
  if (step > a.minutes)
    fail("--trace \"" + std::to_string(step) + "\": give a whole number from 1 to " +
         std::to_string(a.minutes) + ", at most the run's minutes");
  if (plan.tracerun > a.runs)
    fail("--trace-run \"" + std::to_string(plan.tracerun) + "\": give a whole number from 1 to " +
         std::to_string(a.runs) + ", one of the runs");
  if (step > 0) {
    // Every run's numbers at every row are held until the experiment's band is known.
    const long long rows = a.minutes / step;
    if (rows * a.runs > mosttraced) {
      const long long fewest = (a.minutes + mosttraced / a.runs - 1) / (mosttraced / a.runs);
      fail("--trace \"" + std::to_string(step) + "\": " + std::to_string(a.runs) + " runs of " +
           std::to_string(rows) + " rows each make " + std::to_string(rows * a.runs) +
           ", more than a trace holds (" + std::to_string(mosttraced) +
           "); give a step of at least " + std::to_string(fewest) + " or fewer runs");
    }
  }
}

}  // namespace

long long seedcount(const Options& o) {
  if (o.seeds.empty()) return 1;
  long long n = 0;
  for (const SeedRange& r : o.seeds) n += r.last - r.first + 1;
  return n;
}

Parsed parsecommandline(int argc, const char* const* argv, const std::string& version) {
  Parsed parsed;
  Options o;
  o.report.version = version;
  model::Parameters& a = o.report.parameters;
  report::Plan& plan = o.report.plan;
  bool seed = false, seeds = false;
  std::optional<model::Parameters> b;  // after --versus: B's figures
  std::optional<std::string_view> on;  // --on's name
  bool warmup = false, tracerun = false, precision = false;
  try {
    for (int i = 1; i < argc; ++i) {
      model::Parameters& p = b ? *b : a;
      std::string_view arg = argv[i];
      std::string_view value;
      bool hasvalue = false;
      if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasvalue = true;
      }
      auto flag = [&] {
        if (hasvalue) throw Failure{"linesim-batch: " + std::string(arg) + " takes no value\n"};
      };
      auto next = [&](std::string_view wanted) {
        if (hasvalue) return value;
        if (i + 1 >= argc)
          throw Failure{"linesim-batch: " + std::string(arg) + " needs a value: " + std::string(wanted) + "\n"};
        return std::string_view(argv[++i]);
      };
      auto count = [&](long long lo, long long hi) {
        const std::string wanted = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return whole(arg, next(wanted), lo, hi);
      };
      const std::string pair = "M,H";
      const bool figure = arg == "--arrival" || arg == "--machine1" || arg == "--machine2" ||
                          arg == "--machine3" || arg == "--machine4";
      if (b && !figure)
        throw Failure{"linesim-batch: after --versus give only the figures B changes (--arrival, "
                      "--machine1 to --machine4), not " + quoted(argv[i]) + "\n"};
      if (arg == "--help") {
        flag();
        parsed.out = helptext;
        return parsed;
      } else if (arg == "--version") {
        flag();
        parsed.out = "linesim-batch " + version + "\n";
        return parsed;
      } else if (arg == "--seed") {
        const std::string_view v = next("a whole number from 0 to 65535");
        const std::uint16_t s = seedof(arg, v);
        o.seeds = {{s, s}};
        o.seedtext = std::to_string(s);
        seed = true;
      } else if (arg == "--seeds") {
        const std::string_view v = next("seeds as A-B or a list A,B,C-D");
        o.seeds = seedlist(arg, v);
        o.seedtext = std::string(v);
        seeds = true;
      } else if (arg == "--experiments") {
        o.experiments = count(1, mostexperiments);
      } else if (arg == "--format") {
        const std::string_view v = next("table, csv or json");
        if (v == "table") o.report.format = report::Format::table;
        else if (v == "csv") o.report.format = report::Format::csv;
        else if (v == "json") o.report.format = report::Format::json;
        else refuse(arg, v, "table, csv or json");
      } else if (arg == "--per-run") {
        flag();
        o.report.perrun = true;
      } else if (arg == "--confidence") {
        const std::string_view v = next("a number between 0 and 1");
        double d = 0;
        const auto r = std::from_chars(v.data(), v.data() + v.size(), d, std::chars_format::fixed);
        if (v.empty() || v[0] < '0' || v[0] > '9' || r.ec != std::errc() ||
            r.ptr != v.data() + v.size() || !(d > 0.0 && d < 1.0))
          refuse(arg, v, "a number between 0 and 1, such as 0.95");
        o.report.confidence = d;
      } else if (arg == "--jobs") {
        o.jobs = static_cast<unsigned>(count(1, mostjobs));
      } else if (arg == "--arrival") {
        meanandhalf(arg, next(pair), p.arrivalmean, p.arrivalhalf);
      } else if (arg == "--machine1") {
        p.worktime1 = static_cast<std::int16_t>(count(model::shortest, 32767));
      } else if (arg == "--machine2") {
        p.worktime2 = static_cast<std::int16_t>(count(model::shortest, 32767));
      } else if (arg == "--machine3") {
        meanandhalf(arg, next(pair), p.machine3mean, p.machine3half);
      } else if (arg == "--machine4") {
        meanandhalf(arg, next(pair), p.machine4mean, p.machine4half);
      } else if (arg == "--minutes") {
        p.minutes = static_cast<std::int16_t>(count(1, model::mostminutes));
      } else if (arg == "--runs") {
        // A deviation needs two runs at least.
        p.runs = static_cast<std::int16_t>(count(2, model::mostruns));
      } else if (arg == "--measures") {
        flag();
        plan.measures = true;
      } else if (arg == "--warmup") {
        plan.measuring.warmup = static_cast<std::int16_t>(count(0, model::mostminutes - 1));
        warmup = true;
      } else if (arg == "--trace") {
        plan.measuring.tracestep = static_cast<std::int16_t>(count(1, model::mostminutes));
      } else if (arg == "--trace-run") {
        plan.tracerun = static_cast<int>(count(1, model::mostruns));
        tracerun = true;
      } else if (arg == "--precision") {
        const std::string wanted = "a half-width above 0, such as 0.5, or a share of the mean, such as 2%";
        const std::string_view v = next(wanted);
        const bool relative = v.ends_with('%');
        const std::string_view number = relative ? v.substr(0, v.size() - 1) : v;
        double h = 0;
        const auto r = std::from_chars(number.data(), number.data() + number.size(), h,
                                       std::chars_format::fixed);
        if (number.empty() || number[0] < '0' || number[0] > '9' || r.ec != std::errc() ||
            r.ptr != number.data() + number.size() || !(h > 0) || !std::isfinite(h))
          refuse(arg, v, wanted);
        plan.precision = report::Precision{h, relative, 0};
        precision = true;
      } else if (arg == "--on") {
        on = next("the name of an average or a measure, such as \"machine 4 queue\"");
      } else if (arg == "--versus") {
        flag();
        if (i + 1 >= argc)
          throw Failure{"linesim-batch: --versus needs the figures B changes after it, such as "
                        "--machine4 50,8\n"};
        b = a;
      } else {
        throw Failure{"linesim-batch: unknown option " + quoted(argv[i]) + " (see --help)\n"};
      }
    }
    if (seed && seeds) throw Failure{"linesim-batch: give --seed or --seeds, not both\n"};
    checkplan(o, b, on, warmup, tracerun, precision);
  } catch (const Failure& f) {
    parsed.error = f.text;
    parsed.status = usageerror;
    return parsed;
  }
  o.sweep = seeds;
  parsed.options = o;
  return parsed;
}

}  // namespace batch
