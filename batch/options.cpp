#include "batch/options.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <iterator>
#include <string_view>

#include "model/seedtext.h"
#include "report/measures.h"
#include "platform/textprogram.h"

namespace batch {

namespace {

std::string helptext() {
  std::string seedcommands;
  for (const std::string& line : platform::commandswithvariable("LINESIM_SEED", "N", "linesim"))
    seedcommands += "                       " + line + "\n";
  return "Usage: linesim-batch [options]\n"
         "Runs experiments of the production-line model without a window and prints their results:\n"
         "the seven averages of each experiment with their standard deviations and Student-t\n"
         "half-widths over the runs.\n"
         "\n"
         "  --seed N           seed of the random sequence, 0 to 65535 (default: the clock's, as\n"
         "                     linesim takes it); the k-th experiment printed is the k-th results\n"
         "                     screen of linesim started with that seed, when no key pressed is F1\n"
         "                     (its charts draw from the same sequence):\n" +
         seedcommands +
         "  --seeds A-B,C,...  the first experiments of every seed listed (each seed once), then a\n"
         "                     summary (mean, deviation, least, quartiles, greatest of each average)\n"
         "  --experiments K    experiments per seed (default 1)\n"
         "  --format F         table (default), csv (RFC 4180, with a header row) or json\n"
         "  --per-run          a row for each run as well: its interarrival and its seven counts\n"
         "  --confidence P     level of the intervals, strictly between 0 and 1: 0.95 (the default),\n"
         "                     .9, 99e-2\n"
         "  --jobs N           seeds run side by side (default: one per processor this program may\n"
         "                     run on); the output is the same for any N\n"
         "The model's figures (default: the window program's):\n"
         "  --arrival M,H      arrival interval parameter M +- H minutes (20,5)\n"
         "  --machine1 T       machine 1's work time (60)\n"
         "  --machine2 T       machine 2's work time (30)\n"
         "  --machine3 M,H     machine 3's work time M +- H (60,2)\n"
         "  --machine4 M,H     machine 4's work time M +- H (60,8)\n"
         "  --minutes N        length of a run (6000)\n"
         "  --runs N           runs per experiment (100)\n"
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
         "  --help, /?, --version\n"
         "A value follows its option as the next argument or after '=' (--seed 5, --seed=5); each\n"
         "option is given once.\n"
         "\n"
         "What the numbers are. Each run starts empty and runs --minutes model minutes; a part\n"
         "arrives every interarrival + 1 minutes, the interarrival drawn once per run (M plus the\n"
         "mean of four uniforms on [-H, H], truncated). At its end the run counts the parts at each\n"
         "machine (the one in work included), the products assembled and the parts finished by\n"
         "machines 3 and 4. An experiment's averages are the means of these end-of-run counts over\n"
         "its runs, not averages over time:\n"
         "  average, mean      the exact mean of the runs' counts\n"
         "  screen             the same mean as the window program computes it, in single\n"
         "                     precision: equal to the average with the window's figures\n"
         "  shown              screen to one decimal, as the results screen shows it\n"
         "  deviation          the counts' sample standard deviation s (divided by n - 1)\n"
         "  half-width         t((1 + P) / 2, n - 1) * s / sqrt(n) over n runs at confidence P:\n"
         "                     the Student-t interval for the mean, the IUPAC Gold Book's\n"
         "                     \"confidence limits (about the mean)\", doi:10.1351/goldbook.C01247,\n"
         "                     and the spreadsheets' CONFIDENCE.T(1 - P, s, n)\n"
         "CSV rows: seed, experiment, then the run's number (from 1, with --per-run) or mean,\n"
         "screen, shown, deviation, halfwidth(P); after a sweep's experiments the rows \"all\":\n"
         "mean, deviation, least, quartile 1, median, quartile 3, greatest of the averages. JSON:\n"
         "\"experiments\" with \"averages\", \"screen\", \"shown\", \"deviation\", \"halfwidth\" and\n"
         "\"runs\"; \"summary\"; \"complete\", false when the run was interrupted. A figure that\n"
         "cannot be had is an empty CSV field, null in JSON. --measures adds their columns after the\n"
         "counts and a row \"runs\" (JSON: \"measures\", \"verdict\"); --trace makes the CSV the\n"
         "trace alone; --versus adds B's rows, marked B, and B-A's.\n"
         "\n"
         "Example: linesim-batch --seed 12345 --experiments 3 --format csv > results.csv\n"
         "         linesim-batch --seed 12345 --measures --versus --machine4 50,8\n";
}

struct Failure {
  std::string text;
};

// "linesim-batch: --option "value": why", one line.
[[noreturn]] void refusebecause(std::string_view option, std::string_view value, std::string_view why) {
  throw Failure{"linesim-batch: " + std::string(option) + " " + model::quotedvalue(value) + ": " +
                std::string(why) + "\n"};
}
[[noreturn]] void refuse(std::string_view option, std::string_view value, std::string_view wanted) {
  refusebecause(option, value, "give " + std::string(wanted));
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
  return readnumber(text, false, out);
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

// A number as a user may write one, with a point or without, with an exponent or without:
// 0.95, .95, 95e-2, +0.95.
double realnumber(std::string_view option, std::string_view value, std::string_view wanted) {
  std::string_view digits = value;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  double d = 0;
  if (!readnumber(digits, true, d)) refuse(option, value, wanted);
  return d;
}

std::uint16_t seedof(std::string_view option, std::string_view text) {
  const std::string s(text);
  std::uint16_t seed = 0;
  if (!model::parseseed(s.c_str(), seed))
    throw Failure{model::seederror("linesim-batch: " + std::string(option) + "=", s.c_str())};
  return seed;
}

// A, A-B, or a list of them, each seed once.
std::vector<SeedRange> seedlist(std::string_view option, std::string_view text) {
  const std::string_view form = "; give seeds as A, A-B or a list of them such as 1-5,9";
  auto wrong = [&](std::string why) { refusebecause(option, text, why + std::string(form)); };
  auto seedin = [&](std::string_view item, std::string_view number) {
    std::uint16_t seed = 0;
    const std::string s(number);
    if (!model::parseseed(s.c_str(), seed))
      wrong(model::quotedvalue(number) + (number == item ? "" : " in " + model::quotedvalue(item)) +
            " is not a seed from 0 to 65535");
    return seed;
  };
  std::vector<SeedRange> ranges;
  std::size_t from = 0;
  for (int n = 1;; ++n) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    const std::string_view item = text.substr(from, comma - from);
    const std::size_t dash = item.find('-');
    SeedRange r{};
    if (item.empty()) {
      wrong(text.empty() ? std::string("no seeds") : "item " + std::to_string(n) + " is empty");
    } else if (dash == std::string_view::npos) {
      r.first = r.last = seedin(item, item);
    } else if (dash == 0) {
      wrong(model::quotedvalue(item) + " has no first seed");
    } else if (dash + 1 == item.size()) {
      wrong(model::quotedvalue(item) + " has no last seed");
    } else if (item.find('-', dash + 1) != std::string_view::npos) {
      wrong(model::quotedvalue(item) + " has more than one dash");
    } else {
      r.first = seedin(item, item.substr(0, dash));
      r.last = seedin(item, item.substr(dash + 1));
      if (r.first > r.last) wrong(model::quotedvalue(item) + " ends before it starts");
    }
    ranges.push_back(r);
    if (comma == text.size()) break;
    from = comma + 1;
  }
  // A seed listed twice would run twice and count twice in the summary.
  std::vector<SeedRange> sorted = ranges;
  std::sort(sorted.begin(), sorted.end(), [](const SeedRange& a, const SeedRange& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i].first <= sorted[i - 1].last)
      refusebecause(option, text, "seed " + std::to_string(sorted[i].first) + " is listed twice; give each seed once");
  return ranges;
}

// One option of the command line: its name, what its value must be ("" for a flag), and how
// it is read into the options.
struct Option {
  std::string_view name;
  std::string_view wants;
  void (*read)(Options& o, std::string_view option, std::string_view value);
};

std::int16_t count16(std::string_view option, std::string_view value, long long lo) {
  return static_cast<std::int16_t>(whole(option, value, lo, 32767));
}

const Option table[] = {
    {"--seed", "a whole number from 0 to 65535",
     [](Options& o, std::string_view option, std::string_view v) {
       const std::uint16_t s = seedof(option, v);
       o.seeds = {{s, s}};
       o.seedtext = std::to_string(s);
     }},
    {"--seeds", "seeds as A-B or a list A,B,C-D",
     [](Options& o, std::string_view option, std::string_view v) {
       o.seeds = seedlist(option, v);
       o.seedtext = std::string(v);
       o.sweep = true;
     }},
    {"--experiments", "a whole number from 1 to 1000000000",
     [](Options& o, std::string_view option, std::string_view v) {
       o.experiments = whole(option, v, 1, mostexperiments);
     }},
    {"--format", "table, csv or json",
     [](Options& o, std::string_view option, std::string_view v) {
       if (v == "table") o.report.format = report::Format::table;
       else if (v == "csv") o.report.format = report::Format::csv;
       else if (v == "json") o.report.format = report::Format::json;
       else refuse(option, v, "table, csv or json");
     }},
    {"--per-run", "", [](Options& o, std::string_view, std::string_view) { o.report.perrun = true; }},
    {"--confidence", "a number between 0 and 1, such as 0.95",
     [](Options& o, std::string_view option, std::string_view v) {
       const std::string_view wanted = "a number between 0 and 1, such as 0.95";
       const double d = realnumber(option, v, wanted);
       if (!(d > 0.0 && d < 1.0)) refuse(option, v, wanted);
       o.report.confidence = d;
     }},
    {"--jobs", "a whole number from 1 to 1024",
     [](Options& o, std::string_view option, std::string_view v) {
       o.jobs = static_cast<unsigned>(whole(option, v, 1, mostjobs));
     }},
    {"--arrival", "M,H",
     [](Options& o, std::string_view option, std::string_view v) {
       meanandhalf(option, v, o.report.parameters.arrivalmean, o.report.parameters.arrivalhalf);
     }},
    {"--machine1", "a whole number from 1 to 32767",
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.parameters.worktime1 = count16(option, v, model::shortest);
     }},
    {"--machine2", "a whole number from 1 to 32767",
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.parameters.worktime2 = count16(option, v, model::shortest);
     }},
    {"--machine3", "M,H",
     [](Options& o, std::string_view option, std::string_view v) {
       meanandhalf(option, v, o.report.parameters.machine3mean, o.report.parameters.machine3half);
     }},
    {"--machine4", "M,H",
     [](Options& o, std::string_view option, std::string_view v) {
       meanandhalf(option, v, o.report.parameters.machine4mean, o.report.parameters.machine4half);
     }},
    {"--minutes", "a whole number from 1 to 32767",
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.parameters.minutes = count16(option, v, 1);
     }},
    // A deviation needs two runs at least.
    {"--runs", "a whole number from 2 to 32767",
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.parameters.runs = count16(option, v, 2);
     }},
    {"--measures", "", [](Options& o, std::string_view, std::string_view) { o.report.plan.measures = true; }},
    {"--warmup", "a whole number from 0 to 32766",
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.plan.measuring.warmup = static_cast<std::int16_t>(whole(option, v, 0, model::mostminutes - 1));
     }},
    {"--trace", "a whole number from 1 to 32767",
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.plan.measuring.tracestep = count16(option, v, 1);
     }},
    {"--trace-run", "a whole number from 1 to 32767",
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.plan.tracerun = count16(option, v, 1);
     }},
    {"--precision", "a half-width above 0, such as 0.5, or a share of the mean, such as 2%",
     [](Options& o, std::string_view option, std::string_view v) {
       const std::string_view wanted = "a half-width above 0, such as 0.5, or a share of the mean, such as 2%";
       const bool relative = v.ends_with('%');
       double h = 0;
       try {
         h = realnumber(option, relative ? v.substr(0, v.size() - 1) : v, wanted);
       } catch (const Failure&) {
         refuse(option, v, wanted);  // the value as given, % and all
       }
       if (!(h > 0) || !std::isfinite(h)) refuse(option, v, wanted);
       if (!o.report.plan.precision) o.report.plan.precision = report::Precision{0, false, 0};
       o.report.plan.precision->target = h;
       o.report.plan.precision->relative = relative;
     }},
    {"--on", "the name of an average or a measure, such as \"machine 4 queue\"",
     [](Options& o, std::string_view option, std::string_view v) {
       const std::optional<int> column = report::columnof(v);
       if (!column)
         refuse(option, v, "the name of an average or a measure, such as \"machine 4 queue\" or \"machine 4 time\"");
       if (!o.report.plan.precision) o.report.plan.precision = report::Precision{0, false, 0};
       o.report.plan.precision->on = *column;
     }},
    // The rest of the line is B's.
    {"--versus", "", [](Options& o, std::string_view, std::string_view) { o.report.plan.versus = o.report.parameters; }},
};

