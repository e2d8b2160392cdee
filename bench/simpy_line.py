#!/usr/bin/env python3
"""The production line as a SimPy model: a benchmark's reference, not a test.

What an analyst would write in SimPy 2.3 (Debian's python3-simpy, `import SimPy`) for the
same experiment as linesim's: parts are processes, machines 1 and 2 are resources, machines 3
and 4 are processes that hold their part against the latest work time drawn. It draws from
the same random sequence in the same order, so that it gives the same counts, and
bench/python_figures.py times it beside the module.

Ties within a minute go as the model's minute step has them: an arrival before a finish,
machine 1's draw before machine 2's, and a second-stage machine's finish after a part that
reaches it in the same minute with a new work time. SimPy runs the events of one moment in
the order they were scheduled, so a process that must come later holds for a time of 0.

    bench/simpy_line.py [--seed N] [--experiments K]
"""

import argparse
import struct
import sys
import time

from SimPy.Simulation import (Process, Resource, activate, hold, initialize, now, passivate,
                              reactivate, release, request, simulate)

_float = struct.Struct("f")


def single(x):
    """x rounded to single precision, as the model keeps its variates."""
    return _float.unpack(_float.pack(x))[0]


class Sequence:
    """The model's pseudo-random sequence: a 32-bit linear congruential generator."""

    def __init__(self, seed):
        self.state = seed

    def meanof4(self, a, b):
        """The mean of four uniforms on [a, b], in single precision. Each uniform is the
        double r * (b - a) / 32767 + a rounded to single, as the model's fast path has it
        (where that double leaves the float in doubt, the model decides in 64-bit
        arithmetic; that is left out here)."""
        step = (b - a) / 32767.0
        total = 0.0
        state = self.state
        for _ in range(4):
            state = (state * 22695477 + 1) & 0xFFFFFFFF
            total = single(total + single(((state >> 16) & 0x7FFF) * step + a))
        self.state = state
        return single(total / 4)

    def drawn(self, mean, half):
        """A work time or interval: the variate plus its mean, truncated toward zero."""
        return int(self.meanof4(-half, half) + mean)


class Line:
    """One run's state: the loads and counts the results screen shows."""

    def __init__(self, sequence, figures):
        self.sequence = sequence
        self.figures = figures
        self.load1 = self.load2 = 0
        self.machine1 = Resource(name="machine 1")
        self.machine2 = Resource(name="machine 2")
        self.stage3 = Stage("machine 3")
        self.stage4 = Stage("machine 4", deferrals=2)


class Stage(Process):
    """Machine 3 or 4: works on one part at a time and holds it against the latest work time
    drawn, which every part that reaches it draws anew."""

    def __init__(self, name, deferrals=1):
        Process.__init__(self, name=name)
        self.load = self.done = 0
        self.start = 0      # the minute its work counter was 0
        self.service = 0    # the latest work time drawn
        # Machine 4's parts come after machine 1's draw of the same minute (one deferral),
        # so its finish waits one step more.
        self.deferrals = deferrals

    def take(self, caller, service):
        """A part reaches the machine now, with a new work time."""
        if self.load == 0:
            self.start = now()
        self.load += 1
        self.service = service
        if self.passive():
            reactivate(self)
        else:
            caller.interrupt(self)

    def work(self):
        while True:
            if self.load == 0:
                yield passivate, self
                continue
            left = self.start + self.service - now()
            if left > 0:
                yield hold, self, left
                if self.interrupted():
                    self.interruptReset()
                    continue
            # A part that comes in this same minute changes the work time first.
            for _ in range(self.deferrals):
                yield hold, self, 0
            if self.interrupted():
                self.interruptReset()
                continue
            if self.start + self.service <= now():
                self.load -= 1
                self.done += 1
                self.start = now()


class Part(Process):
    def visit(self, line, first):
        f = line.figures
        # A first-stage machine takes its parts in turn, each for its work time; whether a
        # part that comes as another leaves is queued first or not, it is done as late.
        if first:
            line.load1 += 1
            yield request, self, line.machine1
            yield hold, self, f["machine1"]
            yield release, self, line.machine1
            line.load1 -= 1
            line.stage3.take(self, line.sequence.drawn(*f["machine3"]))
        else:
            line.load2 += 1
            yield request, self, line.machine2
            yield hold, self, f["machine2"]
            yield release, self, line.machine2
            line.load2 -= 1
            yield hold, self, 0  # machine 1's draw of this minute comes first
            line.stage4.take(self, line.sequence.drawn(*f["machine4"]))


class Source(Process):
    def arrivals(self, line):
        interval = line.sequence.drawn(*line.figures["arrival"]) + 1
        router = 0
        while True:
            yield hold, self, interval
            router = (router + 1) % 3
            part = Part()
            activate(part, part.visit(line, router == 1))


FIGURES = {"arrival": (20.0, 5.0), "machine1": 60, "machine2": 30, "machine3": (60.0, 2.0),
           "machine4": (60.0, 8.0), "minutes": 6000, "runs": 100}


def run(sequence, figures):
    """One run: the seven end-of-run counts in the results screen's order."""
    initialize()
    line = Line(sequence, figures)
    source = Source()
    activate(source, source.arrivals(line))
    for stage in (line.stage3, line.stage4):
        activate(stage, stage.work())
    simulate(until=figures["minutes"])
    done3, done4 = line.stage3.done, line.stage4.done
    return [line.load1, line.load2, line.stage3.load, line.stage4.load, min(done3, done4 // 2),
            done3, done4]


def experiment(sequence, figures=FIGURES):
    """One experiment: the seven averages, each the mean of its count over the runs, and
    each run's counts."""
    runs = [run(sequence, figures) for _ in range(figures["runs"])]
    return [single(sum(counts) / len(runs)) for counts in zip(*runs)], runs


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seed", type=int, default=12345)
    parser.add_argument("--experiments", type=int, default=1)
    args = parser.parse_args()
    sequence = Sequence(args.seed)
    for k in range(1, args.experiments + 1):
        start = time.perf_counter()
        averages, _ = experiment(sequence)
        seconds = time.perf_counter() - start
        print(f"seed {args.seed}, experiment {k}: {' '.join(f'{a:g}' for a in averages)} ({seconds:.3f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
