// linesim._linesim: the model's experiments for Python. The figures come as the batch
// program's command line and are read by its own parser, so that a bad value is refused with
// the same words; the numbers are those of the same model and report code.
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
#include <string>
#include <thread>
#include <vector>

#include "batch/options.h"
#include "model/productionline.h"
#include "model/random.h"
#include "platform/textprogram.h"
#include "report/format.h"

namespace py = pybind11;

namespace {

constexpr const char* version = LINESIM_VERSION;

batch::Options parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"linesim-batch"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  const batch::Parsed parsed =
      batch::parsecommandline(static_cast<int>(argv.size()), argv.data(), version);
  if (!parsed.options) {
    std::string message = parsed.error.empty() ? parsed.out : parsed.error;
    if (!message.empty() && message.back() == '\n') message.pop_back();
    throw py::value_error(message);
  }
  return *parsed.options;
}

// The seeds in the order given; with none, the clock's, as the programs take it.
std::vector<std::uint16_t> seedsof(const batch::Options& o) {
  if (o.seeds.empty()) return {static_cast<std::uint16_t>(std::time(nullptr))};
  std::vector<std::uint16_t> seeds;
  seeds.reserve(static_cast<std::size_t>(batch::seedcount(o)));
  for (const batch::SeedRange& r : o.seeds)
    for (int s = r.first; s <= r.last; ++s) seeds.push_back(static_cast<std::uint16_t>(s));
  return seeds;
}

// The GIL let go while the model runs; taken back for a moment to let Python's handlers
// run, so that Ctrl-C is seen between experiments.
class Released {
 public:
  Released() : state_(PyEval_SaveThread()) {}
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  ~Released() {
    if (state_ != nullptr) PyEval_RestoreThread(state_);
  }
  // Throws what a handler raised (KeyboardInterrupt), with the GIL held.
  void checksignals() {
    PyEval_RestoreThread(state_);
    if (PyErr_CheckSignals() != 0) {
      state_ = nullptr;
      throw py::error_already_set();
    }
    state_ = PyEval_SaveThread();
  }

 private:
  PyThreadState* state_;
};

// A document's piece without the blank lines around it, for print().
std::string lines(const std::string& text) {
  const std::size_t first = text.find_first_not_of('\n');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of('\n') + 1 - first);
}

// A read-only NumPy array that owns a copy of the values.
template <class T>
py::array_t<T> frozen(std::vector<py::ssize_t> shape, const T* values) {
  py::array_t<T> a(shape);
  std::copy(values, values + a.size(), a.mutable_data());
  a.attr("flags").attr("writeable") = false;
  return a;
}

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

// The deviations and half-widths as linesim-batch gives them: to the significant digits
// that are right (report::spread), so that the two hold the same numbers.
template <std::size_t n>
std::array<double, n> asprinted(const std::array<double, n>& values) {
  std::array<double, n> out{};
  for (std::size_t k = 0; k < n; ++k) {
    const std::string text = report::spread(values[k]);
    out[k] = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text.data(), text.data() + text.size(), out[k]);
  }
  return out;
}

// An array made when first asked for, then the same one each time.
template <class Make>
const py::object& cached(py::object& slot, Make make) {
  if (!slot) slot = make();
  return slot;
}

// One experiment as the model left it: the window's averages, each run's ending, and what
// the runs give.
struct Experiment {
  std::uint16_t seed = 0;
  int number = 0;
  model::Averages averages{};
  std::vector<model::RunRecord> runs;
  report::RunFigures figures{};
  std::shared_ptr<const report::Settings> settings;
  py::object meanarray, screenarray, showntuple, deviationarray, halfwidtharray, runsarray;

  const py::object& means() {
    return cached(meanarray, [&] { return frozen<double>({7}, figures.mean.data()); });
  }
  const py::object& screen() {
    return cached(screenarray, [&] { return frozen<float>({7}, report::valuesof(averages).data()); });
  }
  const py::object& shown() {
    return cached(showntuple, [&] {
      py::tuple t(7);
      const auto values = report::valuesof(averages);
      for (std::size_t k = 0; k < 7; ++k) t[k] = report::screen(values[k]);
      return py::object(t);
    });
  }
  const py::object& deviation() {
    return cached(deviationarray, [&] { return frozen<double>({7}, asprinted(figures.deviation).data()); });
  }
  const py::object& halfwidth() {
    return cached(halfwidtharray, [&] { return frozen<double>({7}, asprinted(figures.halfwidth).data()); });
  }
  const py::object& runsofexperiment() {
    return cached(runsarray, [&] {
      std::vector<std::int32_t> values;
      values.reserve(runs.size() * 8);
      for (const model::RunRecord& r : runs) {
        values.push_back(r.interarrival);
        values.insert(values.end(), r.counts.begin(), r.counts.end());
      }
      return frozen<std::int32_t>({static_cast<py::ssize_t>(runs.size()), 8}, values.data());
    });
  }
  std::string text() const {
    const report::Document table(*settings);
    return lines(table.experiment({seed, number, averages, runs}, true));
  }
};