// The options that may follow --versus: those of the line's figures.
bool figureofb(std::string_view name) {
  return name == "--arrival" || name == "--machine1" || name == "--machine2" ||
         name == "--machine3" || name == "--machine4";
}

// What the plan's options ask of each other and of the figures, seen once all are read.
void checkplan(Options& o, const std::function<bool(std::string_view)>& isgiven) {
  report::Plan& plan = o.report.plan;
  const model::Parameters& a = o.report.parameters;
  auto fail = [](const std::string& text) { throw Failure{"linesim-batch: " + text + "\n"}; };
  if (isgiven("--on") && !isgiven("--precision"))
    fail("--on names what --precision is for: give --precision too");
  if (plan.precision) {
    if (!isgiven("--on")) fail("--precision needs --on NAME, the average or measure to make precise");
    // A measure named: the measures are shown as well.
    if (plan.precision->on >= report::countcolumns) plan.measures = true;
    if (plan.versus) fail("give --precision or --versus, not both");
    if (o.sweep)
      fail("--precision gives each experiment its own number of runs, which a sweep's summary "
           "does not take: give --seed and --experiments instead of --seeds");
    if (a.runs < report::firstprecisioncheck)
      fail("--precision is checked from the tenth run on: give --runs 10 or more");
  }
  if (isgiven("--warmup") && !plan.measures)
    fail("--warmup is for the measures: give --measures too (the counts are taken at the end)");
  if (plan.measuring.warmup >= a.minutes)
    fail("--warmup \"" + std::to_string(plan.measuring.warmup) + "\": give a whole number from 0 to " +
         std::to_string(a.minutes - 1) + ", less than the run's " + std::to_string(a.minutes) +
         " minutes");
  const int step = plan.measuring.tracestep;
  if (isgiven("--trace-run") && step == 0) fail("--trace-run chooses a run of the trace: give --trace too");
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
           ", more than a trace holds (" + std::to_string(mosttraced) + "); give a step of at least " +
           std::to_string(fewest) + " or fewer runs");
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
  bool given[std::size(table)] = {};
  bool givenb[std::size(table)] = {};  // after --versus, B's
  try {
    for (int i = 1; i < argc; ++i) {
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
      if (arg == "--help" || arg == "/?") {
        flag();
        parsed.out = helptext();
        return parsed;
      }
      if (arg == "--version") {
        flag();
        parsed.out = "linesim-batch " + version + "\n";
        return parsed;
      }
      const auto option = std::find_if(std::begin(table), std::end(table),
                                       [&](const Option& t) { return t.name == arg; });
      if (option == std::end(table))
        throw Failure{"linesim-batch: unknown option " + model::quotedvalue(argv[i]) + " (see --help)\n"};
      const bool ofb = o.report.plan.versus.has_value();
      if (ofb && !figureofb(arg))
        throw Failure{"linesim-batch: after --versus give only the figures B changes (--arrival, "
                      "--machine1 to --machine4), not " +
                      model::quotedvalue(argv[i]) + "\n"};
      bool& seen = (ofb ? givenb : given)[option - std::begin(table)];
      if (seen) throw Failure{"linesim-batch: " + std::string(arg) + " is given twice; give it once\n"};
      seen = true;
      if (option->wants.empty()) {
        flag();
      } else if (!hasvalue) {
        if (i + 1 >= argc)
          throw Failure{"linesim-batch: " + std::string(arg) + " needs a value: " + std::string(option->wants) + "\n"};
        value = argv[++i];
      }
      if (ofb) {
        // B's figure, read as A's are into a copy of the options that holds B's.
        Options b = o;
        b.report.parameters = *o.report.plan.versus;
        option->read(b, arg, value);
        o.report.plan.versus = b.report.parameters;
      } else {
        option->read(o, arg, value);
        if (arg == "--versus" && i + 1 >= argc)
          throw Failure{"linesim-batch: --versus needs the figures B changes after it, such as "
                        "--machine4 50,8\n"};
      }
    }
    auto isgiven = [&](std::string_view name) {
      for (std::size_t k = 0; k < std::size(table); ++k)
        if (table[k].name == name) return given[k];
      return false;
    };
    if (isgiven("--seed") && isgiven("--seeds")) throw Failure{"linesim-batch: give --seed or --seeds, not both\n"};
    checkplan(o, isgiven);
  } catch (const Failure& f) {
    parsed.error = f.text;
    parsed.status = usageerror;
    return parsed;
  }
  parsed.options = o;
  return parsed;
}

