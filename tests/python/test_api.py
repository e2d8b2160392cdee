"""The module's calls: their results, the forms their arguments take, and what they refuse."""

import functools
import pydoc
import sys
import warnings
import threading
import time

import numpy as np
import pytest

import linesim
from conftest import runbatch

# A call of the module, and the linesim-batch options that say the same: both are refused,
# with the same message.
REFUSED = {
    "negative half": ("experiment", {"arrival": (20, -5)}, ["--arrival", "20,-5"]),
    "one number for a pair": ("experiment", {"arrival": (20,)}, ["--arrival", "20"]),
    "pair as text": ("experiment", {"arrival": "20;5"}, ["--arrival", "20;5"]),
    "time under a minute": ("experiment", {"machine3": (1, 0.5)}, ["--machine3", "1,0.5"]),
    "time past the counters": ("experiment", {"machine4": (32766, 1)}, ["--machine4", "32766,1"]),
    "no work time": ("experiment", {"machine1": 0}, ["--machine1", "0"]),
    "fraction for a whole number": ("experiment", {"machine2": 30.0}, ["--machine2", "30.0"]),
    "one run": ("experiment", {"runs": 1}, ["--runs", "1"]),
    "too many minutes": ("experiment", {"minutes": 32768}, ["--minutes", "32768"]),
    "confidence of 1": ("experiment", {"confidence": 1}, ["--confidence", "1"]),
    "confidence not a number": ("experiment", {"confidence": float("nan")}, ["--confidence", "nan"]),
    "seed too large": ("experiment", {"seed": 65536}, ["--seed", "65536"]),
    "negative seed": ("experiment", {"seed": -1}, ["--seed", "-1"]),
    "experiment 0": ("experiment", {"number": 0}, ["--experiments", "0"]),
    "no experiments": ("experiments", {"count": 0}, ["--experiments", "0"]),
    "range backwards": ("sweep", {"seeds": "9-3"}, ["--seeds", "9-3"]),
    "no seeds": ("sweep", {"seeds": []}, ["--seeds", ""]),
    "a seed twice": ("sweep", {"seeds": [3, 1, 2, 2]}, ["--seeds", "3,1-2,2"]),
    "no threads": ("sweep", {"seeds": 1, "threads": 0}, ["--seeds", "1", "--jobs", "0"]),
    "too many threads": ("sweep", {"seeds": 1, "threads": 1025}, ["--seeds", "1", "--jobs", "1025"]),
    "no experiments of each seed": ("sweep", {"seeds": 1, "experiments": 0},
                                    ["--seeds", "1", "--experiments", "0"]),
    "negative warm-up": ("experiment", {"warmup": -1}, ["--measures", "--warmup", "-1"]),
    "warm-up as long as the run": ("experiment", {"warmup": 6000},
                                   ["--measures", "--warmup", "6000"]),
    "warm-up of a sweep past its runs": ("sweep", {"seeds": 1, "minutes": 50, "warmup": 50},
                                         ["--seeds", "1", "--minutes", "50", "--measures",
                                          "--warmup", "50"]),
    "trace of 0": ("experiment", {"trace": 0}, ["--trace", "0"]),
    "trace longer than the run": ("experiment", {"minutes": 600, "trace": 601},
                                  ["--minutes", "600", "--trace", "601"]),
    "trace too large to hold": ("experiment", {"runs": 1000, "trace": 1},
                                ["--runs", "1000", "--trace", "1"]),
    "trace run without a trace": ("experiment", {"trace_run": 2}, ["--trace-run", "2"]),
    "trace run past the runs": ("experiments", {"trace": 60, "trace_run": 101},
                                ["--trace", "60", "--trace-run", "101"]),
    "precision without a name": ("experiment", {"precision": 2}, ["--precision", "2"]),
    "a name without a precision": ("experiment", {"on": "machine 4 queue"},
                                   ["--on", "machine 4 queue"]),
    "precision of 0": ("experiment", {"precision": 0, "on": "machine 4 queue"},
                       ["--precision", "0", "--on", "machine 4 queue"]),
    "precision not a number": ("experiment", {"precision": "nan%", "on": "machine 4 queue"},
                               ["--precision", "nan%", "--on", "machine 4 queue"]),
    "precision on no such name": ("experiment", {"precision": 2, "on": "machine 5 queue"},
                                  ["--precision", "2", "--on", "machine 5 queue"]),
    "precision with under ten runs": ("experiment", {"runs": 9, "precision": 2,
                                                     "on": "machine 4 queue"},
                                      ["--runs", "9", "--precision", "2", "--on",
                                       "machine 4 queue"]),
    "B changing nothing": ("compare", {"versus": {}}, ["--versus"]),
    "B with other runs": ("compare", {"versus": {"runs": 50}}, ["--versus", "--runs", "50"]),
    "B's time under a minute": ("compare", {"versus": {"machine4": (0, 8)}},
                                ["--versus", "--machine4", "0,8"]),
    "B's figure of no machine": ("compare", {"versus": {"machine5": 3}},
                                 ["--versus", "--machine5", "3"]),
}


