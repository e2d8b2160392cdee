#!/usr/bin/env bash
# Builds linesim and starts it; arguments go to the program (e.g. 16 for the 16-colour mode).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh run
# build/ without the tests and benchmarks, which would ask for their libraries too.
cmake --preset run >/dev/null
cmake --build --preset run -j"$(nproc)"
exec build/linesim "$@"