namespace {

// The text of a number as readnumber takes it, for strtof and strtod, which also take signs,
// hexadecimals, "inf" and "nan".
bool numbertext(std::string_view text, bool exponent) {
  // Without an exponent, a digit first (".5" is refused there, as it always was).
  if (!exponent && (text.empty() || text[0] < '0' || text[0] > '9')) return false;
  std::size_t i = 0, digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (exponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t power = 0;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j, ++power;
    // "1e" or "1e+" is the number 1 followed by more: not a number.
    if (power == 0) return false;
    i = j;
  }
  return i == text.size();
}

template <typename Number, typename Read>
bool readwith(std::string_view text, bool exponent, Number& out, Read read) {
  if (!numbertext(text, exponent)) return false;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const Number n = read(copy.c_str(), &end);
  // Out of range, too great or so small that it is zero, as from_chars says; a subnormal
  // value, which strto* also calls out of range, from_chars gives.
  if (end != copy.c_str() + copy.size()) return false;
  if (errno == ERANGE && (n == 0 || !std::isfinite(n))) return false;
  out = n;
  return true;
}

}  // namespace

bool readnumber(std::string_view text, bool exponent, float& out) {
  return readwith(text, exponent, out, [](const char* s, char** end) { return std::strtof(s, end); });
}

bool readnumber(std::string_view text, bool exponent, double& out) {
  return readwith(text, exponent, out, [](const char* s, char** end) { return std::strtod(s, end); });
}

}  // namespace batch