@pytest.mark.parametrize("case", REFUSED, ids=list(REFUSED))
def test_bad_arguments_are_refused_with_the_batch_programs_message(case):
    call, keywords, options = REFUSED[case]
    done = runbatch(*options)
    assert done.returncode == 2
    assert done.stderr.count("\n") == 1 and done.stderr.startswith("linesim-batch: ")
    with pytest.raises(ValueError) as refused:
        getattr(linesim, call)(**keywords)
    assert str(refused.value) + "\n" == done.stderr


def test_an_experiment_holds_its_runs_and_their_figures():
    e = linesim.experiment(seed=777, runs=40)
    assert e.runs.shape == (40, 8) and e.averages.shape == e.deviation.shape == (7,)
    assert e.averages.dtype == np.float64 and e.screen.dtype == np.float32
    counts = e.runs[:, 1:]
    # Each average is its own column's: the exact mean of its whole counts, rounded once;
    # the window's is the same sum in single precision over the runs.
    assert np.array_equal(e.averages, counts.sum(axis=0) / 40)
    assert np.array_equal(e.screen, (counts.sum(axis=0) / 40).astype(np.float32))
    # To ten significant digits, the digits that are right.
    assert np.allclose(e.deviation, counts.std(axis=0, ddof=1), rtol=1e-9, atol=0)
    # Student's t for 39 degrees of freedom at 97.5 %, over the root of the runs.
    assert np.allclose(e.halfwidth, counts.std(axis=0, ddof=1) * 2.022690920036762 / np.sqrt(40),
                       rtol=1e-9, atol=0)
    assert set(e.runs[:, 0]) <= set(range(15, 26))  # the interval drawn for each run
    assert e.shown == tuple(f"{v:.1f}" for v in e.screen)
    assert e.figures == {"runs": 40, "minutes": 6000, "arrival": (20, 5), "machine1": 60,
                         "machine2": 30, "machine3": (60, 2), "machine4": (60, 8),
                         "confidence": 0.95}
    for name in ("averages", "screen", "deviation", "halfwidth", "runs"):
        with pytest.raises(ValueError):
            getattr(e, name)[0] = 0  # results are read-only
        assert getattr(e, name) is getattr(e, name)


def test_the_kth_experiment_of_a_seed_follows_the_ones_before_it():
    first4 = linesim.experiments(seed=99, count=4, runs=10)
    assert [e.number for e in first4] == [1, 2, 3, 4]
    for k, e in enumerate(first4, start=1):
        kth = linesim.experiment(99, k, runs=10)
        assert kth.number == k and np.array_equal(kth.runs, e.runs)
    assert not np.array_equal(first4[0].runs, first4[1].runs)
    assert np.array_equal(linesim.experiment(99).runs, linesim.experiment(99, runs=100).runs)


def test_no_seed_takes_the_clocks():
    before = int(time.time()) % 65536
    e = linesim.experiment(runs=5)
    after = int(time.time()) % 65536
    assert e.seed in (before, after)
    assert np.array_equal(e.runs, linesim.experiment(e.seed, runs=5).runs)


@pytest.mark.parametrize("seeds, expected", [
    (range(5, 9), [5, 6, 7, 8]),
    (range(0, 10, 3), [0, 3, 6, 9]),
    ([3, 1, 2, 4, 5, 0], [3, 1, 2, 4, 5, 0]),
    (7, [7]),
    (np.arange(65533, 65536), [65533, 65534, 65535]),
    ((s * s for s in range(4)), [0, 1, 4, 9]),
    ("0-2,9", [0, 1, 2, 9]),
], ids=["range", "range with a step", "list", "one seed", "numpy", "generator", "text"])
def test_a_sweep_takes_seeds_in_any_form_and_keeps_their_order(seeds, expected):
    s = linesim.sweep(seeds, 2, runs=3, minutes=100)
    assert s.seeds.tolist() == [seed for seed in expected for _ in range(2)]
    assert s.numbers.tolist() == [1, 2] * len(expected)
    assert len(s) == 2 * len(expected) and s.averages.shape == (len(s), 7)
    first = linesim.experiment(expected[-1], 2, runs=3, minutes=100)
    assert np.array_equal(s.averages[-1], first.averages)
    assert np.array_equal(s.halfwidth[-1], first.halfwidth, equal_nan=True)


