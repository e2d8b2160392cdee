"""pip installs the module offline, with Debian's Python packages only, from the folders the
module is made of; the installed module gives the batch program's numbers."""

import os
import shutil
import subprocess
import sys

from conftest import SOURCE, runbatch

# What the module is built from: nothing of the graphics, the screens or the displays; of
# the platform only the text programs' host.
FOLDERS = ["cmake", "messages", "assets/messages", "model", "report", "platform/posix", "batch", "python"]
FILES = ["CMakeLists.txt", "platform/standardstreams.h", "platform/textprogram.h"]


def test_pip_installs_the_module_offline_into_a_venv(tmp_path):
    source = tmp_path / "linesim"
    (source / "platform").mkdir(parents=True)
    for name in FILES:
        shutil.copy(os.path.join(SOURCE, name), source / name)
    for folder in FOLDERS:
        shutil.copytree(os.path.join(SOURCE, folder), source / folder,
                        ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    env = tmp_path / "env"
    # The system's numpy and pybind11 are seen from the venv; --no-index asks no registry.
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(env)], check=True)
    clean = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    clean["CMAKE_BUILD_PARALLEL_LEVEL"] = "4"
    pip = subprocess.run([str(env / "bin" / "pip"), "install", "--no-build-isolation", "--no-index",
                          str(source / "python")], capture_output=True, text=True, env=clean,
                         timeout=900)
    assert pip.returncode == 0, pip.stdout + pip.stderr
    shown = subprocess.run([str(env / "bin" / "python"), "-c",
                            "import linesim; print(linesim.__file__); print(linesim.experiment(seed=12345))"],
                           capture_output=True, text=True, env=clean, cwd=tmp_path, check=True).stdout
    where, printed = shown.split("\n", 1)
    assert where.startswith(str(env / "lib"))
    table = runbatch("--seed", "12345").stdout
    assert printed == table[table.index("seed 12345, experiment 1"):]
