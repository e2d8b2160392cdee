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
    >>> e.to_frame()                           # a pandas DataFrame, where pandas is installed
    >>> s = linesim.sweep(range(65536))        # every seed's first experiment, on threads

The seven values of every result are in the results screen's order, linesim.NAMES. The
figures are keywords with the window program's values as defaults; each is checked as
linesim-batch checks its option of the same name, and a bad one raises ValueError with
linesim-batch's message. Ctrl-C (KeyboardInterrupt) stops a long call once the experiments
under way are done.
"""

import decimal
import numbers
import operator

from . import _linesim
from ._linesim import NAMES, Experiment, Sweep, __version__

__all__ = ["experiment", "experiments", "sweep", "Experiment", "Sweep", "NAMES", "__version__"]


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


def _seedarguments(seed):
    return [] if seed is None else ["--seed", _text(seed)]


def experiment(seed=None, number=1, *, runs=100, minutes=6000, arrival=(20, 5), machine1=60,
               machine2=30, machine3=(60, 2), machine4=(60, 8), confidence=0.95):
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

    Returns an Experiment: .averages (the exact means), .screen (the window's float32
    numbers), .shown (as the screen writes them), .deviation, .halfwidth (seven values
    each), .runs (one row a run: its interval, then its seven counts), .to_frame(). print()
    shows them as linesim-batch does.
    """
    args = _seedarguments(seed) + ["--experiments", _text(number)]
    args += _arguments(runs, minutes, arrival, machine1, machine2, machine3, machine4, confidence)
    return _linesim.experiments(args, True)[0]


def experiments(seed=None, count=1, *, runs=100, minutes=6000, arrival=(20, 5), machine1=60,
                machine2=30, machine3=(60, 2), machine4=(60, 8), confidence=0.95):
    """The first count experiments of a seed, in order (linesim-batch --seed SEED
    --experiments COUNT): a list of Experiment, the k-th the seed's k-th results screen.

    The figures are those of experiment().
    """
    args = _seedarguments(seed) + ["--experiments", _text(count)]
    args += _arguments(runs, minutes, arrival, machine1, machine2, machine3, machine4, confidence)
    return _linesim.experiments(args, False)


def sweep(seeds, experiments=1, *, threads=None, runs=100, minutes=6000, arrival=(20, 5),
          machine1=60, machine2=30, machine3=(60, 2), machine4=(60, 8), confidence=0.95):
    """The first experiments of many seeds, run on threads (linesim-batch --seeds SEEDS
    --experiments EXPERIMENTS --jobs THREADS).

    seeds: a seed, a range or any iterable of seeds (or linesim-batch's text, "0-99,500").
    experiments: how many of each seed's first experiments. threads: how many seeds are
    run side by side, 1 to 1024; None gives one a processor. The numbers are the same for
    any number of threads. The figures are those of experiment().

    Returns a Sweep: one row an experiment, in the order of the seeds given, with .seeds,
    .numbers, .averages, .screen, .deviation, .halfwidth, the summary over them (.summary,
    and print()) as linesim-batch --seeds gives it, and .to_frame().
    """
    args = ["--seeds", _seedtext(seeds), "--experiments", _text(experiments)]
    if threads is not None:
        args += ["--jobs", _text(threads)]
    args += _arguments(runs, minutes, arrival, machine1, machine2, machine3, machine4, confidence)
    return _linesim.sweep(args)


def _pandas():
    try:
        import pandas
    except ImportError as e:
        raise ImportError("to_frame() needs pandas (Debian: apt-get install python3-pandas)") from e
    return pandas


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
Sweep.to_frame = _sweepframe
