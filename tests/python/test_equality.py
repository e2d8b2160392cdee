"""The module's numbers are linesim-batch's for the same options, value by value."""

import json
import os
import warnings

import numpy as np
import pytest

import linesim
from conftest import batchjson, runbatch, same

# Keywords of the module, and the same figures as linesim-batch's options.
FIGURES = {
    "defaults": ({}, []),
    "short runs": ({"runs": 3, "minutes": 600}, ["--runs", "3", "--minutes", "600"]),
    "what-if": (
        {"arrival": (18, 5), "machine1": 45, "machine2": 20, "machine3": (30, 0),
         "machine4": (45.5, 0.25), "confidence": 0.9, "runs": 250},
        ["--arrival", "18,5", "--machine1", "45", "--machine2", "20", "--machine3", "30,0",
         "--machine4", "45.5,0.25", "--confidence", "0.9", "--runs", "250"]),
    # Arrivals every other minute for the longest runs: the counters' largest values.
    "longest": ({"arrival": [1.5, 0.5], "minutes": 32767, "runs": 2},
                ["--arrival", "1.5,0.5", "--minutes", "32767", "--runs", "2"]),
    # Values as NumPy and Python give them: numpy scalars, a float written with an exponent.
    "numpy values": (
        {"machine1": np.int64(59), "machine3": (np.float32(60.25), np.float64(1.5)),
         "confidence": 5e-1, "arrival": (2e1, 5e-07)},
        ["--machine1", "59", "--machine3", "60.25,1.5", "--confidence", "0.5",
         "--arrival", "20,0.0000005"]),
}


def check(e, b, figures):
    assert (e.seed, e.number) == (b["seed"], b["experiment"])
    same(e.averages, b["averages"])
    same(e.screen, b["screen"])
    assert list(e.shown) == b["shown"]
    same(e.deviation, b["deviation"])
    same(e.halfwidth, b["halfwidth"])
    expected = [[r["interarrival"], *r["counts"]] for r in b["runs"]]
    assert e.runs.tolist() == expected
    assert e.figures["runs"] == figures["parameters"]["runs"]


@pytest.mark.parametrize("case", FIGURES, ids=list(FIGURES))
def test_experiments_of_a_seed_are_the_batch_programs(case):
    keywords, options = FIGURES[case]
    doc = batchjson("--seed", "54321", "--experiments", "3", "--per-run", *options)
    module = linesim.experiments(54321, 3, **keywords)
    assert len(module) == len(doc["experiments"]) == 3
    for e, b in zip(module, doc["experiments"]):
        check(e, b, doc)
    # The k-th alone is the k-th of the list.
    third = linesim.experiment(54321, 3, **keywords)
    check(third, doc["experiments"][2], doc)


SEEDS = "41-60,65535,0-7"


def sweeps(keywords, options):
    """The same sweep through linesim-batch (its JSON) and the module, on other threads."""
    doc = batchjson("--seeds", SEEDS, "--experiments", "2", "--jobs", "3", *options)
    return doc, linesim.sweep(SEEDS, 2, threads=5, **keywords)


@pytest.mark.parametrize("case", FIGURES, ids=list(FIGURES))
def test_sweeps_are_the_batch_programs(case):
    doc, s = sweeps(*FIGURES[case])
    rows = doc["experiments"]
    assert s.seeds.tolist() == [b["seed"] for b in rows]
    assert s.numbers.tolist() == [b["experiment"] for b in rows]
    for name in ("averages", "screen", "deviation", "halfwidth"):
        same(getattr(s, name), [b[name] for b in rows])
    summary = doc["summary"]
    assert summary["experiments"] == len(s)
    assert list(s.summary) == ["mean", "deviation", "halfwidth", "least", "quartile 1", "median",
                               "quartile 3", "greatest"]
    # The half-width of each mean over the experiments is in the batch program's summary only
    # with the measures (test_sweeps_with_measures_are_the_batch_programs).
    for name, values in s.summary.items():
        if name != "halfwidth":
            same(values, summary[name])


def test_print_shows_the_batch_programs_table():
    table = runbatch("--seed", "12345").stdout
    block = table[table.index("seed 12345, experiment 1"):].rstrip("\n")
    assert str(linesim.experiment(seed=12345)) == block
    assert "91.7" in block  # the window's machine 4 queue for seed 12345
    summary = runbatch("--seeds", "1-30").stdout
    assert str(linesim.sweep(range(1, 31))) == summary[summary.index("summary of 30"):].rstrip("\n")


