"""The module speaks as linesim-batch in the same environment: its refusals, tables and
warnings in the user's language, taken from the locale's variables when it is imported; what
it gives as values (the names, the verdict) is the JSON's, the same in every language."""

import json
import os
import subprocess
import sys

import pytest

import linesim
from conftest import batchjson, runbatch

# What a Python started in the environment says, as JSON.
CHILD = r"""
import json, warnings
import linesim
said = {}
try:
    linesim.experiment(seed=1, arrival=(20, -5))
except ValueError as e:
    said["refused"] = str(e)
try:
    linesim.compare(seed=1, versus={"machine4": (0, 8)})
except ValueError as e:
    said["refused b"] = str(e)
with warnings.catch_warnings(record=True) as warned:
    warnings.simplefilter("always")
    e = linesim.experiment(seed=12345, runs=12, precision=0.5, on="machine 4 queue", warmup=300)
said["warned"] = [str(w.message) for w in warned]
said["table"] = str(e)
said["comparison"] = str(linesim.compare(seed=12345, runs=12, versus={"machine4": (50, 8)}))
said["sweep"] = str(linesim.sweep("3-5", runs=12, measures=True))
said["names"] = [linesim.NAMES, linesim.MEASURES]
said["verdict"] = e.measures.verdict
print(json.dumps(said))
"""

# Each environment, and whether it gives Russian.
ENVIRONMENTS = {
    "Russian": ({"LANG": "ru_RU.UTF-8"}, True),
    "Russian first in LANGUAGE": ({"LANG": "en_US.UTF-8", "LANGUAGE": "de:ru"}, True),
    "Russian messages, English the rest": ({"LANG": "en_US.UTF-8", "LC_MESSAGES": "ru_RU.UTF-8"},
                                           True),
    "C over Russian": ({"LC_ALL": "C", "LANG": "ru_RU.UTF-8"}, False),
    # Python sets LC_CTYPE=C.UTF-8 for itself and its children where the locale named is not
    # installed (its own output is UTF-8 then), and the module, as a batch program it started,
    # would follow that: here it is kept from doing so, as where the locale is installed.
    "Russian in a code set not UTF-8": ({"LANG": "ru_RU.KOI8-R", "PYTHONCOERCECLOCALE": "0"},
                                        False),
    "a language of none of ours": ({"LANG": "de_DE.UTF-8"}, False),
}


def same_block(printed, text):
    """print()'s text is the batch program's output from its first line to the end. (A first
    line in another language is not found at all.)"""
    start = text.find(printed.split("\n")[0] + "\n")
    assert start > 0, (printed, text)
    assert printed == text[start:].rstrip("\n")


@pytest.mark.parametrize("case", ENVIRONMENTS, ids=list(ENVIRONMENTS))
def test_the_module_says_what_the_batch_program_says_in_the_same_environment(case):
    env, russian = ENVIRONMENTS[case]
    child = subprocess.run([sys.executable, "-c", CHILD], capture_output=True, text=True,
                           env={**os.environ, **env}, timeout=300, check=True)
    said = json.loads(child.stdout)
    refused = runbatch("--seed", "1", "--arrival", "20,-5", env=env)
    assert refused.returncode == 2 and said["refused"] + "\n" == refused.stderr
    refusedb = runbatch("--seed", "1", "--measures", "--versus", "--machine4", "0,8", env=env)
    assert refusedb.returncode == 2 and said["refused b"] + "\n" == refusedb.stderr
    options = ["--seed", "12345", "--runs", "12", "--precision", "0.5", "--on", "machine 4 queue",
               "--measures", "--warmup", "300"]
    done = runbatch(*options, env=env)
    assert [w + "\n" for w in said["warned"]] == [done.stderr]
    same_block(said["table"], done.stdout)
    same_block(said["comparison"], runbatch("--seed", "12345", "--runs", "12", "--measures",
                                            "--versus", "--machine4", "50,8", env=env).stdout)
    same_block(said["sweep"], runbatch("--seeds", "3-5", "--runs", "12", "--measures",
                                       env=env).stdout)
    # The values are the JSON's whatever the language.
    assert said["names"] == [list(linesim.NAMES), list(linesim.MEASURES)]
    doc = batchjson(*options)
    assert said["verdict"] == doc["experiments"][0]["verdict"]
    assert ("прогонов" in said["table"] + said["warned"][0]) == russian
