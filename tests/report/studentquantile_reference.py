#!/usr/bin/python3
# Prints the reference table of tests/report/statistics_test.cpp: quantiles of Student's t
# at 50 digits with Debian's python3-mpmath, from the distribution's own definition (the
# regularized incomplete beta function) and a bracketing root finder, at the exact binary
# values of the doubles the test passes. Not run by the suite:
#   /usr/bin/python3 tests/report/studentquantile_reference.py
from mpmath import mp, mpf, betainc, findroot

mp.dps = 50


def lower(t, df):
    """P(T <= t) for t <= 0."""
    return betainc(mpf(df) / 2, mpf(1) / 2, 0, df / (df + t * t), regularized=True) / 2


def quantile(p, df):
    p = mpf(p)
    if p == mpf(1) / 2:
        return mpf(0)
    tail = min(p, 1 - p)
    lo, hi = mpf(-1), mpf(0)
    while lower(lo, df) > tail:
        hi, lo = lo, lo * 2
    t = findroot(lambda x: lower(x, df) - tail, (lo, hi), solver='illinois',
                 tol=mpf(10) ** -45, maxsteps=400)
    return t if p < mpf(1) / 2 else -t


ps = [1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 0.01, 0.025, 0.05, 0.1, 0.25, 0.4, 0.49, 0.5,
      0.6, 0.75, 0.9, 0.95, 0.975, 0.99, 0.995, 0.999, 0.9995, 0.9999]
dfs = [1, 2, 3, 4, 5, 6, 7, 10, 20, 30, 99, 100, 1000, 9999, 32766]
print("// t(p, df), from tests/report/studentquantile_reference.py.")
for df in dfs:
    for i in range(0, len(ps), 3):
        print("    " + " ".join("{%s, %d, %s}," % (repr(p), df, mp.nstr(quantile(p, df), 21))
                                for p in ps[i:i + 3]))

# The half-width's factor t((1 + c) / 2, n - 1) / sqrt(n) at confidence c over n runs, the
# quantile's p taken exactly as 1 - (1 - c) / 2.
confidences = [0.5, 0.9, 0.95, 0.99, 0.999, 0.9999998]
runs = [2, 3, 10, 100, 1000, 32767]
print("// t((1 + c) / 2, n - 1) / sqrt(n), from the same script.")
for c in confidences:
    cells = []
    for n in runs:
        p = 1 - (1 - mpf(c)) / 2
        cells.append("{%s, %d, %s}," % (repr(c), n, mp.nstr(quantile(p, n - 1) / mp.sqrt(n), 21)))
    for i in range(0, len(cells), 3):
        print("    " + " ".join(cells[i:i + 3]))
