// linesim._linesim: the model's experiments for Python. The figures come as the batch
// program's command line and are read by its own parser, so that a bad value is refused with
// the same words; the experiments are run as its writer runs them (report::runexperiment with
// the parsed plan), and the numbers are those of the same report code.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "batch/options.h"
#include "model/measures.h"
#include "model/productionline.h"
#include "model/random.h"
#include "platform/language.h"
#include "platform/textprogram.h"
#include "report/experiment.h"
#include "report/format.h"
#include "report/measures.h"
#include "report/trace.h"
#include "report/verdict.h"
#include "report/versus.h"

namespace py = pybind11;

namespace {

// LINESIM_VERSION must be a macro set by the build that expands to a string literal. The same text
// goes to the parser and out to Python as __version__, so the two agree.
constexpr const char* version = LINESIM_VERSION;

// Stands in for the batch program's main: argv gets a program name first, then pointers borrowed
// from args, which stay valid because args outlives the call. When the parser yields no options,
// its text becomes a Python ValueError. Raising that needs no GIL here, since pybind11 translates
// it at the boundary.
batch::Options parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"linesim-batch"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  const batch::Parsed parsed =
      batch::parsecommandline(static_cast<int>(argv.size()), argv.data(), version);
  if (!parsed.options) {
    // The parser may stop without an error and leave its text in out instead; that text is then
    // the message, so the exception is not left blank.
    std::string message = parsed.error.empty() ? parsed.out : parsed.error;
    // Takes off one newline at most, as the text was meant for a terminal and an exception message
    // carries none at its end.
    if (!message.empty() && message.back() == '\n') message.pop_back();
    throw py::value_error(message);
  }
  return *parsed.options;
}

// The seeds in the order given; with none, the clock's, as the programs take it.
std::vector<std::uint16_t> seedsof(const batch::Options& o) {
  // The cast keeps the low 16 bits of the clock: 1700000000 seconds becomes seed 61696. Two calls
  // within the same second therefore get the same seed.
  if (o.seeds.empty()) return {static_cast<std::uint16_t>(std::time(nullptr))};
  std::vector<std::uint16_t> seeds;
  seeds.reserve(static_cast<std::size_t>(batch::seedcount(o)));
  // Both ends of a range count, so 3 to 5 gives 3, 4, 5, and a seed named twice is kept twice. The
  // counter is an int because a 16-bit one would wrap from 65535 to 0 and the loop would not end.
  for (const batch::SeedRange& r : o.seeds)
    for (int s = r.first; s <= r.last; ++s) seeds.push_back(static_cast<std::uint16_t>(s));
  return seeds;
}

// The GIL let go while the model runs; taken back for a moment to let Python's handlers
// run, so that Ctrl-C is seen between experiments.
class Released {
 public:
  // Must be made by a thread that holds the GIL. While the object lives, the code around it may
  // not touch Python objects, except after checksignals has thrown.
  Released() : state_(PyEval_SaveThread()) {}
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  ~Released() {
    // A null state means that checksignals threw and this thread already holds the GIL; restoring
    // it a second time would be an error.
    if (state_ != nullptr) PyEval_RestoreThread(state_);
  }
  // Throws what a handler raised (KeyboardInterrupt), with the GIL held.
  void checksignals() {
    // PyErr_CheckSignals may run Python code, so the GIL has to be held before it is called.
    PyEval_RestoreThread(state_);
    if (PyErr_CheckSignals() != 0) {
      // Cleared before the throw, so that the destructor, which runs as the exception unwinds,
      // leaves the GIL alone. error_already_set itself also needs the GIL, since it fetches the
      // pending Python error.
      state_ = nullptr;
      throw py::error_already_set();
    }
    // Each release gives a fresh state to be restored later, so it has to be stored again.
    state_ = PyEval_SaveThread();
  }

 private:
  PyThreadState* state_;
};

// A document's piece without the blank lines around it, for print().
std::string lines(const std::string& text) {
  // Just newlines are trimmed; spaces that indent a table's first line stay. For "\n\nabc\n" first
  // is 2 and the last other character is at 4, so 4 + 1 - 2 = 3 characters are kept. Text of
  // newlines alone, or none, gives an empty string.
  const std::size_t first = text.find_first_not_of('\n');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of('\n') + 1 - first);
}

// A read-only NumPy array that owns a copy of the values.
template <class T>
py::array_t<T> frozen(std::vector<py::ssize_t> shape, const T* values) {
  // The product of the shape is the number of values read from the pointer, so the caller must
  // hold at least that many, laid out row by row. Nothing refers to the source after the return,
  // which is why callers may pass the data of a temporary.
  py::array_t<T> a(shape);
  std::copy(values, values + a.size(), a.mutable_data());
  // Comes after the copy because mutable_data refuses an array that is not writeable.
  a.attr("flags").attr("writeable") = false;
  return a;
}

// The one-dimensional case: the vector's length is the shape, and an empty vector gives an array
// of length 0.
template <class T>
py::array_t<T> frozen(const std::vector<T>& values) {
  return frozen<T>({static_cast<py::ssize_t>(values.size())}, values.data());
}

