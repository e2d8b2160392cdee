#!/usr/bin/env python3
"""Speed figures of the Python module (import linesim), each beside its yardstick in the same
run, with the machine's load:

  batch   one experiment through the module against linesim-batch's per experiment, both
          on one thread: the k-th experiments of one seed, and the first experiments of
          many seeds (goal: at most 1.1 x);
  simpy   the same experiment as the SimPy model of bench/simpy_line.py and through the
          module, with a check that both give the same counts for every run;
  sweep   the first experiment of all 65,536 seeds on one thread and on one a processor
          (goal: a speed-up of at least 0.75 x the processors), then linesim-batch's, as
          much as the machine allows at the time.

    bench/python_figures.py [--build build] [--rounds 5] [--cores N] [batch|simpy|sweep|all]

--cores N keeps the whole process (and linesim-batch) on the first N processors it may use,
so that work elsewhere on a shared machine counts less. Run it with the system's Python,
which has the python3-* packages the module's build serves: /usr/bin/python3.
"""

import argparse
import os
import resource
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def load():
    return "load average " + " ".join(f"{x:.2f}" for x in os.getloadavg())


def wall(call):
    start = time.perf_counter()
    result = call()
    return time.perf_counter() - start, result


def processor(call):
    """The processor time a call takes, in this process and in the programs it ran, and its
    wall time: on a shared machine the first is what the work cost, the second what it took."""
    def used():
        own = resource.getrusage(resource.RUSAGE_SELF)
        children = resource.getrusage(resource.RUSAGE_CHILDREN)
        return own.ru_utime + own.ru_stime + children.ru_utime + children.ru_stime

    start, begun = used(), time.perf_counter()
    call()
    return used() - start, time.perf_counter() - begun


def batch_figures(linesim, batch, rounds, count):
    """Per experiment, median of the rounds, in each round the module and linesim-batch."""
    def program(*args):
        with open(os.devnull, "w") as null:
            subprocess.run([batch, "--jobs", "1", *args], stdout=null, check=True)

    cases = [
        (f"experiments 1 to {count} of seed 1",
         lambda: linesim.experiments(1, count),
         lambda: program("--seed", "1", "--experiments", str(count))),
        (f"the first experiment of seeds 0 to {count - 1}, a call each",
         lambda: [linesim.experiment(seed) for seed in range(count)],
         lambda: program("--seeds", f"0-{count - 1}")),
    ]
    for name, module, yardstick in cases:
        ours, theirs = [], []
        for r in range(rounds):
            # Each goes first in every other round, so that neither has the quieter turn.
            for call, times in ((module, ours), (yardstick, theirs))[::1 if r % 2 == 0 else -1]:
                times.append([t / count for t in processor(call)])
        (a, aw), (b, bw) = ([statistics.median(t[i] for t in times) for i in (0, 1)]
                            for times in (ours, theirs))
        print(f"{name}: processor time per experiment, module {a * 1e3:.3f} ms, linesim-batch "
              f"{b * 1e3:.3f} ms: {a / b:.2f} x (goal <= 1.1); wall {aw * 1e3:.3f} / {bw * 1e3:.3f} ms; "
              f"{load()}", flush=True)


def simpy_figures(linesim, rounds, seed=12345):
    sys.path.insert(0, HERE)
    import simpy_line

    simpy, module = [], []
    same = True
    for _ in range(rounds):
        seconds, (averages, runs) = wall(lambda: simpy_line.experiment(simpy_line.Sequence(seed)))
        simpy.append(seconds)
        seconds, e = wall(lambda: linesim.experiment(seed))
        module.append(seconds)
        same = same and runs == e.runs[:, 1:].tolist() and averages == e.screen.tolist()
    a, b = statistics.median(simpy), statistics.median(module)
    print(f"seed {seed}'s experiment: SimPy {a * 1e3:.1f} ms, module {b * 1e3:.3f} ms: the module "
          f"{a / b:.0f} x faster; every run's counts {'the same' if same else 'DIFFERENT'}; {load()}",
          flush=True)


def sweep_figures(linesim, batch, cores):
    """The module's sweep, then linesim-batch's in the same run, as what the machine allows."""
    def program(jobs):
        with open(os.devnull, "w") as null:
            subprocess.run([batch, "--seeds", "0-65535", "--jobs", str(jobs), "--format", "csv"],
                           stdout=null, check=True)

    sweeps = {}

    def sweep(threads):
        sweeps[threads] = linesim.sweep(range(65536), threads=threads)

    (cpu1, one), (cpun, many) = processor(lambda: sweep(1)), processor(lambda: sweep(cores))
    assert (sweeps[1].averages == sweeps[cores].averages).all()
    # What the speed-up falls short by: processors the threads did not get (others' work),
    # and the dearer experiment on a machine whose processors are all busy.
    print(f"seeds 0-65535 through the module: 1 thread {one:.2f} s, {cores} threads {many:.2f} s: "
          f"speed-up {one / many:.2f} x = {one / many / cores:.2f} x the processors (goal >= 0.75); "
          f"processor time {cpu1:.2f} s / {cpun:.2f} s ({cpun / cpu1:.2f} x), "
          f"{cpun / many:.1f} processors busy on average; {load()}", flush=True)
    one, _ = wall(lambda: program(1))
    many, _ = wall(lambda: program(cores))
    print(f"the same through linesim-batch: --jobs 1 {one:.2f} s, --jobs {cores} {many:.2f} s: "
          f"speed-up {one / many:.2f} x = {one / many / cores:.2f} x the processors; {load()}",
          flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("what", nargs="?", default="all", choices=["batch", "simpy", "sweep", "all"])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--count", type=int, default=2000, help="experiments per batch figure")
    parser.add_argument("--cores", type=int, default=0)
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.build, "python"))
    import linesim

    allowed = sorted(os.sched_getaffinity(0))
    if args.cores:
        os.sched_setaffinity(0, allowed[:args.cores])
    cores = len(os.sched_getaffinity(0))
    print(f"linesim {linesim.__version__} from {os.path.dirname(linesim.__file__)}, Python "
          f"{sys.version.split()[0]}; {cores} processors of {os.cpu_count()}; {load()}", flush=True)
    if args.what in ("batch", "all"):
        batch_figures(linesim, os.path.join(args.build, "linesim-batch"), args.rounds, args.count)
    if args.what in ("simpy", "all"):
        simpy_figures(linesim, args.rounds)
    if args.what in ("sweep", "all"):
        sweep_figures(linesim, os.path.join(args.build, "linesim-batch"), cores)
    return 0


if __name__ == "__main__":
    sys.exit(main())