def test_results_as_pandas_frames():
    pandas = pytest.importorskip("pandas")
    e = linesim.experiment(seed=12345, runs=20)
    frame = e.to_frame()
    assert list(frame.index) == list(linesim.NAMES)
    assert list(frame.columns) == ["average", "screen", "shown", "deviation", "halfwidth"]
    assert np.array_equal(frame["average"].to_numpy(), e.averages)
    assert frame.loc["machine 4 queue", "shown"] == e.shown[3]
    runs = e.to_frame(runs=True)
    assert list(runs.columns) == ["interarrival", *linesim.NAMES]
    assert runs.index[0] == 1 and np.array_equal(runs.to_numpy(), e.runs)
    s = linesim.sweep([4, 2], 2, runs=5)
    for values in ("averages", "screen", "halfwidth"):
        sf = s.to_frame(values)
        assert list(sf.columns) == ["seed", "experiment", *linesim.NAMES]
        assert sf["seed"].tolist() == [4, 4, 2, 2] and sf["experiment"].tolist() == [1, 2, 1, 2]
        assert np.array_equal(sf[list(linesim.NAMES)].to_numpy(), getattr(s, values), equal_nan=True)
    with pytest.raises(ValueError):
        s.to_frame("shown")
    assert isinstance(frame, pandas.DataFrame)


def test_to_frame_without_pandas_says_what_it_needs(monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)  # import pandas then fails
    with pytest.raises(ImportError, match="python3-pandas"):
        linesim.experiment(seed=1, runs=2).to_frame()


def test_help_describes_every_call_and_value():
    text = pydoc.render_doc(linesim, renderer=pydoc.plaintext)
    for call in (linesim.experiment, linesim.experiments, linesim.compare, linesim.sweep):
        assert call.__doc__ and call.__name__ + "(" in text
    for cls in (linesim.Experiment, linesim.Comparison, linesim.Sweep, linesim.Measures,
                linesim.SweepMeasures, linesim.Trace, linesim.Difference):
        assert cls.__doc__, f"{cls.__name__} has no docstring"
        for name, value in vars(cls).items():
            if name.startswith("_"):
                continue  # the package's own, not shown
            if isinstance(value, (property, functools.cached_property)) or name == "to_frame":
                assert value.__doc__, f"{cls.__name__}.{name} has no docstring"
                assert value.__doc__.strip().splitlines()[0] in text
    for kind in (linesim.Figure, linesim.Change, linesim.Precision, linesim.PrecisionWarning):
        assert kind.__doc__.split()[0] in text
    assert "linesim-batch" in linesim.__doc__ and "KeyboardInterrupt" in linesim.__doc__


@pytest.mark.parametrize("measures", [False, True], ids=["counts", "measures"])
def test_a_sweep_lets_other_python_threads_run(measures):
    done = threading.Event()
    result = {}

    def sweep():
        result["sweep"] = linesim.sweep(range(3000), threads=2, measures=measures)
        done.set()

    worker = threading.Thread(target=sweep)
    worker.start()
    steps = 0
    # While the GIL is held, this thread does not run at all.
    while not done.is_set():
        steps += 1
    worker.join()
    assert len(result["sweep"]) == 3000
    assert steps > 100_000, steps


def test_python_threads_each_run_their_own_experiments():
    seeds = list(range(8))
    alone = {s: linesim.experiments(s, 3, runs=50) for s in seeds}
    together = {}

    def run(seed):
        together[seed] = linesim.experiments(seed, 3, runs=50)

    threads = [threading.Thread(target=run, args=(s,)) for s in seeds]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for s in seeds:
        for a, b in zip(alone[s], together[s]):
            assert np.array_equal(a.runs, b.runs)


