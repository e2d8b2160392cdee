#!/usr/bin/env bash
# Builds and runs the whole test suite: once under AddressSanitizer and
# UndefinedBehaviorSanitizer, then in the normal build, whose CTest summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DLINESIM_SANITIZE=ON -DLINESIM_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
# The X and SDL libraries keep a few allocations until exit; our code is not excused.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir build-sanitize -j"$jobs" --output-on-failure

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
ctest --test-dir build -j"$jobs" --output-on-failure