def test_a_sweep_runs_on_every_processor_it_may_use():
    assert linesim.sweep(range(100), runs=2).threads == min(100, len(os.sched_getaffinity(0)))
    assert linesim.sweep(range(3), runs=2, threads=8).threads == 3


def test_the_numbers_do_not_depend_on_the_threads():
    one = linesim.sweep(range(300), 2, threads=1, runs=20)
    for threads in (2, 7, None):
        other = linesim.sweep(range(300), 2, threads=threads, runs=20)
        for name in ("seeds", "numbers", "averages", "screen", "deviation", "halfwidth"):
            assert np.array_equal(getattr(one, name), getattr(other, name), equal_nan=True), name


# What an experiment runs beyond the counts, as the module's keywords and linesim-batch's
# options, each with figures of its own.
PLANS = {
    "measures of a plain experiment": ({}, []),
    "measures after a warm-up, what-if figures": (
        {"warmup": 1500, "arrival": (18, 5), "machine4": (45.5, 0.25), "runs": 40},
        ["--warmup", "1500", "--arrival", "18,5", "--machine4", "45.5,0.25", "--runs", "40"]),
    "trace": ({"trace": 60}, ["--trace", "60"]),
    "trace with a run, after a warm-up": (
        {"trace": 250, "trace_run": 7, "runs": 30, "minutes": 3000, "warmup": 600},
        ["--trace", "250", "--trace-run", "7", "--runs", "30", "--minutes", "3000",
         "--warmup", "600"]),
    # The last row is minute 98, two before the end.
    "trace every 7 minutes of 100": ({"trace": 7, "minutes": 100, "runs": 9},
                                     ["--trace", "7", "--minutes", "100", "--runs", "9"]),
    "precision on a count": ({"precision": 2, "on": "machine 4 queue"},
                             ["--precision", "2", "--on", "machine 4 queue"]),
    "precision relative, on a measure": (
        {"precision": "5%", "on": "machine 2 time", "runs": 300},
        ["--precision", "5%", "--on", "machine 2 time", "--runs", "300"]),
    "precision at the limit": ({"precision": 0.1, "on": "machine 4 queue", "runs": 15,
                                "minutes": 300},
                               ["--precision", "0.1", "--on", "machine 4 queue", "--runs", "15",
                                "--minutes", "300"]),
}


def checkmeasures(m, b):
    """The module's Measures against an experiment of linesim-batch --measures --per-run."""
    same(m.mean, b["measures"]["mean"])
    same(m.deviation, b["measures"]["deviation"])
    same(m.halfwidth, b["measures"]["halfwidth"])
    assert m.runs.tolist() == b["measures"]["runs"]
    assert (m.verdict, m.bottleneck) == (b["verdict"], b["bottleneck"])
    if "runs" in b:
        same(m.byrun, [r["measures"] for r in b["runs"]])
    assert np.array_equal(m["machine 4 time"], (m.mean[13], m.deviation[13], m.halfwidth[13],
                                                m.runs[13]), equal_nan=True)


def checktrace(t, b, doc):
    assert (t.step, t.run) == (doc["trace"]["step"], doc["trace"]["run"])
    assert t.minutes.tolist() == b["trace"]["minutes"]
    # The batch program lists a machine's numbers together; the module a minute's.
    same(t.mean.T, b["trace"]["mean"])
    same(t.low.T, b["trace"]["low"])
    same(t.high.T, b["trace"]["high"])
    if t.run is None:
        assert t.path is None and "run" not in b["trace"]
    else:
        assert t.path.T.tolist() == b["trace"]["run"]


@pytest.mark.parametrize("case", PLANS, ids=list(PLANS))
def test_plans_are_the_batch_programs(case):
    keywords, options = PLANS[case]
    # The measures do not change the runs: the batch program shows them in every case, and
    # the module measures an experiment that ran without them when they are asked for.
    args = ["--seed", "54321", "--experiments", "3", "--per-run", "--measures", *options]
    done = runbatch("--format", "json", *args)
    assert done.returncode == 0, done.stderr
    doc = json.loads(done.stdout)
    with warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter("always")
        module = linesim.experiments(54321, 3, **keywords)
    for e, b in zip(module, doc["experiments"]):
        check(e, b, doc)
        checkmeasures(e.measures, b)
        if "trace" in doc:
            checktrace(e.trace, b, doc)
        else:
            assert e.trace is None
        if "precision" in doc:
            p = e.precision
            assert (p.on, p.target, p.relative) == tuple(doc["precision"].values())
            assert (p.runs, p.reached) == (b["precision"]["runs"], b["precision"]["reached"])
            same([p.halfwidth], [b["precision"]["halfwidth"]])
            assert len(e.runs) == p.runs
        else:
            assert e.precision is None
    # At the limit, the batch program's line on standard error for each experiment.
    assert [w.category for w in warned] == [linesim.PrecisionWarning] * len(warned)
    assert "".join(str(w.message) + "\n" for w in warned) == done.stderr
    # A warm-up is for the measures: with one, they are in the experiment's table.
    shown = ["--measures"] if "warmup" in keywords else []
    assert str(module[2]) == batchtable(*args[:4], *shown, *options, experiment=3)