void run(Experiment& e, const model::Parameters& p, double confidence) {
  model::runexperiment(p, model::meanof4, e.runs);
  e.averages = model::averages;
  e.figures = report::figuresof(e.runs, confidence);
}

std::shared_ptr<const report::Settings> settingsof(const batch::Options& o) {
  auto s = std::make_shared<report::Settings>(o.report);
  s->format = report::Format::table;
  s->perrun = false;
  return s;
}

// The experiments of one seed, from the first: all of them, or only the last (the k-th).
std::vector<Experiment> experiments(const std::vector<std::string>& args, bool lastonly) {
  const batch::Options o = parse(args);
  const std::uint16_t seed = seedsof(o).front();
  const model::Parameters& p = o.report.parameters;
  const auto settings = settingsof(o);
  std::vector<Experiment> kept;
  Released gil;
  model::srand(seed);
  for (long long k = 1; k <= o.experiments; ++k) {
    // Each experiment's memory is taken as it runs, so that a long call can be stopped
    // before it has taken much.
    if (kept.empty() || !lastonly) {
      kept.emplace_back();
      kept.back().seed = seed;
      kept.back().settings = settings;
      kept.back().runs.resize(static_cast<std::size_t>(p.runs));
    }
    Experiment& e = kept.back();
    e.number = static_cast<int>(k);
    run(e, p, o.report.confidence);
    if (k < o.experiments) gil.checksignals();
  }
  return kept;
}

// Experiments of many seeds, side by side, each seed's in order on one thread.
struct Sweep {
  std::vector<std::int32_t> seeds, numbers;
  std::vector<model::Averages> averages;
  std::vector<report::RunFigures> figures;
  std::shared_ptr<const report::Settings> settings;
  unsigned threads = 0;

  std::size_t size() const { return averages.size(); }
  report::Summary summary() const {
    report::Summary s(settings->parameters.runs, figures.size());
    for (const report::RunFigures& f : figures) s.add(f.sum);
    return s;
  }
};

