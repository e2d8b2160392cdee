"""The production-line model of linesim, for scripts and notebooks.

A small line: parts arrive every 20 +- 5 minutes; the first of every three goes to machine 1
(60 minutes a part) and on to machine 3 (60 +- 2), the others to machine 2 (30) and on to
machine 4 (60 +- 8); the assembly makes a product of one part from machine 3 and two from
machine 4. A run is 6000 minutes; an experiment averages 100 runs' end-of-run counts. These
are the window program's numbers to the bit, and linesim-batch's for the same options.

    >>> import linesim
    >>> e = linesim.experiment(seed=12345)     # the window's first results screen of 12345
    >>> print(e)                               # the seven averages with their intervals
    >>> e.averages, e.halfwidth, e.runs        # NumPy arrays
    >>> e.measures["machine 4 utilisation"]    # the measures of linesim-batch --measures
    >>> e.measures.verdict                     # which machine holds the line back
    >>> linesim.experiment(12345, trace=60).trace.mean    # the queues over time
    >>> linesim.compare(12345, versus={"machine4": (50, 8)}).difference["machine 4 queue"]
    >>> linesim.experiment(12345, precision=2, on="machine 4 queue").precision.runs
    >>> e.to_frame()                           # a pandas DataFrame, where pandas is installed
    >>> s = linesim.sweep(range(65536))        # every seed's first experiment, on threads

The seven values of every result are in the results screen's order, linesim.NAMES; the
measures' in the order of linesim.MEASURES. The figures are keywords with the window
program's values as defaults; each is checked as linesim-batch checks its option of the
same name, and a bad one raises ValueError with linesim-batch's message. Ctrl-C
(KeyboardInterrupt) stops a long call once the experiments under way are done.

The refusals, what print() shows and the warnings are in the user's language, Russian or
English, as linesim-batch's in the same environment: taken from the locale's variables
(LANGUAGE, LC_ALL, LC_MESSAGES, LANG) when the module is imported. The names (NAMES,
MEASURES, the frames' columns) and the verdict are values, as in linesim-batch's JSON: in
English in every language.
"""

import collections
import collections.abc
import decimal
import functools
import numbers
import operator
import warnings

from . import _linesim
from ._linesim import MEASURES, NAMES, Comparison, Experiment, Sweep, __version__

__all__ = ["experiment", "experiments", "compare", "sweep", "Experiment", "Comparison", "Sweep",
           "Measures", "SweepMeasures", "Trace", "Difference", "Figure", "Change", "Precision",
           "PrecisionWarning", "NAMES", "MEASURES", "__version__"]


class PrecisionWarning(UserWarning):
    """An experiment reached its most runs before the half-width it was to reach: the text
    is linesim-batch's line on standard error."""


Figure = collections.namedtuple("Figure", "mean deviation halfwidth runs")
Figure.__doc__ = """One measure over the runs: its mean, the deviation of the runs' values, the
half-width of the mean's Student-t interval, and how many runs it rests on (a time needs a
part that left the machine: a run without one has no value)."""

Change = collections.namedtuple("Change", "mean halfwidth unpaired ratio runs")
Change.__doc__ = """B - A of one average or measure: the mean of the runs' differences, its
paired Student-t half-width, the half-width the same runs would give unpaired
(t sqrt((sA^2 + sB^2) / n)), their ratio (below 1 where the pairing narrowed it), and how
many pairs it rests on."""

Precision = collections.namedtuple("Precision", "on target relative runs reached halfwidth")
Precision.__doc__ = """How an experiment run to a target precision ended: the average or
measure it was for (on), the target (a half-width, or a percentage of the mean when
relative), the runs it took, whether the target held (reached; False when the most runs came
first), and the half-width it ended with."""


def _pandas():
    try:
        import pandas
    except ImportError as e:
        raise ImportError("to_frame() needs pandas (Debian: apt-get install python3-pandas)") from e
    return pandas


class _ByName(collections.abc.Mapping):
    """A mapping of names (cls.names) to what _at(k) gives for the k-th."""

    names = MEASURES

    def __getitem__(self, name):
        try:
            k = self.names.index(name)
        except ValueError:
            raise KeyError(name) from None
        return self._at(k)

    def __iter__(self):
        return iter(self.names)

    def __len__(self):
        return len(self.names)


