"""Ctrl-C stops a long call within an experiment's time, and the module goes on working."""

import os
import select
import signal
import subprocess
import sys
import time

import pytest

# Runs a call that would take hours and says when it has begun; on KeyboardInterrupt it says
# so, then shows that the module still works. Each experiment is made long enough (about
# half a second, in any build) to be told apart from the time a process takes to notice a
# signal. Before the call it times an experiment as the call runs them (as many threads
# side by side).
CHILD = r"""
import sys, time
import linesim
call, threads, measures = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "measures"
start = time.perf_counter()
linesim.experiment(1, runs=200, minutes=32767)
runs = min(32767, max(200, int(200 * 0.5 / (time.perf_counter() - start))))
figures = dict(runs=runs, minutes=32767)
start = time.perf_counter()
if call == "sweep":
    linesim.sweep(range(threads), threads=threads, measures=measures, **figures)
    experiment = time.perf_counter() - start
else:
    linesim.experiments(1, 2, **figures)
    experiment = (time.perf_counter() - start) / 2
print("experiment", experiment, flush=True)
print("started", flush=True)
try:
    if call == "sweep":
        linesim.sweep(range(65536), threads=threads, measures=measures, **figures)
    else:
        linesim.experiments(1, 1000, **figures)
except KeyboardInterrupt:
    print("interrupted", flush=True)
    print("after", linesim.experiment(12345).shown[3], flush=True)
"""


@pytest.mark.parametrize("call, threads, measures",
                         [("sweep", 2, "counts"), ("sweep", 1, "counts"), ("sweep", 2, "measures"),
                          ("experiments", 1, "counts")],
                         ids=["sweep on two threads", "sweep on one thread",
                              "sweep with measures", "experiments of a seed"])
def test_ctrl_c_stops_a_long_call_within_an_experiments_time(call, threads, measures):
    child = subprocess.Popen([sys.executable, "-c", CHILD, call, str(threads), measures],
                             stdout=subprocess.PIPE, text=True)
    try:
        experiment = float(child.stdout.readline().split()[1])
        assert child.stdout.readline() == "started\n"
        time.sleep(1.5 * experiment)  # well into the long call
        sent = time.monotonic()
        os.kill(child.pid, signal.SIGINT)
        # A child that goes on is not waited for: far past the bound, it has failed.
        ready, _, _ = select.select([child.stdout], [], [], 3 * experiment + 10)
        assert ready, "the call went on after Ctrl-C"
        assert child.stdout.readline() == "interrupted\n"
        stopped = time.monotonic() - sent
        assert child.stdout.readline() == "after 91.7\n"
        assert child.wait(timeout=60) == 0
    finally:
        child.kill()
        child.wait()
    # The experiments under way finish; no other starts.
    assert stopped < 1.2 * experiment + 0.15, (stopped, experiment)
