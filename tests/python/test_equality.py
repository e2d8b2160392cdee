"""The module's numbers are linesim-batch's for the same options, value by value."""

import os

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


@pytest.mark.parametrize("case", FIGURES, ids=list(FIGURES))
def test_sweeps_are_the_batch_programs(case):
    keywords, options = FIGURES[case]
    seeds = "41-60,65535,0-7"
    doc = batchjson("--seeds", seeds, "--experiments", "2", "--jobs", "3", *options)
    s = linesim.sweep(seeds, 2, threads=5, **keywords)
    rows = doc["experiments"]
    assert s.seeds.tolist() == [b["seed"] for b in rows]
    assert s.numbers.tolist() == [b["experiment"] for b in rows]
    for name in ("averages", "screen", "deviation", "halfwidth"):
        same(getattr(s, name), [b[name] for b in rows])
    summary = doc["summary"]
    assert summary["experiments"] == len(s)
    assert list(s.summary) == ["mean", "deviation", "least", "quartile 1", "median", "quartile 3",
                               "greatest"]
    for name, values in s.summary.items():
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