// Builds a new dict at each call, so a caller who changes it does not change the settings behind
// it. Arrival and machines 3 and 4 are pairs of mean and half-range, while machines 1 and 2 are
// single times.
py::dict figuresof(const model::Parameters& p, double confidence) {
  py::dict d;
  d["runs"] = p.runs;
  d["minutes"] = p.minutes;
  d["arrival"] = py::make_tuple(p.arrivalmean, p.arrivalhalf);
  d["machine1"] = p.worktime1;
  d["machine2"] = p.worktime2;
  d["machine3"] = py::make_tuple(p.machine3mean, p.machine3half);
  d["machine4"] = py::make_tuple(p.machine4mean, p.machine4half);
  d["confidence"] = confidence;
  return d;
}

// A deviation or half-width as linesim-batch gives it: to the significant digits that are
// right (report::spread), so that the two hold the same numbers.
double asprinted(double value) {
  const std::string text = report::spread(value);
  // from_chars leaves its target untouched when it finds no number, so a text that is not a number
  // comes back as NaN rather than as 0. It also ignores the locale, which a strtod would not.
  double out = std::numeric_limits<double>::quiet_NaN();
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

// Element by element for the fixed-size arrays of figures. The result is a new array, so the
// full-precision figures stay as they were for further sums.
template <std::size_t n>
std::array<double, n> asprinted(const std::array<double, n>& values) {
  std::array<double, n> out{};
  for (std::size_t k = 0; k < n; ++k) out[k] = asprinted(values[k]);
  return out;
}

// An array made when first asked for, then the same one each time.
template <class Make>
const py::object& cached(py::object& slot, Make make) {
  // A default-made py::object holds null and tests false, which marks a slot not yet filled. If
  // make throws, the slot stays empty and the next access tries again. The GIL must be held.
  if (!slot) slot = make();
  return slot;
}

// One field of each of many figures, as printed where `printed`.
template <class Figures, class Field>
std::vector<double> fieldof(const Figures& figures, Field field, bool printed) {
  // The field is a pointer to member, so one function serves each kind of figure; f.*field reads
  // that member. The values keep the order of the figures, which is the order of the columns in
  // Python.
  std::vector<double> values;
  for (const auto& f : figures) values.push_back(printed ? asprinted(f.*field) : f.*field);
  return values;
}

// A view of the first side.runs records, going by the run count and not by the vector's size, so
// the vector must hold at least that many. It owns nothing and goes stale when the side's vector
// is swapped, resized or destroyed.
std::span<const model::RunRecord> recordsof(const report::Side& side) {
  return {side.records.data(), static_cast<std::size_t>(side.runs)};
}

// The same kind of view over the tallies. It needs a side that was run with measuring, since its
// length too comes from the run count.
std::span<const model::RunTallies> talliesof(const report::Side& side) {
  return {side.tallies.data(), static_cast<std::size_t>(side.runs)};
}

// The verdict as the JSON gives it: a value, in English in every language, as the names are.
std::string verdictvalue(const report::MeasureFigures& m) {
  return report::verdicttext(report::verdictof(m), messages::Language::en);
}

// The experiment's measures, by name in Python: their figures, each run's values, and the
// verdict.
py::tuple measuresobject(const report::MeasureFigures& m, const report::Side& side,
                         const report::Settings& settings) {
  // Filled row after row, so that it can be read as a table of side.runs rows by measurecount
  // columns: measure c of run r lies at r * measurecount + c.
  std::vector<double> byrun;
  byrun.reserve(static_cast<std::size_t>(side.runs) * model::measurecount);
  for (const model::RunTallies& t : talliesof(side)) {
    const model::MeasureValues v = model::measuresof(t);
    byrun.insert(byrun.end(), v.begin(), v.end());
  }
  std::vector<std::int32_t> runs;
  // Each measure carries its own number of runs, so these are given one by one rather than as one
  // count for the experiment.
  for (const report::Figure& f : m.figures) runs.push_back(f.runs);
  const report::Verdict verdict = report::verdictof(m);
  // Python receives a plain tuple, so the order is the contract: mean, deviation, half-width,
  // runs, values by run, verdict, its machine, warm-up, minutes. Means go out in full, while the
  // two spreads are rounded as printed.
  return py::make_tuple(
      frozen(fieldof(m.figures, &report::Figure::mean, false)),
      frozen(fieldof(m.figures, &report::Figure::deviation, true)),
      frozen(fieldof(m.figures, &report::Figure::halfwidth, true)), frozen(runs),
      frozen<double>({side.runs, model::measurecount}, byrun.data()), verdictvalue(m),
      verdict.machine, settings.plan.measuring.warmup, settings.parameters.minutes);
}

// One experiment as it ran: the window's averages, each run's ending, and what the plan
// added; and where the random sequence stood when it began, to run it again measured.
struct Experiment {
  // Filled in by seedexperiments, in an order that matters: settings come first, because keep
  // takes the confidence and the plan from them.
  std::uint16_t seed = 0;
  int number = 0;
  // Taken before the experiment draws anything; measuresofexperiment goes back to it to get the
  // same draws again.
  std::uint32_t start = 0;
  report::Side side;
  bool reached = false;
  std::string warning;  // linesim-batch's line for standard error, or none
  report::RunFigures figures{};
  // Empty until the measures have been worked out, either by keep when the plan asks for them or
  // by the first call of measuresofexperiment.
  std::optional<report::MeasureFigures> measures;
  // Shared and const: the experiments of one call point to the same settings, so nothing may alter
  // them for one experiment alone.
  std::shared_ptr<const report::Settings> settings;
  // Slots for cached. They start null, and they must still be null when seedexperiments copies an
  // experiment, as that happens without the GIL and a reference count may not be changed there.
  py::object meanarray, screenarray, showntuple, deviationarray, halfwidtharray, runsarray;

  // What comes back holds views and pointers into this experiment and into b, not copies, so both
  // must outlive its use. Without b, or without measures, the matching pointers are null, and the
  // report code gets them so.
  report::Experiment reported(const Experiment* b = nullptr) const {
    return {seed,
            number,
            side.averages,
            recordsof(side),
            &side,
            b ? &b->side : nullptr,
            reached,
            measures ? &*measures : nullptr,
            b && b->measures ? &*b->measures : nullptr};
  }

  // Unlike the deviation and half-width, the means are handed over in full, without going through
  // the printed form.
  const py::object& means() {
    return cached(meanarray, [&] { return frozen<double>({7}, figures.mean.data()); });
  }
  const py::object& screen() {
    // The array that valuesof returns is a temporary, but it lives to the end of the full
    // expression, and frozen has copied it by then.
    return cached(screenarray,
                  [&] { return frozen<float>({7}, report::valuesof(side.averages).data()); });
  }
  const py::object& shown() {
    return cached(showntuple, [&] {
      py::tuple t(7);
      const auto values = report::valuesof(side.averages);
      // Written from the single-precision values and not from figures.mean, so the strings match
      // the numbers that screen gives.
      for (std::size_t k = 0; k < 7; ++k) t[k] = report::screen(values[k]);
      return py::object(t);
    });
  }
  const py::object& deviation() {
    // asprinted reads back the text that the report would print, so this may differ from
    // figures.deviation in its last digits. The rounding happens once, as the array is kept in its
    // slot.
    return cached(deviationarray, [&] { return frozen<double>({7}, asprinted(figures.deviation).data()); });
  }
  const py::object& halfwidth() {
    return cached(halfwidtharray, [&] { return frozen<double>({7}, asprinted(figures.halfwidth).data()); });
  }
  const py::object& runsofexperiment() {
    // A table of side.runs rows by 8 columns: the interval in column 0, then the counts in columns
    // 1 to 7. The shape is right only while a record holds exactly seven counts. For example, the
    // third count of run index 2 is at 2 * 8 + 3 = 19.
    return cached(runsarray, [&] {
      std::vector<std::int32_t> values;
      values.reserve(static_cast<std::size_t>(side.runs) * 8);
      for (const model::RunRecord& r : recordsof(side)) {
        values.push_back(r.interarrival);
        values.insert(values.end(), r.counts.begin(), r.counts.end());
      }
      return frozen<std::int32_t>({side.runs, 8}, values.data());
    });
  }

  // The measures, from the runs' tallies. An experiment run without them is run once more
  // from where it began, measured: the same runs, the same draws.
  py::tuple measuresofexperiment() {
    if (!measures) {
      // A measured plan has left its tallies in the side even when the measures themselves were
      // not asked for; then the figures are worked out from those and no second run is needed.
      if (!settings->plan.measured()) {
        // Works on a copy, as the settings are shared with other experiments. Everything but the
        // measures flag stays the same, which the repeat needs in order to make the same runs.
        report::Plan plan = settings->plan;
        plan.measures = true;
        report::Outcome again;
        {
          Released gil;
          // The thread's place in the random sequence is put aside and set back after the repeat,
          // so that asking for measures does not shift what is drawn later.
          const std::uint32_t now = model::randomposition();
          model::setrandomposition(start);
          report::runexperiment(settings->parameters, plan, settings->confidence, again);
          model::setrandomposition(now);
        }
        // Checked again because another Python thread may have called this method while the GIL
        // was released and have filled the measures already. Only the tallies are taken over;
        // records, averages and run count stay, so the repeat must have as many runs as the first.
        if (!measures) side.tallies = std::move(again.a.tallies);
      }
      // Worked out with the GIL held and then kept, so later calls go straight to the tuple.
      if (!measures) measures = report::measurefiguresof(talliesof(side), settings->confidence);
    }
    return measuresobject(*measures, side, *settings);
  }

  // The queues over time: step, the run given, minutes, mean, low, high and that run's own
  // numbers, or None without a trace.
  py::object trace() const {
    const report::Plan& plan = settings->plan;
    // A step of 0 stands for a plan without a trace, so there is nothing to lay out.
    if (plan.measuring.tracestep == 0) return py::none();
    const auto rows = report::tracerowsof(side.trace, plan.measuring.tracestep, plan.tracerun);
    const auto n = static_cast<py::ssize_t>(rows.size());
    // The rows are flattened into one vector for each kind of number and shaped as n by 4 below,
    // which needs four values in every row's array. Value c of row r lies at r * 4 + c.
    std::vector<std::int32_t> minutes, run;
    std::vector<double> mean, low, high;
    for (const report::TraceRow& r : rows) {
      minutes.push_back(r.minute);
      mean.insert(mean.end(), r.mean.begin(), r.mean.end());
      low.insert(low.end(), r.low.begin(), r.low.end());
      high.insert(high.end(), r.high.begin(), r.high.end());
      run.insert(run.end(), r.run.begin(), r.run.end());
    }
    // A tuple read by position. With tracerun 0 no single run was picked, so both the run's number
    // and its table are None, while the mean, low and high over the runs are still given.
    return py::make_tuple(plan.measuring.tracestep,
                          plan.tracerun > 0 ? py::object(py::int_(plan.tracerun)) : py::none(),
                          frozen(minutes), frozen<double>({n, 4}, mean.data()),
                          frozen<double>({n, 4}, low.data()), frozen<double>({n, 4}, high.data()),
                          plan.tracerun > 0 ? py::object(frozen<std::int32_t>({n, 4}, run.data()))
                                            : py::none());
  }

  // With a target precision: on, target, relative, runs, reached and the half-width; or None.
  py::object precision() const {
    const std::optional<report::Precision>& p = settings->plan.precision;
    if (!p) return py::none();
    // Worked out afresh from the side at each call. It is the half-width of the figure that the
    // target is set on, to be compared with target; reached tells how the run ended.
    const report::Figure f = report::precisionfigure(*p, side, settings->confidence);
    return py::make_tuple(report::columnname(p->on), p->target, p->relative, side.runs, reached,
                          asprinted(f.halfwidth));
  }

  std::string text() const {
    // The text shows this experiment alone, since reported is called without a second side;
    // Comparison::text is the one that passes B.
    return lines(report::Document(*settings).experiment(reported(), true));
  }
};

std::shared_ptr<const report::Settings> settingsof(const batch::Options& o) {
  // A copy, so that forcing the table format and dropping the lines per run leaves the parsed
  // options unchanged. Whatever format the command line named, print() then shows a table.
  auto s = std::make_shared<report::Settings>(o.report);
  s->format = report::Format::table;
  s->perrun = false;
  return s;
}

// B's settings: its figures, the plan without the comparison.
std::shared_ptr<const report::Settings> settingsofb(const report::Settings& a) {
  auto b = std::make_shared<report::Settings>(a);
  // Needs a plan with versus set, as the optional is dereferenced unchecked; seedexperiments calls
  // this only in that case. A's settings keep their versus, which the text of the comparison is
  // written from.
  b->parameters = *a.plan.versus;
  b->plan.versus.reset();
  return b;
}

// A side of an outcome as an experiment of its own, its vectors taken.
void keep(Experiment& e, report::Side& side, const report::Outcome& out) {
  // Expects e.settings to be set already. The run count is copied before the figures are made,
  // because recordsof takes its length from it.
  e.side.averages = side.averages;
  e.side.runs = side.runs;
  // Swapping moves the vectors without copying the runs and hands the old ones back to the
  // outcome. The outcome's side is then no longer what was run and must not be read before the
  // next experiment fills it.
  std::swap(e.side.records, side.records);
  std::swap(e.side.tallies, side.tallies);
  std::swap(e.side.trace, side.trace);
  e.reached = out.reached;
  e.figures = report::figuresof(recordsof(e.side), e.settings->confidence);
  // B begins as a copy of A, so without this reset it would keep A's measures whenever the plan
  // does not ask for any.
  e.measures.reset();
  if (e.settings->plan.measures)
    e.measures = report::measurefiguresof(talliesof(e.side), e.settings->confidence);
}

// The experiments of one seed, from the first, as linesim-batch --seed --experiments runs
// them: each one, or only the last (the k-th); with versus, the last one's B beside it.
struct SeedExperiments {
  // Shared pointers, so that an experiment handed to Python lives on after this struct and after a
  // comparison that refers to it.
  std::vector<std::shared_ptr<Experiment>> kept;
  std::shared_ptr<Experiment> b;
};

SeedExperiments seedexperiments(const batch::Options& o, bool lastonly) {
  // Just the first seed is run here; further seeds on the command line are the business of sweep.
  const std::uint16_t seed = seedsof(o).front();
  const auto settings = settingsof(o);
  const auto settingsb = o.report.plan.versus ? settingsofb(*settings) : nullptr;
  SeedExperiments out;
  report::Outcome outcome;
  {
    // The inner block ends the release, so the GIL is held again when the result goes back to
    // pybind11. Inside it no Python object is made: a new Experiment has null slots only.
    Released gil;
    // Seeded once, before the loop: each experiment goes on where the one before it stopped in the
    // sequence.
    model::srand(seed);
    for (long long k = 1; k <= o.experiments; ++k) {
      const std::uint32_t start = model::randomposition();
      report::runexperiment(settings->parameters, settings->plan, settings->confidence, outcome);
      // The earlier experiments still have to be run, since their draws decide where the last one
      // begins. With 5 experiments, 1 to 4 are run and dropped and the fifth is kept.
      if (lastonly && k < o.experiments) {
        gil.checksignals();
        continue;
      }
      auto e = std::make_shared<Experiment>();
      e->seed = seed;
      e->number = static_cast<int>(k);
      e->start = start;
      e->settings = settings;
      keep(*e, outcome.a, outcome);
      // Made after keep, because reported reads the side and the figures that keep has just filled
      // in.
      e->warning = report::Document(*settings).warning(e->reported());
      out.kept.push_back(e);
      if (settingsb) {
        // The copy carries over seed, number and start; keep then replaces the side, figures and
        // measures with B's own. It comes after keep for A, so outcome.b is still untouched. Each
        // pass overwrites out.b, which leaves the last experiment's.
        out.b = std::make_shared<Experiment>(*e);
        out.b->settings = settingsb;
        out.b->warning.clear();
        keep(*out.b, outcome.b, outcome);
      }
      // Not done after the last experiment, so a finished result is not thrown away at this point
      // by a late Ctrl-C.
      if (k < o.experiments) gil.checksignals();
    }
  }
  return out;
}

std::vector<std::shared_ptr<Experiment>> experiments(const std::vector<std::string>& args,
                                                     bool lastonly) {
  // B is dropped even when the command line has versus; compare is the function that hands it
  // over.
  return seedexperiments(parse(args), lastonly).kept;
}

// A and B on common random numbers, and B - A for every count and measure.
struct Comparison {
  // The two sides are also complete experiments, each with its own settings, while settings below
  // are A's, with versus still in them.
  std::shared_ptr<Experiment> a, b;
  std::vector<report::Difference> differences;
  std::shared_ptr<const report::Settings> settings;

  py::tuple difference() const {
    std::vector<std::int32_t> runs;
    for (const report::Difference& d : differences) runs.push_back(d.runs);
    // Five arrays by position: mean, half-width, unpaired half-width, ratio, runs. The two
    // half-widths are rounded as printed; mean and ratio go out in full.
    return py::make_tuple(frozen(fieldof(differences, &report::Difference::mean, false)),
                          frozen(fieldof(differences, &report::Difference::halfwidth, true)),
                          frozen(fieldof(differences, &report::Difference::unpaired, true)),
                          frozen(fieldof(differences, &report::Difference::ratio, false)),
                          frozen(runs));
  }
  std::string text() const {
    return lines(report::Document(*settings).experiment(a->reported(b.get()), true));
  }
};

Comparison compare(const std::vector<std::string>& args) {
  const batch::Options o = parse(args);
  // Checked before anything is run, because without versus there would be no B to read the
  // differences from.
  if (!o.report.plan.versus) throw py::value_error("linesim: a comparison needs --versus");
  // With lastonly the result holds one experiment, the last, and B belongs to that same one. The
  // back() below needs at least one experiment to have been asked for.
  SeedExperiments run = seedexperiments(o, true);
  Comparison c;
  c.a = run.kept.back();
  c.b = run.b;
  c.settings = c.a->settings;
  c.differences = report::differencesof(recordsof(c.a->side), recordsof(c.b->side),
                                        talliesof(c.a->side), talliesof(c.b->side),
                                        o.report.confidence);
  return c;
}

// Experiments of many seeds, side by side, each seed's in order on one thread.
struct Sweep {
  // These vectors run in parallel: index r in each of them is the same experiment. The measures
  // vector is filled along with them when the plan asks for measures and is empty otherwise.
  std::vector<std::int32_t> seeds, numbers;
  std::vector<model::Averages> averages;
  std::vector<report::RunFigures> figures;
  std::vector<report::MeasureFigures> measures;  // with the measures
  std::shared_ptr<const report::Settings> settings;
  unsigned threads = 0;

  std::size_t size() const { return averages.size(); }
  report::Summary summary() const {
    // Built from the stored figures at each call, adding the experiments in row order, so the
    // result does not depend on which thread finished first.
    report::Summary s(settings->parameters.runs, figures.size());
    for (const report::RunFigures& f : figures) s.add(f.sum);
    return s;
  }
  report::MeasureSummary measuresummary() const {
    report::MeasureSummary s(measures.size());
    for (const report::MeasureFigures& m : measures) s.add(m);
    return s;
  }
};

// A seed handed to a thread at a time: its experiments take far longer than the handing.
Sweep sweep(const std::vector<std::string>& args) {
  const batch::Options o = parse(args);
  const std::vector<std::uint16_t> seeds = seedsof(o);
  const auto k = static_cast<std::size_t>(o.experiments);
  Sweep out;
  out.settings = settingsof(o);
  const report::Settings& settings = *out.settings;
  const bool withmeasures = settings.plan.measures;
  // Every row is set aside before the threads start, so each one writes to elements of its own
  // without a lock. The vectors may not grow while the threads run.
  const std::size_t n = seeds.size() * k;
  out.seeds.resize(n);
  out.numbers.resize(n);
  out.averages.resize(n);
  out.figures.resize(n);
  if (withmeasures) out.measures.resize(n);
  out.threads = static_cast<unsigned>(
      std::min<std::size_t>(o.jobs ? o.jobs : platform::processorsavailable(), seeds.size()));

  std::atomic<std::size_t> next = 0;
  std::atomic<bool> stop = false;
  std::mutex lock;
  std::condition_variable finished;
  // Set to the full count before any thread starts, so that an early finisher cannot bring it to 0
  // while others are still to be started.
  unsigned running = out.threads;
  std::exception_ptr failure;
  auto work = [&] {
    try {
      // One outcome for each thread, used again from experiment to experiment; nothing else that
      // the threads write is shared without the lock or an atomic.
      report::Outcome outcome;
      while (!stop) {
        // The atomic increment gives each index to one thread only. Threads past the end get an
        // index beyond the seeds and leave.
        const std::size_t i = next++;
        if (i >= seeds.size()) break;
        // Each seed starts its own sequence, so its rows come out the same whichever thread takes
        // it. This relies on the model keeping its random position for each thread separately.
        model::srand(seeds[i]);
        for (std::size_t j = 0; j < k && !stop; ++j) {
          report::runexperiment(settings.parameters, settings.plan, settings.confidence, outcome);
          // Row by seed and then by experiment: with k = 4, experiment index 1 of seed index 2
          // goes to row 2 * 4 + 1 = 9.
          const std::size_t row = i * k + j;
          out.seeds[row] = seeds[i];
          out.numbers[row] = static_cast<std::int32_t>(j + 1);
          out.averages[row] = outcome.a.averages;
          out.figures[row] = report::figuresof(recordsof(outcome.a), settings.confidence);
          if (withmeasures)
            out.measures[row] = report::measurefiguresof(talliesof(outcome.a), settings.confidence);
        }
      }
    } catch (...) {
      // An exception may not leave a thread's function, as that would end the program. The first
      // one is kept for the calling thread, and stop makes the others leave after their current
      // experiment.
      const std::lock_guard<std::mutex> l(lock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
    // Outside the try, so a failed thread is counted off too; otherwise the wait below would go on
    // for ever. Counting under the lock means the waiting thread cannot miss the last change.
    const std::lock_guard<std::mutex> l(lock);
    if (--running == 0) finished.notify_all();
  };

  // The workers touch no Python objects, so they need no GIL, and other Python threads can go on
  // during the sweep.
  Released gil;
  std::vector<std::thread> workers;
  auto join = [&] {
    for (std::thread& w : workers) w.join();
  };
  // Covers the starting of threads as well: if one cannot be started, those already running must
  // be joined, because destroying a joinable std::thread ends the program.
  try {
    for (unsigned t = 0; t < out.threads; ++t) workers.emplace_back(work);
    // Python's handlers run only on this thread, so it looks for a Ctrl-C often: an
    // interrupted sweep ends once the experiments under way are done.
    for (;;) {
      {
        std::unique_lock<std::mutex> l(lock);
        // Waits at most 2 milliseconds at a time, and the predicate guards against waking without
        // cause. The lock is let go at the end of the block, before the GIL is asked for, so that
        // finishing workers are not held up by it.
        if (finished.wait_for(l, std::chrono::milliseconds(2), [&] { return running == 0; })) break;
      }
      gil.checksignals();
    }
  } catch (...) {
    stop = true;
    // The workers use variables of this call by reference, so they have to be finished before the
    // exception unwinds them. After a signal this waits with the GIL held, which cannot deadlock
    // as the workers do not ask for it.
    join();
    throw;
  }
  join();
  // Read without the lock, since after the join no worker is left to write it. The partly filled
  // sweep is dropped with the exception, and the destructor of gil takes the GIL back on the way
  // out.
  if (failure) std::rethrow_exception(failure);
  return out;
}

// For any container of doubles with size and data, such as the fixed arrays of the summaries; its
// length becomes the array's only dimension.
template <class Values>
py::array_t<double> column(const Values& values) {
  return frozen<double>({static_cast<py::ssize_t>(values.size())}, values.data());
}

// A row of values for each experiment of a sweep, as `of` takes them from it.
template <class T, class Experiments, class Of>
py::array_t<T> rows(const Experiments& experiments, Of of) {
  std::vector<T> values;
  py::ssize_t width = 0;
  for (const auto& e : experiments) {
    const auto row = of(e);
    // The width is that of the last row, so all rows must be equally long for the table to line
    // up. Without experiments the result has shape (0, 0).
    width = static_cast<py::ssize_t>(row.size());
    values.insert(values.end(), row.begin(), row.end());
  }
  return frozen<T>({static_cast<py::ssize_t>(experiments.size()), width}, values.data());
}

// The sweep's measures: each experiment's mean, deviation, half-width and runs, its
// bottleneck and verdict, and the summary over them; or None without the measures.
py::object sweepmeasures(const Sweep& s) {
  if (!s.settings->plan.measures) return py::none();
  using Field = double report::Figure::*;
  // One lambda for the three tables of doubles: the field picks the figure, and printed tells
  // whether it is rounded as linesim-batch prints it. Each table has a row for an experiment and a
  // column for a measure.
  auto each = [&](Field field, bool printed) {
    return rows<double>(s.measures, [&](const report::MeasureFigures& m) {
      return fieldof(m.figures, field, printed);
    });
  };
  py::list verdicts;
  std::vector<std::int32_t> bottlenecks;
  for (const report::MeasureFigures& m : s.measures) {
    // The verdict is worked out from the stored figures of each experiment; its machine goes into
    // an integer array and its English text into a tuple, both in row order.
    const report::Verdict v = report::verdictof(m);
    verdicts.append(verdictvalue(m));
    bottlenecks.push_back(v.machine);
  }
  const report::MeasureSummary::Figures f = s.measuresummary().figures(s.settings->confidence);
  py::dict summary;
  // The spreads alone are rounded as printed; mean, least, quartiles, median and greatest are
  // handed over in full.
  summary["mean"] = column(f.mean);
  summary["deviation"] = column(asprinted(f.deviation));
  summary["halfwidth"] = column(asprinted(f.halfwidth));
  summary["least"] = column(f.least);
  summary["quartile 1"] = column(f.lower);
  summary["median"] = column(f.median);
  summary["quartile 3"] = column(f.upper);
  summary["greatest"] = column(f.greatest);
  // How many experiments count for each measure, which is given by measure and converted to 32-bit
  // integers.
  summary["experiments"] = frozen(std::vector<std::int32_t>(f.experiments.begin(), f.experiments.end()));
  // Again a tuple by position: mean, deviation, half-width, runs, bottlenecks, verdicts, summary,
  // warm-up, minutes.
  return py::make_tuple(
      each(&report::Figure::mean, false), each(&report::Figure::deviation, true),
      each(&report::Figure::halfwidth, true),
      rows<std::int32_t>(s.measures,
                         [](const report::MeasureFigures& m) {
                           std::vector<std::int32_t> runs;
                           for (const report::Figure& f : m.figures) runs.push_back(f.runs);
                           return runs;
                         }),
      frozen(bottlenecks), py::tuple(verdicts), summary, s.settings->plan.measuring.warmup,
      s.settings->parameters.minutes);
}

}  // namespace

PYBIND11_MODULE(_linesim, m) {
  m.doc() = "The production-line model of linesim, compiled; see the package linesim.";
  // As linesim-batch does as it starts: its refusals, tables and warnings in the user's
  // language, the same words in the same environment.
  messages::setlanguage(platform::userlanguage());
  m.attr("__version__") = version;
  // Names the columns of every seven-wide array in this module, so its order has to stay that of
  // the counts in a record.
  py::tuple names(7);
  for (std::size_t k = 0; k < 7; ++k) names[k] = report::countnames[k];
  m.attr("NAMES") = names;
  py::tuple measurenames(static_cast<std::size_t>(model::measurecount));
  for (std::size_t k = 0; k < model::measurecount; ++k) measurenames[k] = report::measurenames[k];
  m.attr("MEASURES") = measurenames;

  // The shared_ptr holder matches the pointers that seedexperiments and Comparison hold, so Python
  // and C++ share one object and its cached arrays. dynamic_attr lets Python code attach
  // attributes of its own.
  py::class_<Experiment, std::shared_ptr<Experiment>>(
      m, "Experiment", py::dynamic_attr(),
      "One experiment: runs of the line from one point of a seed's random sequence, as a "
      "results screen shows it.\n\n"
      "The seven values of each array are in the results screen's order (linesim.NAMES).")
      .def_readonly("seed", &Experiment::seed, "The seed of the random sequence.")
      .def_readonly("number", &Experiment::number,
                    "Which experiment of the seed it is: 1 for the first results screen.")
      .def_property_readonly("averages", &Experiment::means,
                             "The seven averages over the runs: each count's exact mean, "
                             "rounded once.")
      .def_property_readonly("screen", &Experiment::screen,
                             "The seven averages as the results screen has them: the window's "
                             "single-precision numbers (float32).")
      .def_property_readonly("shown", &Experiment::shown,
                             "The seven averages as the results screen writes them, such as "
                             "'91.7'.")
      .def_property_readonly("deviation", &Experiment::deviation,
                             "The standard deviation of each count over the runs (n - 1), to "
                             "the ten significant digits that are right, as linesim-batch "
                             "gives it.")
      .def_property_readonly("halfwidth", &Experiment::halfwidth,
                             "The half-width of each average's Student-t interval at the "
                             "confidence asked for, to ten significant digits.")
      .def_property_readonly("runs", &Experiment::runsofexperiment,
                             "Each run's ending, one row a run: the arrival interval drawn "
                             "for it, then its seven counts.")
      .def_property_readonly("figures",
                             [](const Experiment& e) {
                               return figuresof(e.settings->parameters, e.settings->confidence);
                             },
                             "The figures the line was run with, by keyword (with a target "
                             "precision, runs is the most it may take).")
      .def("_measures", &Experiment::measuresofexperiment)
      .def("_trace", &Experiment::trace)
      .def("_precision", &Experiment::precision)
      .def_readonly("_warning", &Experiment::warning,
                    "linesim-batch's line on standard error about the experiment, or none.")
      .def("__str__", &Experiment::text)
      .def("__repr__", [](const Experiment& e) {
        return "<linesim.Experiment seed " + std::to_string(e.seed) + ", experiment " +
               std::to_string(e.number) + ": " + std::to_string(e.side.runs) + " runs of " +
               std::to_string(e.settings->parameters.minutes) + " minutes>";
      });

  py::class_<Comparison>(m, "Comparison", py::dynamic_attr(),
                         "Two sets of figures on common random numbers: A, B and B - A, run r "
                         "of B from where run r of A began, as linesim-batch --versus.")
      .def_readonly("a", &Comparison::a, "A: the plain experiment of the figures given.")
      .def_readonly("b", &Comparison::b,
                    "B: the same runs with the figures of versus, each from where A's run "
                    "of its number began.")
      .def("_difference", &Comparison::difference)
      .def("__str__", &Comparison::text)
      .def("__repr__", [](const Comparison& c) {
        return "<linesim.Comparison seed " + std::to_string(c.a->seed) + ", experiment " +
               std::to_string(c.a->number) + ": A and B, " + std::to_string(c.a->side.runs) +
               " runs each>";
      });

  // The sweep keeps no Python arrays: each property below builds a new one from the vectors
  // whenever it is read, so reading it twice gives two arrays with equal values.
  py::class_<Sweep>(m, "Sweep", py::dynamic_attr(),
                    "Experiments of many seeds: one row an experiment, in the order of the "
                    "seeds and then of the experiments of each.")
      .def("__len__", &Sweep::size)
      .def_property_readonly("seeds",
                             [](const Sweep& s) { return frozen(s.seeds); },
                             "Each row's seed.")
      .def_property_readonly("numbers",
                             [](const Sweep& s) { return frozen(s.numbers); },
                             "Each row's experiment of its seed: 1, 2, ...")
      .def_property_readonly("averages",
                             [](const Sweep& s) {
                               return rows<double>(s.figures, [](const report::RunFigures& f) {
                                 return f.mean;
                               });
                             },
                             "The seven averages of each experiment (exact means), one row "
                             "each.")
      .def_property_readonly("screen",
                             [](const Sweep& s) {
                               return rows<float>(s.averages, [](const model::Averages& a) {
                                 return report::valuesof(a);
                               });
                             },
                             "The seven averages of each experiment as the results screen has "
                             "them (float32), one row each.")
      .def_property_readonly("deviation",
                             [](const Sweep& s) {
                               return rows<double>(s.figures, [](const report::RunFigures& f) {
                                 return asprinted(f.deviation);
                               });
                             },
                             "The standard deviation over the runs of each count, one row an "
                             "experiment.")
      .def_property_readonly("halfwidth",
                             [](const Sweep& s) {
                               return rows<double>(s.figures, [](const report::RunFigures& f) {
                                 return asprinted(f.halfwidth);
                               });
                             },
                             "The Student-t half-width of each average, one row an experiment.")
      .def_property_readonly("summary",
                             [](const Sweep& s) {
                               // Taken over the experiments' averages, so the deviation here is
                               // between experiments and not between the runs of one.
                               const report::Summary::Figures f = s.summary().figures();
                               std::array<double, 7> halfwidth{};
                               // The factor depends on the number of experiments, not on the
                               // number of runs in each.
                               const double factor = report::intervalfactor(
                                   static_cast<int>(s.size()), s.settings->confidence);
                               // Multiplies the full-precision deviation and rounds afterwards;
                               // starting from the already rounded deviation could change the last
                               // printed digits.
                               for (std::size_t k = 0; k < 7; ++k)
                                 halfwidth[k] = f.deviation[k] * factor;
                               py::dict d;
                               d["mean"] = column(f.mean);
                               d["deviation"] = column(asprinted(f.deviation));
                               d["halfwidth"] = column(asprinted(halfwidth));
                               d["least"] = column(f.least);
                               d["quartile 1"] = column(f.lower);
                               d["median"] = column(f.median);
                               d["quartile 3"] = column(f.upper);
                               d["greatest"] = column(f.greatest);
                               return d;
                             },
                             "Over the experiments' averages, as linesim-batch --seeds sums "
                             "them up: for each figure (mean, deviation, halfwidth of the mean "
                             "over the experiments, least, quartile 1, median, quartile 3, "
                             "greatest) its seven values.")
      .def_readonly("threads", &Sweep::threads, "How many threads ran the sweep.")
      .def_property_readonly("figures",
                             [](const Sweep& s) {
                               return figuresof(s.settings->parameters, s.settings->confidence);
                             },
                             "The figures the line was run with, by keyword.")
      .def("_measures", &sweepmeasures)
      .def("__str__",
           [](const Sweep& s) {
             // Both summaries are locals passed by address, so they have to live until end has
             // returned its text. Without the measures the second one is built over no
             // experiments.
             const report::Summary summary = s.summary();
             const report::MeasureSummary measures = s.measuresummary();
             return lines(report::Document(*s.settings).end(&summary, true, &measures));
           })
      .def("__repr__", [](const Sweep& s) {
        return "<linesim.Sweep of " + std::to_string(s.size()) + " experiments>";
      });

  // The options are thrown away, as Python has no type for them here; what counts is whether parse
  // throws.
  m.def("parse", [](const std::vector<std::string>& args) { parse(args); },
        "Checks a command line of linesim-batch; ValueError with its message if it refuses it.");
  // pybind11/stl.h copies the Python list into the vector of strings before the call, so the code
  // is free to release the GIL while it uses the arguments.
  m.def("experiments", &experiments, py::arg("args"), py::arg("lastonly"),
        "The experiments of the seed that a linesim-batch command line asks for.");
  m.def("compare", &compare, py::arg("args"),
        "A and B of the experiment that a linesim-batch command line with --versus asks for.");
  m.def("sweep", &sweep, py::arg("args"),
        "The experiments of the seeds that a linesim-batch command line asks for, on threads.");
}