class Measures(_ByName):
    """The measures of an experiment, as linesim-batch --measures gives them: by name
    (linesim.MEASURES), each a Figure(mean, deviation, halfwidth, runs), over the minutes
    after the warm-up.

    .mean, .deviation, .halfwidth and .runs hold each field of the 23 in order; .byrun each
    run's values (one row a run); .verdict says which machine holds the line back and
    .bottleneck is its number.

    mean queue: the time-average number of parts at the machine (the part in work included)
    or in an assembly buffer; utilisation: the share of the minutes the machine works; time:
    the mean minutes a part spends at the machine, over the parts that left it; left: how
    many did; growth: the least-squares slope of its number, parts an hour; throughput:
    products assembled an hour.
    """

    def __init__(self, values):
        (self.mean, self.deviation, self.halfwidth, self.runs, self.byrun, self.verdict,
         self.bottleneck, self.warmup, self.minutes) = values

    def _at(self, k):
        return Figure(float(self.mean[k]), float(self.deviation[k]), float(self.halfwidth[k]),
                      int(self.runs[k]))

    def __repr__(self):
        return (f"<linesim.Measures over minutes {self.warmup + 1} to {self.minutes}: "
                f"{self.verdict}>")

    def to_frame(self, runs=False):
        """The measures as a pandas DataFrame: a row for each (MEASURES) with its mean,
        deviation, halfwidth and runs; with runs=True, a row for each run with its values
        instead."""
        pandas = _pandas()
        if runs:
            index = pandas.RangeIndex(1, len(self.byrun) + 1, name="run")
            return pandas.DataFrame(self.byrun, columns=list(MEASURES), index=index)
        return pandas.DataFrame({"mean": self.mean, "deviation": self.deviation,
                                 "halfwidth": self.halfwidth, "runs": self.runs},
                                index=pandas.Index(MEASURES, name="measure"))


class SweepMeasures(_ByName):
    """The measures of a sweep's experiments, one row an experiment: by name (MEASURES), a
    Figure of arrays with a value for each experiment.

    .mean, .deviation, .halfwidth and .runs have a row an experiment and a column a measure;
    .bottleneck and .verdicts give each experiment's machine that holds the line back;
    .summary, over the experiments as linesim-batch --seeds --measures sums them up, gives
    for each figure (mean, deviation, halfwidth of the mean, least, quartile 1, median,
    quartile 3, greatest, experiments) its 23 values.
    """

    def __init__(self, values, sweep):
        (self.mean, self.deviation, self.halfwidth, self.runs, self.bottleneck, self.verdicts,
         self.summary, self.warmup, self.minutes) = values
        self._sweep = sweep

    def _at(self, k):
        return Figure(self.mean[:, k], self.deviation[:, k], self.halfwidth[:, k],
                      self.runs[:, k])

    def __repr__(self):
        return (f"<linesim.SweepMeasures of {len(self.mean)} experiments over minutes "
                f"{self.warmup + 1} to {self.minutes}>")

    def to_frame(self, values="mean"):
        """The measures as a pandas DataFrame: a row an experiment, its seed, number and
        bottleneck, then the 23 means (or, with values="deviation", "halfwidth" or "runs",
        those)."""
        if values not in ("mean", "deviation", "halfwidth", "runs"):
            raise ValueError(f"values {values!r}: give 'mean', 'deviation', 'halfwidth' or 'runs'")
        pandas = _pandas()
        frame = pandas.DataFrame(getattr(self, values), columns=list(MEASURES))
        frame.insert(0, "bottleneck", self.bottleneck)
        frame.insert(0, "experiment", self._sweep.numbers)
        frame.insert(0, "seed", self._sweep.seeds)
        return frame


class Trace:
    """The queues over time, as linesim-batch --trace K (--trace-run R) gives them: a row
    every `step` minutes of the runs, and for each of machines 1 to 4 (the columns) the mean
    over the runs of the number of parts at it in that minute and the band of the central 90
    % of runs (the 5th and 95th percentiles, interpolated between the nearest ranks).

    .minutes: each row's minute (step, 2 step, ...); .hours the same in hours; .mean, .low,
    .high: one row a minute, one column a machine; .run: the run chosen with trace_run (1,
    2, ...) or None, and .path its own numbers (as .mean), or None.
    """

    def __init__(self, values):
        self.step, self.run, self.minutes, self.mean, self.low, self.high, self.path = values

    @property
    def hours(self):
        """Each row's minute in hours."""
        return self.minutes / 60

    def __len__(self):
        return len(self.minutes)

    def __repr__(self):
        run = f", with run {self.run}" if self.run is not None else ""
        return f"<linesim.Trace every {self.step} minutes, {len(self)} rows{run}>"

    def to_frame(self):
        """The trace as a pandas DataFrame, as linesim-batch --trace writes its CSV: a row a
        minute (the index), its hour, then for each machine its mean, 5% and 95% (and run
        R)."""
        pandas = _pandas()
        columns = {"hour": self.hours}
        for i in range(4):
            machine = f"machine {i + 1}"
            columns[f"{machine} mean"] = self.mean[:, i]
            columns[f"{machine} 5%"] = self.low[:, i]
            columns[f"{machine} 95%"] = self.high[:, i]
            if self.path is not None:
                columns[f"{machine} run {self.run}"] = self.path[:, i]
        return pandas.DataFrame(columns, index=pandas.Index(self.minutes, name="minute"))