def batchtable(*args, experiment):
    """The table of linesim-batch for one experiment, as print() gives it."""
    table = runbatch(*args).stdout
    block = table[table.index(f"seed 54321, experiment {experiment}"):]
    return block[:block.find("\n\nseed ")] if "\n\nseed " in block else block.rstrip("\n")


COMPARISONS = {
    "faster machine 4": ({"versus": {"machine4": (50, 8)}}, ["--versus", "--machine4", "50,8"]),
    "arrivals and machine 1, warm-up, trace with a run": (
        {"versus": {"arrival": (18, 5), "machine1": 45}, "warmup": 500, "trace": 500,
         "trace_run": 3, "runs": 30},
        ["--warmup", "500", "--trace", "500", "--trace-run", "3", "--runs", "30",
         "--versus", "--arrival", "18,5", "--machine1", "45"]),
    "B the figures of A": ({"versus": {"machine2": 30}, "runs": 20},
                           ["--runs", "20", "--versus", "--machine2", "30"]),
}


@pytest.mark.parametrize("case", COMPARISONS, ids=list(COMPARISONS))
def test_comparisons_are_the_batch_programs(case):
    keywords, options = COMPARISONS[case]
    doc = batchjson("--seed", "54321", "--experiments", "3", "--per-run", "--measures", *options)
    c = linesim.compare(54321, 3, **keywords)
    a, b = doc["experiments"][2], doc["experiments"][2]["versus"]
    for e, expected in ((c.a, a), (c.b, b)):
        check(e, expected, doc)
        checkmeasures(e.measures, expected)
        if "trace" in doc:
            checktrace(e.trace, expected, doc)
    assert c.b.figures == {**c.a.figures, **keywords["versus"]}
    d = b["difference"]
    same(c.difference.mean, d["mean"])
    same(c.difference.halfwidth, d["halfwidth"])
    same(c.difference.unpaired, d["unpaired"])
    same(c.difference.ratio, d["ratio"])
    assert c.difference.runs.tolist() == d["runs"]
    # A is the plain experiment: B's runs are the ones moved back in the sequence.
    assert np.array_equal(c.a.runs, linesim.experiment(54321, 3, runs=c.a.figures["runs"]).runs)


def test_a_comparison_prints_as_the_batch_program():
    args = ["--seed", "12345", "--measures", "--versus", "--machine4", "50,8"]
    table = runbatch(*args).stdout
    printed = str(linesim.compare(12345, versus={"machine4": (50, 8)}))
    assert printed == table[table.index("seed 12345, experiment 1"):].rstrip("\n")
    assert "machine 4 queue        91.73      71.5          -20.2300       0.116      2.700  0.043" in printed


SWEEPS = {
    "measures": ({"measures": True}, ["--measures"]),
    "measures after a warm-up, short runs": (
        {"warmup": 100, "runs": 12, "minutes": 900, "machine2": 25},
        ["--measures", "--warmup", "100", "--runs", "12", "--minutes", "900", "--machine2", "25"]),
}


@pytest.mark.parametrize("case", SWEEPS, ids=list(SWEEPS))
def test_sweeps_with_measures_are_the_batch_programs(case):
    keywords, options = SWEEPS[case]
    doc, s = sweeps(keywords, options)
    rows = doc["experiments"]
    m = s.measures
    for name in ("mean", "deviation", "halfwidth"):
        same(getattr(m, name), [b["measures"][name] for b in rows])
    assert m.runs.tolist() == [b["measures"]["runs"] for b in rows]
    assert list(m.verdicts) == [b["verdict"] for b in rows]
    assert m.bottleneck.tolist() == [b["bottleneck"] for b in rows]
    summary = doc["summary"]
    for name, values in s.summary.items():
        same(values, summary[name])
    assert list(m.summary) == list(summary["measures"])
    for name, values in m.summary.items():
        same(values, summary["measures"][name])
    table = runbatch("--seeds", SEEDS, "--experiments", "2", *options).stdout
    assert str(s) == table[table.index(f"summary of {len(s)} experiments"):].rstrip("\n")
