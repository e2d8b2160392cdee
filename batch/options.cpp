/*
 * Turns the command line into batch::Options, or into a text for the caller to print instead. Each
 * argument is looked up in one table, whose entry checks the value and stores it at once; what
 * depends on several options waits until all are read, so up to --versus they may come in any
 * order. From --versus on, the figures go into a second set of parameters that starts as a copy of
 * the first. A refusal is thrown as a finished message and becomes the result's error text and
 * status. Decimal numbers pass a strict check of their spelling before the C library converts
 * them.
 */
#include "batch/options.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <iterator>
#include <string_view>

#include "messages/messages.h"
#include "model/seedtext.h"
#include "report/measures.h"
#include "platform/textprogram.h"

namespace batch {

namespace {

// Newlines stand between the commands and not after the last, so the caller's message decides what
// follows the block.
std::string helptext() {
  std::string seedcommands;
  for (const std::string& line : platform::commandswithvariable("LINESIM_SEED", "N", "linesim"))
    seedcommands += (seedcommands.empty() ? "" : "\n") + std::string(23, ' ') + line;
  return messages::batchhelp(seedcommands) + "\n";
}

// Carries a complete message, its newline included, from whichever reader refuses a value up to
// parsecommandline, so readers need no return value for failure. The reader of --precision catches
// it too, to word the refusal anew.
struct Failure {
  std::string text;
};

// "linesim-batch: --option "value": why", one line.
[[noreturn]] void refusebecause(std::string_view option, std::string_view value, std::string_view why) {
  throw Failure{messages::optionrefused(option, model::quotedvalue(value), why) + "\n"};
}
// For a value of the wrong form: wanted says what the option takes, where refusebecause is given
// the reason itself. Neither returns, so the code after a call may rely on the value being good.
[[noreturn]] void refuse(std::string_view option, std::string_view value, std::string_view wanted) {
  refusebecause(option, value, messages::give(wanted));
}

long long whole(std::string_view option, std::string_view value, long long lo, long long hi) {
  const std::string wanted = messages::wholenumber(std::to_string(lo), std::to_string(hi));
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
  const std::string wanted =
      messages::meanandhalf(std::to_string(model::shortest), std::to_string(model::longest));
  const std::size_t comma = value.find(',');
  float m = 0, h = 0;
  // The split is at the first comma, so in "10,3,2" the second half "3,2" is no number and is
  // refused. The limits apply to the ends of the range, 7 and 13 for "10,3", and are tested in
  // double: a float sum such as 32767 + 0.0005 would round back to 32767 and slip past a limit
  // there.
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
  // One plus is dropped here because readnumber takes no sign; "-5" and "++5" therefore fail
  // there.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  double d = 0;
  if (!readnumber(digits, true, d)) refuse(option, value, wanted);
  return d;
}

std::uint16_t seedof(std::string_view option, std::string_view text) {
  // parseseed is handed a C string, and a string_view need not end in a zero byte.
  const std::string s(text);
  std::uint16_t seed = 0;
  if (!model::parseseed(s.c_str(), seed))
    throw Failure{messages::seedrefused("linesim-batch", option, model::quotedvalue(s)) + "\n"};
  return seed;
}

// A, A-B, or a list of them, each seed once.
std::vector<SeedRange> seedlist(std::string_view option, std::string_view text) {
  auto wrong = [&](const std::string& why) { refusebecause(option, text, messages::seedlistrefused(why)); };
  // number is the whole item for a single seed and one side of the dash for a range; only in the
  // second case does the message quote the item as well.
  auto seedin = [&](std::string_view item, std::string_view number) {
    std::uint16_t seed = 0;
    const std::string s(number);
    if (!model::parseseed(s.c_str(), seed))
      wrong(number == item ? messages::notaseed(model::quotedvalue(number))
                           : messages::notaseedin(model::quotedvalue(number), model::quotedvalue(item)));
    return seed;
  };
  std::vector<SeedRange> ranges;
  std::size_t from = 0;
  for (int n = 1;; ++n) {
    // Without a further comma the item runs to the end of the text, and comma == text.size() ends
    // the loop below. A trailing comma does not end it: "1," goes round again, finds an empty
    // second item and is refused.
    const std::size_t comma = std::min(text.find(',', from), text.size());
    const std::string_view item = text.substr(from, comma - from);
    // "-5" lacks its first seed, "5-" its last, and "1-2-3" has a dash too many; what remains is
    // A-B. "1-3,7" becomes the ranges 1 to 3 and 7 to 7.
    const std::size_t dash = item.find('-');
    SeedRange r{};
    if (item.empty()) {
      wrong(text.empty() ? messages::noseeds() : messages::itemempty(std::to_string(n)));
    } else if (dash == std::string_view::npos) {
      r.first = r.last = seedin(item, item);
    } else if (dash == 0) {
      wrong(messages::nofirstseed(model::quotedvalue(item)));
    } else if (dash + 1 == item.size()) {
      wrong(messages::nolastseed(model::quotedvalue(item)));
    } else if (item.find('-', dash + 1) != std::string_view::npos) {
      wrong(messages::manydashes(model::quotedvalue(item)));
    } else {
      r.first = seedin(item, item.substr(0, dash));
      r.last = seedin(item, item.substr(dash + 1));
      if (r.first > r.last) wrong(messages::endsbeforestart(model::quotedvalue(item)));
    }
    ranges.push_back(r);
    if (comma == text.size()) break;
    from = comma + 1;
  }
  // A seed listed twice would run twice and count twice in the summary.
  std::vector<SeedRange> sorted = ranges;
  // Once sorted by first seed, comparing neighbours is enough: "5-9,1-5" becomes 1-5, 5-9, and 5
  // <= 5 reports seed 5. Only the copy is sorted; the ranges are returned in the order they were
  // written.
  std::sort(sorted.begin(), sorted.end(), [](const SeedRange& a, const SeedRange& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i].first <= sorted[i - 1].last)
      refusebecause(option, text, messages::seedtwice(std::to_string(sorted[i].first)));
  return ranges;
}

// One option of the command line: its name, what its value must be (none for a flag), and
// how it is read into the options.
struct Option {
  std::string_view name;
  // Null marks a flag: parsecommandline then refuses a value given with "=" and calls read with an
  // empty one.
  std::string (*wants)();
  void (*read)(Options& o, std::string_view option, std::string_view value);
};

// 32767 is the greatest std::int16_t, so the cast cannot change a number that whole has let
// through.
std::int16_t count16(std::string_view option, std::string_view value, long long lo) {
  return static_cast<std::int16_t>(whole(option, value, lo, 32767));
}

// An entry's position also indexes the marks parsecommandline keeps of what was given. An option
// that may follow --versus must be named in figureofb too, and its reader may write to
// report.parameters only.
const Option table[] = {
    {"--seed", [] { return messages::wholenumber("0", "65535"); },
     [](Options& o, std::string_view option, std::string_view v) {
       const std::uint16_t s = seedof(option, v);
       // A single seed is a range of one and leaves sweep alone; --seeds sets it even when its
       // list holds one seed.
       o.seeds = {{s, s}};
       o.seedtext = std::to_string(s);
     }},
    {"--seeds", messages::seedlist,
     [](Options& o, std::string_view option, std::string_view v) {
       o.seeds = seedlist(option, v);
       o.seedtext = std::string(v);
       o.sweep = true;
     }},
    {"--experiments", [] { return messages::wholenumber("1", std::to_string(mostexperiments)); },
     [](Options& o, std::string_view option, std::string_view v) {
       o.experiments = whole(option, v, 1, mostexperiments);
     }},
    {"--format", messages::formats,
     [](Options& o, std::string_view option, std::string_view v) {
       if (v == "table") o.report.format = report::Format::table;
       else if (v == "csv") o.report.format = report::Format::csv;
       else if (v == "json") o.report.format = report::Format::json;
       else refuse(option, v, messages::formats());
     }},
    {"--per-run", nullptr, [](Options& o, std::string_view, std::string_view) { o.report.perrun = true; }},
    {"--confidence", messages::confidencerange,
     [](Options& o, std::string_view option, std::string_view v) {
       const std::string wanted = messages::confidencerange();
       const double d = realnumber(option, v, wanted);
       // A fraction, not a percentage: 0.95 and 95e-2 pass, while 95 is refused, as are 0 and 1
       // themselves.
       if (!(d > 0.0 && d < 1.0)) refuse(option, v, wanted);
       o.report.confidence = d;
     }},
    {"--jobs", [] { return messages::wholenumber("1", std::to_string(mostjobs)); },
     [](Options& o, std::string_view option, std::string_view v) {
       o.jobs = static_cast<unsigned>(whole(option, v, 1, mostjobs));
     }},
    {"--arrival", messages::meanandhalfshort,
     [](Options& o, std::string_view option, std::string_view v) {
       meanandhalf(option, v, o.report.parameters.arrivalmean, o.report.parameters.arrivalhalf);
     }},
    {"--machine1", [] { return messages::wholenumber(std::to_string(model::shortest), "32767"); },
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.parameters.worktime1 = count16(option, v, model::shortest);
     }},
    {"--machine2", [] { return messages::wholenumber(std::to_string(model::shortest), "32767"); },
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.parameters.worktime2 = count16(option, v, model::shortest);
     }},
    {"--machine3", messages::meanandhalfshort,
     [](Options& o, std::string_view option, std::string_view v) {
       meanandhalf(option, v, o.report.parameters.machine3mean, o.report.parameters.machine3half);
     }},
    {"--machine4", messages::meanandhalfshort,
     [](Options& o, std::string_view option, std::string_view v) {
       meanandhalf(option, v, o.report.parameters.machine4mean, o.report.parameters.machine4half);
     }},
    {"--minutes", [] { return messages::wholenumber("1", "32767"); },
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.parameters.minutes = count16(option, v, 1);
     }},
    // A deviation needs two runs at least.
    {"--runs", [] { return messages::wholenumber("2", "32767"); },
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.parameters.runs = count16(option, v, 2);
     }},
    {"--measures", nullptr, [](Options& o, std::string_view, std::string_view) { o.report.plan.measures = true; }},
    {"--warmup", [] { return messages::wholenumber("0", std::to_string(model::mostminutes - 1)); },
     [](Options& o, std::string_view option, std::string_view v) {
       // Only the widest limit is checked here, since --minutes may still follow; checkplan
       // compares the warm-up with the actual length.
       o.report.plan.measuring.warmup = static_cast<std::int16_t>(whole(option, v, 0, model::mostminutes - 1));
     }},
    {"--trace", [] { return messages::wholenumber("1", "32767"); },
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.plan.measuring.tracestep = count16(option, v, 1);
     }},
    {"--trace-run", [] { return messages::wholenumber("1", "32767"); },
     [](Options& o, std::string_view option, std::string_view v) {
       o.report.plan.tracerun = count16(option, v, 1);
     }},
    {"--precision", messages::precisionform,
     [](Options& o, std::string_view option, std::string_view v) {
       const std::string wanted = messages::precisionform();
       const bool relative = v.ends_with('%');
       double h = 0;
       try {
         h = realnumber(option, relative ? v.substr(0, v.size() - 1) : v, wanted);
       } catch (const Failure&) {
         refuse(option, v, wanted);  // the value as given, % and all
       }
       if (!(h > 0) || !std::isfinite(h)) refuse(option, v, wanted);
       // --precision and --on fill one Precision between them, in either order: the first creates
       // it, the second keeps what is there. Its existence therefore does not show that both were
       // given, which is why checkplan asks isgiven.
       if (!o.report.plan.precision) o.report.plan.precision = report::Precision{0, false, 0};
       o.report.plan.precision->target = h;
       o.report.plan.precision->relative = relative;
     }},
    {"--on", messages::onform,
     [](Options& o, std::string_view option, std::string_view v) {
       const std::optional<int> column = report::columnof(v);
       if (!column) refuse(option, v, messages::onformlong());
       if (!o.report.plan.precision) o.report.plan.precision = report::Precision{0, false, 0};
       o.report.plan.precision->on = *column;
     }},
    // The rest of the line is B's.
    {"--versus", nullptr, [](Options& o, std::string_view, std::string_view) { o.report.plan.versus = o.report.parameters; }},
};