def test_the_measures_are_a_mapping_of_figures_over_the_runs():
    e = linesim.experiment(seed=777, runs=40, minutes=900)
    m = e.measures
    assert list(m) == list(linesim.MEASURES) and len(m) == 23
    assert m.byrun.shape == (40, 23) and m.mean.shape == m.runs.shape == (23,)
    # Each figure is over the runs that have a value: a time needs a part that left.
    have = ~np.isnan(m.byrun)
    assert m.runs.tolist() == have.sum(axis=0).tolist()
    for k, name in enumerate(linesim.MEASURES):
        values = m.byrun[have[:, k], k]
        assert m[name] == linesim.Figure(m.mean[k], m.deviation[k], m.halfwidth[k], m.runs[k])
        assert np.isclose(m.mean[k], values.mean(), rtol=1e-13, atol=0)
        assert np.isclose(m.deviation[k], values.std(ddof=1), rtol=1e-9, atol=1e-15)
    # Machine 4 worked in every minute but those before its first part: 40 runs of 900.
    busy = m.byrun[:, linesim.MEASURES.index("machine 4 utilisation")]
    assert ((busy > 0.9) & (busy < 1)).all()
    assert m["machine 4 left"].mean == e.averages[linesim.NAMES.index("finished by 4")]
    assert m.bottleneck in (1, 2, 3, 4) and m.verdict.startswith(f"machine {m.bottleneck}: busy")
    with pytest.raises(KeyError):
        m["machine 4 queue"]  # an average, not a measure
    for array in (m.mean, m.deviation, m.halfwidth, m.runs, m.byrun):
        with pytest.raises(ValueError):
            array[0] = 0
    assert e.measures is m


def test_measures_asked_of_a_plain_experiment_are_those_it_would_have_measured():
    for k, (plain, measured) in enumerate(zip(linesim.experiments(31, 3, runs=30),
                                              linesim.experiments(31, 3, runs=30, trace=6000))):
        assert np.array_equal(plain.runs, measured.runs)
        assert np.array_equal(plain.measures.byrun, measured.measures.byrun, equal_nan=True), k
        assert plain.measures.verdict == measured.measures.verdict


def test_the_trace_ends_with_the_runs_end_counts():
    e = linesim.experiment(seed=12345, trace=60, trace_run=5)
    t = e.trace
    assert t.minutes.tolist() == list(range(60, 6001, 60)) and t.run == 5
    assert np.array_equal(t.hours, np.arange(1, 101))
    assert t.mean.shape == t.low.shape == t.high.shape == t.path.shape == (100, 4)
    # The number at a machine in the last minute is the count the run ends with.
    assert np.array_equal(t.mean[-1], e.averages[:4])
    assert np.array_equal(t.path[-1], e.runs[4, 1:5])
    # The band between the nearest ranks, as NumPy's percentiles interpolate (in twentieths).
    assert np.allclose(t.low[-1], np.percentile(e.runs[:, 1:5], 5, axis=0), rtol=0, atol=1e-12)
    assert np.allclose(t.high[-1], np.percentile(e.runs[:, 1:5], 95, axis=0), rtol=0, atol=1e-12)
    assert (t.low <= t.high).all() and (t.low >= 0).all()
    assert linesim.experiment(seed=12345).trace is None


def test_b_with_the_figures_of_a_differs_by_nothing():
    c = linesim.compare(seed=4, runs=30, versus={"machine1": 60})
    assert np.array_equal(c.a.runs, c.b.runs)
    assert np.array_equal(c.a.measures.byrun, c.b.measures.byrun, equal_nan=True)
    assert (c.difference.mean == 0).all() and (c.difference.halfwidth == 0).all()
    # 0 / 0 where the runs do not differ at all.
    constant = c.difference.unpaired == 0
    assert np.isnan(c.difference.ratio[constant]).all()
    assert (c.difference.ratio[~constant] == 0).all()
    assert np.array_equal(c.a.runs, linesim.experiment(4, runs=30).runs)


def test_a_faster_machine_4_shortens_its_queue_and_leaves_the_rest():
    c = linesim.compare(seed=12345, versus={"machine4": (50, 8)})
    d = c.difference
    assert c.b.figures["machine4"] == (50, 8) and c.a.figures["machine4"] == (60, 8)
    # Machines 1 to 3 draw the same numbers in both.
    for name in ("machine 1 queue", "machine 2 queue", "machine 3 queue", "finished by 3"):
        assert d[name].mean == 0 and d[name].halfwidth == 0
    queue = d["machine 4 queue"]
    assert queue.mean == pytest.approx(c.b.averages[3] - c.a.averages[3], rel=1e-12)
    assert queue.mean < -15
    assert queue.halfwidth < 0.1 * queue.unpaired
    # The half-widths to the ten digits that are right, the ratio exact.
    assert queue.ratio == pytest.approx(queue.halfwidth / queue.unpaired, rel=1e-9)
    assert d["machine 4 time"].mean < 0 and d["throughput"].mean > 0


