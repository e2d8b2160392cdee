"""Writes a CTest file with a test for each pytest case in this folder, so that CTest runs
them side by side and counts them: collected once the module is built, as GoogleTest's cases
are discovered."""

import argparse
import contextlib
import io
import os
import sys

import pytest


class Collector:
    def __init__(self):
        self.ids = []

    def pytest_collection_finish(self, session):
        self.ids = [item.nodeid for item in session.items]


def bracket(text):
    """A CMake bracket argument: no escapes inside."""
    n = 1
    while f"]{'=' * n}]" in text:
        n += 1
    return f"[{'=' * n}[{text}]{'=' * n}]"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--env", action="append", default=[], help="NAME=VALUE for each test")
    parser.add_argument("--timeout", type=int, default=300)
    parser.add_argument("--leave-out", action="append", default=[], help="a test file not to run")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    collector = Collector()
    said = io.StringIO()
    with contextlib.redirect_stdout(said):
        status = pytest.main(["--collect-only", "-q", "-p", "no:cacheprovider", "--rootdir", here, here],
                             plugins=[collector])
    if status != 0 or not collector.ids:
        print(said.getvalue())
        print(f"discover.py: collecting the Python tests failed (pytest status {status})", file=sys.stderr)
        return 1
    lines = [f"set(linesim_pytest_env {' '.join(bracket(e) for e in args.env)})"]
    for nodeid in collector.ids:
        if nodeid.split("::")[0] in args.leave_out:
            continue
        name = "pytest." + nodeid
        lines.append(f"add_test({bracket(name)} {bracket(sys.executable)} -m pytest -q -p no:cacheprovider "
                     f"--rootdir {bracket(here)} {bracket(os.path.join(here, nodeid))})")
        properties = f"ENVIRONMENT \"${{linesim_pytest_env}}\" TIMEOUT {args.timeout} LABELS python"
        lines.append(f"set_tests_properties({bracket(name)} PROPERTIES {properties})")
    with open(args.out, "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