// The options that may follow --versus: those of the line's figures.
bool figureofb(std::string_view name) {
  // Other settings, such as --minutes and --runs, are shared by A and B and so have to come before
  // --versus.
  return name == "--arrival" || name == "--machine1" || name == "--machine2" ||
         name == "--machine3" || name == "--machine4";
}

// What the plan's options ask of each other and of the figures, seen once all are read.
void checkplan(Options& o, const std::function<bool(std::string_view)>& isgiven) {
  report::Plan& plan = o.report.plan;
  const model::Parameters& a = o.report.parameters;
  auto fail = [](const std::string& text) { throw Failure{text + "\n"}; };
  if (isgiven("--on") && !isgiven("--precision")) fail(messages::onneedsprecision());
  if (plan.precision) {
    if (!isgiven("--on")) fail(messages::precisionneedson());
    // A measure named: the measures are shown as well.
    if (plan.precision->on >= report::countcolumns) plan.measures = true;
    if (plan.versus) fail(messages::precisionorversus());
    if (o.sweep) fail(messages::precisionnosweep());
    if (a.runs < report::firstprecisioncheck) fail(messages::precisionfewruns());
  }
  // Has to come after the precision block, which may turn the measures on: --warmup is then
  // accepted without --measures.
  if (isgiven("--warmup") && !plan.measures) fail(messages::warmupneedsmeasures());
  // The warm-up may be minutes - 1 at most, so at least one minute is left after it.
  if (plan.measuring.warmup >= a.minutes)
    fail(messages::warmuprange(std::to_string(plan.measuring.warmup), std::to_string(a.minutes - 1),
                               std::to_string(a.minutes)));
  const int step = plan.measuring.tracestep;
  // --trace accepts nothing below 1, so a step of 0 means that no trace was asked for.
  if (isgiven("--trace-run") && step == 0) fail(messages::tracerunneedstrace());
  // A step no longer than the run keeps the division below at one row or more.
  if (step > a.minutes) fail(messages::tracerange(std::to_string(step), std::to_string(a.minutes)));
  if (plan.tracerun > a.runs)
    fail(messages::tracerunrange(std::to_string(plan.tracerun), std::to_string(a.runs)));
  if (step > 0) {
    // Every run's numbers at every row are held until the experiment's band is known.
    const long long rows = a.minutes / step;
    // rows is a long long, so the product is formed in 64 bits. With 480 minutes and a step of 10
    // there are 48 rows a run, and 100 runs make 4800 to hold.
    if (rows * a.runs > mosttraced) {
      const long long fewest = (a.minutes + mosttraced / a.runs - 1) / (mosttraced / a.runs);
      fail(messages::tracetoolong(std::to_string(step), std::to_string(a.runs), std::to_string(rows),
                                  std::to_string(rows * a.runs), std::to_string(mosttraced),
                                  std::to_string(fewest)));
    }
  }
}

}  // namespace