def test_precision_stops_at_the_first_run_count_where_the_target_holds():
    e = linesim.experiment(seed=12345, precision=2, on="machine 4 queue")
    p = e.precision
    assert (p.on, p.target, p.relative, p.reached) == ("machine 4 queue", 2, False, True)
    # The result is the plain experiment of that many runs; none fewer from the tenth held.
    assert np.array_equal(e.runs, linesim.experiment(12345, runs=p.runs).runs)
    assert p.halfwidth == e.halfwidth[3] <= 2
    for runs in range(10, p.runs):
        assert linesim.experiment(12345, runs=runs).halfwidth[3] > 2, runs
    # 2.2 % of the mean: about 2.02 parts, held at a run count of its own.
    r = linesim.experiment(seed=12345, precision="2.2%", on="machine 4 queue")
    assert r.precision.relative and r.precision.target == 2.2 and r.precision.reached
    assert r.precision.halfwidth <= 0.022 * r.averages[3]
    fewer = linesim.experiment(12345, runs=r.precision.runs - 1)
    assert fewer.halfwidth[3] > 0.022 * fewer.averages[3]


def test_precision_at_the_limit_warns_as_the_batch_program_does():
    with warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter("always")
        e = linesim.experiment(seed=12345, runs=60, precision=1.5, on="machine 4 queue")
    assert not e.precision.reached and e.precision.runs == len(e.runs) == 60
    done = runbatch("--seed", "12345", "--runs", "60", "--precision", "1.5", "--on", "machine 4 queue")
    assert [str(w.message) + "\n" for w in warned] == [done.stderr]
    assert warned[0].category is linesim.PrecisionWarning and warned[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        linesim.experiment(seed=12345, precision=2, on="machine 4 queue")  # reached: no warning


def test_the_new_results_as_pandas_frames():
    pytest.importorskip("pandas")
    e = linesim.experiment(seed=12345, runs=20, trace=600, trace_run=3)
    m = e.measures.to_frame()
    assert list(m.index) == list(linesim.MEASURES)
    assert list(m.columns) == ["mean", "deviation", "halfwidth", "runs"]
    assert np.array_equal(m["mean"].to_numpy(), e.measures.mean, equal_nan=True)
    byrun = e.measures.to_frame(runs=True)
    assert byrun.shape == (20, 23) and byrun.index[0] == 1
    # The trace's frame is the batch program's CSV of it, the minute as the index.
    t = e.trace.to_frame()
    csv = runbatch("--seed", "12345", "--runs", "20", "--trace", "600", "--trace-run", "3",
                   "--format", "csv").stdout.split("\n")  # CR LF, read as text
    assert ["minute", *t.columns] == csv[0].split(",")[2:]
    assert [[str(e.seed), "1", str(m), *map(str, row)] for m, row in zip(t.index, t.to_numpy())] \
        == [[f if "." in f else f"{float(f)}" if n >= 3 else f for n, f in enumerate(line.split(","))]
            for line in csv[1:-1]]
    c = linesim.compare(seed=12345, runs=20, versus={"arrival": (21, 5)})
    frame = c.to_frame()
    assert list(frame.index) == [*linesim.NAMES, *linesim.MEASURES]
    assert list(frame.columns) == ["A", "B", "B - A", "halfwidth", "unpaired", "ratio", "runs"]
    assert np.array_equal(frame["B - A"].to_numpy(), c.difference.mean)
    assert frame.loc["machine 4 queue", "A"] == c.a.averages[3]
    assert frame.loc["throughput", "B"] == c.b.measures["throughput"].mean
    s = linesim.sweep([5, 3], 2, runs=10, measures=True)
    sf = s.measures.to_frame("halfwidth")
    assert list(sf.columns) == ["seed", "experiment", "bottleneck", *linesim.MEASURES]
    assert sf["seed"].tolist() == [5, 5, 3, 3] and sf["experiment"].tolist() == [1, 2, 1, 2]
    assert np.array_equal(sf[list(linesim.MEASURES)].to_numpy(), s.measures.halfwidth,
                          equal_nan=True)
    with pytest.raises(ValueError):
        s.measures.to_frame("verdict")
    assert linesim.sweep([5], runs=10).measures is None


def test_a_comparison_takes_bs_figures_by_name():
    with pytest.raises(TypeError):
        linesim.compare(seed=1, versus=["--machine4", "50,8"])
    with pytest.raises(TypeError):
        linesim.compare(seed=1)  # versus is needed
