"""What the Python module's tests share: linesim-batch, run as a user runs it."""

import json
import math
import os
import subprocess

import numpy as np
import pytest

# The module takes the user's language from these as it is imported, as linesim-batch does as
# it starts: the tests run in the catalogue's first language (English) unless one sets them
# (test_language.py).
LOCALE = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANG")
for name in LOCALE:
    os.environ.pop(name, None)

BATCH = os.environ.get("LINESIM_BATCH", "build/linesim-batch")
SOURCE = os.environ.get("LINESIM_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))


def runbatch(*args, env=None):
    """linesim-batch with these arguments (and the environment's variables given): its status,
    standard output and standard error."""
    return subprocess.run([BATCH, *args], capture_output=True, text=True, timeout=600,
                          env=None if env is None else {**os.environ, **env})


def batchjson(*args):
    done = runbatch("--format", "json", *args)  # before a --versus and B's figures
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


def same(module, batch):
    """Every value of the module's array is the batch program's number: a double to the bit,
    a float32 by its shortest digits (those the batch program prints), JSON's null a NaN."""
    module = np.asarray(module)
    expected = np.array([math.nan if v is None else v for v in batch], dtype=np.float64)
    if module.dtype == np.float32:
        module = np.array([float(str(v)) for v in module.ravel()]).reshape(module.shape)
    assert module.shape == expected.shape
    assert np.array_equal(module, expected, equal_nan=True), (module, expected)


@pytest.fixture
def batch():
    return runbatch