// Ranges include both ends, hence the + 1: "1-3,7" counts 3 + 1 = 4. An empty list counts as one
// seed, not none.
long long seedcount(const Options& o) {
  if (o.seeds.empty()) return 1;
  long long n = 0;
  for (const SeedRange& r : o.seeds) n += r.last - r.first + 1;
  return n;
}

// There are three outcomes: options is set; or error and status are; or, for --help and --version,
// out alone. The caller has to look at options first and then at error.
Parsed parsecommandline(int argc, const char* const* argv, const std::string& version) {
  Parsed parsed;
  Options o;
  o.report.version = version;
  // Both arrays run parallel to table. They are separate so that a figure can be given once for A
  // and once more for B, while twice for the same one is refused.
  bool given[std::size(table)] = {};
  bool givenb[std::size(table)] = {};  // after --versus, B's
  try {
    for (int i = 1; i < argc; ++i) {
      std::string_view arg = argv[i];
      std::string_view value;
      bool hasvalue = false;
      // The split is at the first '=', so a value may contain another. "--seeds=" has a value,
      // though an empty one, and does not take the next argument.
      if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasvalue = true;
      }
      auto flag = [&] {
        if (hasvalue) throw Failure{messages::takesnovalue(arg) + "\n"};
      };
      // Answered as soon as it is reached: later arguments go unread, but a mistake before it has
      // already been thrown. Standing ahead of the --versus rule, it also works among B's figures.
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
        throw Failure{messages::unknownoption(model::quotedvalue(argv[i])) + "\n"};
      const bool ofb = o.report.plan.versus.has_value();
      // This also refuses a second --versus, which is not one of B's figures.
      if (ofb && !figureofb(arg))
        throw Failure{messages::versusonlyfigures(model::quotedvalue(argv[i])) + "\n"};
      bool& seen = (ofb ? givenb : given)[option - std::begin(table)];
      if (seen) throw Failure{messages::giventwice(arg) + "\n"};
      seen = true;
      if (option->wants == nullptr) {
        flag();
      } else if (!hasvalue) {
        if (i + 1 >= argc) throw Failure{messages::needsvalue(arg, option->wants()) + "\n"};
        // The next argument is the value whatever it looks like: "--jobs --runs" is refused
        // because "--runs" is no whole number.
        value = argv[++i];
      }
      if (ofb) {
        // B's figure, read as A's are into a copy of the options that holds B's.
        Options b = o;
        // Only the parameters are copied back; anything else a reader changed in b would be lost.
        // After "--arrival 10,5 --versus --machine1 9", B keeps the arrival 10,5 it was copied
        // with.
        b.report.parameters = *o.report.plan.versus;
        option->read(b, arg, value);
        o.report.plan.versus = b.report.parameters;
      } else {
        option->read(o, arg, value);
        // With nothing after it, --versus would set A against an exact copy of itself.
        if (arg == "--versus" && i + 1 >= argc)
          throw Failure{messages::versusneedsfigures() + "\n"};
      }
    }
    // Looks at A's marks only, not at B's. A name absent from the table gives false, so a misspelt
    // one in checkplan would silently switch its check off.
    auto isgiven = [&](std::string_view name) {
      for (std::size_t k = 0; k < std::size(table); ++k)
        if (table[k].name == name) return given[k];
      return false;
    };
    if (isgiven("--seed") && isgiven("--seeds")) throw Failure{messages::seedorseeds() + "\n"};
    checkplan(o, isgiven);
  } catch (const Failure& f) {
    // The half-filled o is dropped and options stays empty, which is how the caller knows not to
    // run.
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
  // digits counts both sides of the point, so "5." passes, and ".5" where an exponent is allowed,
  // but "." alone does not.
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
  // Whatever is left over refuses the text: a space, a second point or, where no exponent is
  // allowed, the e of "1e5".
  return i == text.size();
}

// read fixes the range as well as the type: "1e39" is too great for strtof but not for strtod. out
// is left untouched on failure.
template <typename Number, typename Read>
bool readwith(std::string_view text, bool exponent, Number& out, Read read) {
  if (!numbertext(text, exponent)) return false;
  const std::string copy(text);
  char* end = nullptr;
  // strtof and strtod set errno but never clear it; a stale ERANGE would make a plain "0" look
  // like an underflow below.
  errno = 0;
  const Number n = read(copy.c_str(), &end);
  // Out of range, too great or so small that it is zero, as from_chars says; a subnormal
  // value, which strto* also calls out of range, from_chars gives.
  if (end != copy.c_str() + copy.size()) return false;
  // As a double, "1e-400" gives 0 with ERANGE and is refused; "0" gives 0 without it and passes.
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