class Difference(_ByName):
    """B - A of a comparison, for the seven averages (NAMES) and then the measures
    (MEASURES): by name, a Change(mean, halfwidth, unpaired, ratio, runs).

    .mean, .halfwidth, .unpaired, .ratio and .runs hold each field of the 30 in order
    (.names): the mean of the runs' differences B - A, its paired Student-t half-width, the
    half-width the same runs would give unpaired, their ratio, and how many pairs of runs
    have the value.
    """

    names = NAMES + MEASURES

    def __init__(self, values):
        self.mean, self.halfwidth, self.unpaired, self.ratio, self.runs = values

    def _at(self, k):
        return Change(float(self.mean[k]), float(self.halfwidth[k]), float(self.unpaired[k]),
                      float(self.ratio[k]), int(self.runs[k]))

    def __repr__(self):
        return "<linesim.Difference B - A of 7 averages and 23 measures>"


def _cached(cls, name, make, doc):
    """A property of cls made on first use and kept."""
    prop = functools.cached_property(make)
    prop.__doc__ = doc
    setattr(cls, name, prop)
    prop.__set_name__(cls, name)


_cached(Experiment, "measures", lambda self: Measures(self._measures()),
        """The measures of linesim-batch --measures, by name: a Measures. An experiment run
        without them (no warmup, trace or precision on a measure) runs once more, measured,
        when first asked: the same runs from the same point of the random sequence.""")
_cached(Experiment, "trace", lambda self: None if (t := self._trace()) is None else Trace(t),
        """The queues over time, with trace=K: a Trace; None without.""")
_cached(Experiment, "precision",
        lambda self: None if (p := self._precision()) is None else Precision(*p),
        """With a target precision: a Precision, with the runs it took; None without.""")
_cached(Comparison, "difference", lambda self: Difference(self._difference()),
        """B - A of every average and measure, with paired half-widths: a Difference.""")
_cached(Sweep, "measures",
        lambda self: None if (m := self._measures()) is None else SweepMeasures(m, self),
        """With measures=True: the measures of each experiment and their summary, a
        SweepMeasures; None without.""")


def _text(value):
    """A value as linesim-batch's command line would have it."""
    if isinstance(value, str):
        return value
    if isinstance(value, (tuple, list)):
        return ",".join(_text(v) for v in value)
    if not isinstance(value, numbers.Integral) and isinstance(value, numbers.Real):
        # The shortest digits of the value, without an exponent, which the options do not read.
        text = repr(float(value))
        return format(decimal.Decimal(text), "f") if "e" in text else text
    try:
        return str(operator.index(value))
    except TypeError:
        return str(value)


def _seedtext(seeds):
    """Seeds as linesim-batch --seeds takes them: ranges A-B and single seeds, by commas."""
    if isinstance(seeds, str):
        return seeds
    try:
        return str(operator.index(seeds))
    except TypeError:
        pass
    items = []
    first = last = None
    for seed in seeds:
        seed = operator.index(seed)
        if last is not None and first >= 0 and seed == last + 1:
            last = seed
            continue
        if first is not None:
            items.append(str(first) if first == last else f"{first}-{last}")
        first = last = seed
    if first is not None:
        items.append(str(first) if first == last else f"{first}-{last}")
    return ",".join(items)


def _arguments(runs, minutes, arrival, machine1, machine2, machine3, machine4, confidence):
    return ["--runs", _text(runs), "--minutes", _text(minutes), "--arrival", _text(arrival),
            "--machine1", _text(machine1), "--machine2", _text(machine2),
            "--machine3", _text(machine3), "--machine4", _text(machine4),
            "--confidence", _text(confidence)]


