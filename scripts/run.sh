#!/usr/bin/env bash
# Builds linesim and starts it; arguments go to the program (e.g. 16 for the 16-colour mode).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/configure.sh
bash scripts/setup.sh run
# build-run/: the program without its tests and benchmarks, which would ask for their
# libraries too.
configure run
cmake --build --preset run -j"$(nproc)"
exec build-run/linesim "$@"
