"""The module's calls: their results, the forms their arguments take, and what they refuse."""

import pydoc
import sys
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
    for call in (linesim.experiment, linesim.experiments, linesim.sweep):
        assert call.__doc__ and call.__name__ + "(" in text
    for cls in (linesim.Experiment, linesim.Sweep):
        for name, value in vars(cls).items():
            if isinstance(value, property) or name == "to_frame":
                assert value.__doc__, f"{cls.__name__}.{name} has no docstring"
                assert value.__doc__.strip().splitlines()[0] in text
    assert "linesim-batch" in linesim.__doc__ and "KeyboardInterrupt" in linesim.__doc__


def test_a_sweep_lets_other_python_threads_run():
    done = threading.Event()
    result = {}

    def sweep():
        result["sweep"] = linesim.sweep(range(3000), threads=2)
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