Sweep sweep(const std::vector<std::string>& args) {
  const batch::Options o = parse(args);
  const std::vector<std::uint16_t> seeds = seedsof(o);
  const model::Parameters p = o.report.parameters;
  const double confidence = o.report.confidence;
  const auto k = static_cast<std::size_t>(o.experiments);
  Sweep out;
  out.settings = settingsof(o);
  const std::size_t n = seeds.size() * k;
  out.seeds.resize(n);
  out.numbers.resize(n);
  out.averages.resize(n);
  out.figures.resize(n);
  out.threads = static_cast<unsigned>(
      std::min<std::size_t>(o.jobs ? o.jobs : platform::processorsavailable(), seeds.size()));

  std::atomic<std::size_t> next = 0;
  std::atomic<bool> stop = false;
  std::mutex lock;
  std::condition_variable finished;
  unsigned running = out.threads;
  std::exception_ptr failure;
  auto work = [&] {
    try {
      std::vector<model::RunRecord> records(static_cast<std::size_t>(p.runs));
      while (!stop) {
        const std::size_t i = next++;
        if (i >= seeds.size()) break;
        model::srand(seeds[i]);
        for (std::size_t j = 0; j < k && !stop; ++j) {
          model::runexperiment(p, model::meanof4, records);
          const std::size_t row = i * k + j;
          out.seeds[row] = seeds[i];
          out.numbers[row] = static_cast<std::int32_t>(j + 1);
          out.averages[row] = model::averages;
          out.figures[row] = report::figuresof(records, confidence);
        }
      }
    } catch (...) {
      const std::lock_guard<std::mutex> l(lock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
    const std::lock_guard<std::mutex> l(lock);
    if (--running == 0) finished.notify_all();
  };

  Released gil;
  std::vector<std::thread> workers;
  auto join = [&] {
    for (std::thread& w : workers) w.join();
  };
  try {
    for (unsigned t = 0; t < out.threads; ++t) workers.emplace_back(work);
    // Python's handlers run only on this thread, so it looks for a Ctrl-C often: an
    // interrupted sweep ends once the experiments under way are done.
    for (;;) {
      {
        std::unique_lock<std::mutex> l(lock);
        if (finished.wait_for(l, std::chrono::milliseconds(2), [&] { return running == 0; })) break;
      }
      gil.checksignals();
    }
  } catch (...) {
    stop = true;
    join();
    throw;
  }
  join();
  if (failure) std::rethrow_exception(failure);
  return out;
}

template <class Values>
py::array_t<double> column(const Values& values) {
  return frozen<double>({7}, values.data());
}

// A row of seven values for each experiment of a sweep, as `of` takes them from it.
template <class T, class Experiments, class Of>
py::array_t<T> rows(const Experiments& experiments, Of of) {
  std::vector<T> values;
  values.reserve(experiments.size() * 7);
  for (const auto& e : experiments) {
    const auto row = of(e);
    values.insert(values.end(), row.begin(), row.end());
  }
  return frozen<T>({static_cast<py::ssize_t>(experiments.size()), 7}, values.data());
}

}  // namespace

PYBIND11_MODULE(_linesim, m) {
  m.doc() = "The production-line model of linesim, compiled; see the package linesim.";
  m.attr("__version__") = version;
  py::tuple names(7);
  for (std::size_t k = 0; k < 7; ++k) names[k] = report::countnames[k];
  m.attr("NAMES") = names;

  py::class_<Experiment>(m, "Experiment",
                         "One experiment: runs of the line from one point of a seed's random "
                         "sequence, as a results screen shows it.\n\n"
                         "The seven values of each array are in the results screen's order "
                         "(linesim.NAMES).")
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
                             "The figures the line was run with, by keyword.")
      .def("__str__", &Experiment::text)
      .def("__repr__", [](const Experiment& e) {
        const model::Parameters& p = e.settings->parameters;
        return "<linesim.Experiment seed " + std::to_string(e.seed) + ", experiment " +
               std::to_string(e.number) + ": " + std::to_string(p.runs) + " runs of " +
               std::to_string(p.minutes) + " minutes>";
      });

  py::class_<Sweep>(m, "Sweep",
                    "Experiments of many seeds: one row an experiment, in the order of the "
                    "seeds and then of the experiments of each.")
      .def("__len__", &Sweep::size)
      .def_property_readonly("seeds",
                             [](const Sweep& s) {
                               return frozen<std::int32_t>({static_cast<py::ssize_t>(s.size())},
                                                           s.seeds.data());
                             },
                             "Each row's seed.")
      .def_property_readonly("numbers",
                             [](const Sweep& s) {
                               return frozen<std::int32_t>({static_cast<py::ssize_t>(s.size())},
                                                           s.numbers.data());
                             },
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
                               const report::Summary::Figures f = s.summary().figures();
                               py::dict d;
                               d["mean"] = column(f.mean);
                               d["deviation"] = column(asprinted(f.deviation));
                               d["least"] = column(f.least);
                               d["quartile 1"] = column(f.lower);
                               d["median"] = column(f.median);
                               d["quartile 3"] = column(f.upper);
                               d["greatest"] = column(f.greatest);
                               return d;
                             },
                             "Over the experiments' averages, as linesim-batch --seeds sums "
                             "them up: for each figure (mean, deviation, least, quartile 1, "
                             "median, quartile 3, greatest) its seven values.")
      .def_readonly("threads", &Sweep::threads, "How many threads ran the sweep.")
      .def_property_readonly("figures",
                             [](const Sweep& s) {
                               return figuresof(s.settings->parameters, s.settings->confidence);
                             },
                             "The figures the line was run with, by keyword.")
      .def("__str__",
           [](const Sweep& s) {
             const report::Summary summary = s.summary();
             return lines(report::Document(*s.settings).end(&summary, true));
           })
      .def("__repr__", [](const Sweep& s) {
        return "<linesim.Sweep of " + std::to_string(s.size()) + " experiments>";
      });

  m.def("parse", [](const std::vector<std::string>& args) { parse(args); },
        "Checks a command line of linesim-batch; ValueError with its message if it refuses it.");
  m.def("experiments", &experiments, py::arg("args"), py::arg("lastonly"),
        "The experiments of the seed that a linesim-batch command line asks for.");
  m.def("sweep", &sweep, py::arg("args"),
        "The experiments of the seeds that a linesim-batch command line asks for, on threads.");
}