def _planarguments(measures=False, warmup=0, trace=None, trace_run=None, precision=None, on=None):
    """What an experiment runs beyond the counts, as linesim-batch's options. A warm-up is for
    the measures: with one, they are measured."""
    args = []
    if measures or warmup != 0:
        args.append("--measures")
    if warmup != 0:
        args += ["--warmup", _text(warmup)]
    for option, value in (("--trace", trace), ("--trace-run", trace_run),
                          ("--precision", precision), ("--on", on)):
        if value is not None:
            args += [option, _text(value)]
    return args


def _seedarguments(seed):
    return [] if seed is None else ["--seed", _text(seed)]


def _warned(kept):
    for e in kept:
        if e._warning:
            warnings.warn(e._warning.rstrip("\n"), PrecisionWarning, stacklevel=3)
    return kept


def experiment(seed=None, number=1, *, runs=100, minutes=6000, arrival=(20, 5), machine1=60,
               machine2=30, machine3=(60, 2), machine4=(60, 8), warmup=0, confidence=0.95,
               trace=None, trace_run=None, precision=None, on=None):
    """One experiment: the number-th results screen of the seed (linesim-batch --seed SEED).

    seed: the random sequence's seed, 0 to 65535; None takes the clock's, as the window
    program does (the result's .seed says which). number: 1 is the first experiment of the
    seed, the one the window shows first; the k-th is the k-th results screen when no key
    pressed is F1 (--experiments k, the last of them). It costs k experiments.

    The line's figures, each as the linesim-batch option of its name:
      runs        runs per experiment, 2 to 32767
      minutes     length of a run, 1 to 32767
      arrival     (M, H): the arrival interval parameter, M plus the mean of four uniforms
                  on [-H, H], truncated
      machine1    machine 1's work time, minutes a part
      machine2    machine 2's work time
      machine3    (M, H): machine 3's work time, drawn as the arrival interval is
      machine4    (M, H): machine 4's work time
      confidence  level of the Student-t intervals, between 0 and 1
    Every drawn time must be at least a minute (M - H >= 1, M + H <= 32766).

    Beyond the counts, as linesim-batch's options:
      warmup      the measures over the minutes after the first N only (--warmup)
      trace       K: the queues over time every K minutes (--trace), in .trace
      trace_run   R: run R's own numbers in the trace too (--trace-run)
      precision   H or "H%", with on=NAME: runs added until the half-width of the average
                  or measure NAME is at most H (or H % of its mean), checked from the tenth
                  run on, up to runs (--precision, --on); .precision says how many it took,
                  and a PrecisionWarning when runs came first

    Returns an Experiment: .averages (the exact means), .screen (the window's float32
    numbers), .shown (as the screen writes them), .deviation, .halfwidth (seven values
    each), .runs (one row a run: its interval, then its seven counts), .measures (by name,
    see Measures), .trace, .precision, .to_frame(). print() shows them as linesim-batch
    does.
    """
    args = _seedarguments(seed) + ["--experiments", _text(number)]
    args += _arguments(runs, minutes, arrival, machine1, machine2, machine3, machine4, confidence)
    args += _planarguments(False, warmup, trace, trace_run, precision, on)
    return _warned(_linesim.experiments(args, True))[0]


def experiments(seed=None, count=1, *, runs=100, minutes=6000, arrival=(20, 5), machine1=60,
                machine2=30, machine3=(60, 2), machine4=(60, 8), warmup=0, confidence=0.95,
                trace=None, trace_run=None, precision=None, on=None):
    """The first count experiments of a seed, in order (linesim-batch --seed SEED
    --experiments COUNT): a list of Experiment, the k-th the seed's k-th results screen.

    The figures and the rest are those of experiment().
    """
    args = _seedarguments(seed) + ["--experiments", _text(count)]
    args += _arguments(runs, minutes, arrival, machine1, machine2, machine3, machine4, confidence)
    args += _planarguments(False, warmup, trace, trace_run, precision, on)
    return _warned(_linesim.experiments(args, False))


