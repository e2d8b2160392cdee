#!/usr/bin/env bash
# Builds linesim and starts it; arguments go to the program (e.g. 16 for the 16-colour mode).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target linesim
exec build/linesim "$@"