def compare(seed=None, number=1, *, versus, runs=100, minutes=6000, arrival=(20, 5),
            machine1=60, machine2=30, machine3=(60, 2), machine4=(60, 8), warmup=0,
            confidence=0.95, trace=None, trace_run=None):
    """A what-if on common random numbers (linesim-batch --seed SEED --measures --versus
    ...): the number-th experiment of the seed with the figures given (A), and the same
    runs with the figures of versus changed (B): run r of B starts from the point of the
    random sequence where run r of A did, so that A is exactly experiment(seed, number)
    and each run of B pairs with the run of A that saw the same arrivals.

    versus: the figures B changes, by keyword, such as {"machine4": (50, 8)}: arrival and
    machine1 to machine4. The rest are those of experiment().

    Returns a Comparison: .a and .b (Experiment, with their measures), .difference (B - A
    of every average and measure with its paired half-width, the unpaired one and their
    ratio, see Difference), .to_frame(); print() shows them as linesim-batch does.
    """
    if not isinstance(versus, collections.abc.Mapping):
        raise TypeError("versus: give the figures B changes by name, such as {'machine4': (50, 8)}")
    args = _seedarguments(seed) + ["--experiments", _text(number)]
    args += _arguments(runs, minutes, arrival, machine1, machine2, machine3, machine4, confidence)
    args += _planarguments(True, warmup, trace, trace_run)
    args.append("--versus")
    for name, value in versus.items():
        args += [f"--{name}", _text(value)]
    return _linesim.compare(args)


def sweep(seeds, experiments=1, *, threads=None, runs=100, minutes=6000, arrival=(20, 5),
          machine1=60, machine2=30, machine3=(60, 2), machine4=(60, 8), confidence=0.95,
          measures=False, warmup=0):
    """The first experiments of many seeds, run on threads (linesim-batch --seeds SEEDS
    --experiments EXPERIMENTS --jobs THREADS).

    seeds: a seed, a range or any iterable of seeds (or linesim-batch's text, "0-99,500").
    experiments: how many of each seed's first experiments. threads: how many seeds are
    run side by side, 1 to 1024; None gives one a processor. The numbers are the same for
    any number of threads. measures: each experiment's measures as well (--measures), and
    warmup as for experiment() (with one, the measures are taken). The figures are those of
    experiment().

    Returns a Sweep: one row an experiment, in the order of the seeds given, with .seeds,
    .numbers, .averages, .screen, .deviation, .halfwidth, the summary over them (.summary,
    and print()) as linesim-batch --seeds gives it, .measures (a SweepMeasures, with
    measures), and .to_frame().
    """
    args = ["--seeds", _seedtext(seeds), "--experiments", _text(experiments)]
    if threads is not None:
        args += ["--jobs", _text(threads)]
    args += _arguments(runs, minutes, arrival, machine1, machine2, machine3, machine4, confidence)
    args += _planarguments(measures, warmup)
    return _linesim.sweep(args)


def _experimentframe(self, runs=False):
    """The experiment as a pandas DataFrame: a row for each of the seven counts (NAMES) with
    its average, screen, shown, deviation and halfwidth; with runs=True, a row for each run
    with its interarrival and seven counts instead."""
    pandas = _pandas()
    if runs:
        index = pandas.RangeIndex(1, len(self.runs) + 1, name="run")
        return pandas.DataFrame(self.runs, columns=["interarrival", *NAMES], index=index)
    return pandas.DataFrame({"average": self.averages, "screen": self.screen, "shown": self.shown,
                             "deviation": self.deviation, "halfwidth": self.halfwidth},
                            index=pandas.Index(NAMES, name="count"))


def _comparisonframe(self):
    """The comparison as a pandas DataFrame, as linesim-batch --versus prints it: a row for
    each average (NAMES) and measure (MEASURES) with A's and B's means, B - A, its paired
    half-width, the unpaired one, their ratio and the pairs it rests on."""
    pandas = _pandas()
    d = self.difference
    return pandas.DataFrame({"A": [*self.a.averages, *self.a.measures.mean],
                             "B": [*self.b.averages, *self.b.measures.mean],
                             "B - A": d.mean, "halfwidth": d.halfwidth, "unpaired": d.unpaired,
                             "ratio": d.ratio, "runs": d.runs},
                            index=pandas.Index(Difference.names, name="name"))


def _sweepframe(self, values="averages"):
    """The sweep as a pandas DataFrame: a row an experiment, its seed and number, then the
    seven averages (or, with values="screen", "deviation" or "halfwidth", those)."""
    if values not in ("averages", "screen", "deviation", "halfwidth"):
        raise ValueError(f"values {values!r}: give 'averages', 'screen', 'deviation' or 'halfwidth'")
    pandas = _pandas()
    frame = pandas.DataFrame(getattr(self, values), columns=list(NAMES))
    frame.insert(0, "experiment", self.numbers)
    frame.insert(0, "seed", self.seeds)
    return frame


Experiment.to_frame = _experimentframe
Comparison.to_frame = _comparisonframe
Sweep.to_frame = _sweepframe
