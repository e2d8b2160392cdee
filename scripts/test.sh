#!/usr/bin/env bash
# Builds and runs the whole test suite: a short run of each fuzzer, the tests once under
# AddressSanitizer and UndefinedBehaviorSanitizer, the web page in two browsers, then the
# normal build's tests, whose CTest summary closes the output.
# The browser build's unit tests under node follow it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

# Short fuzzing runs from the seed corpora, with clang's libFuzzer.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DLINESIM_FUZZ=ON -DLINESIM_BENCH=OFF \
  -DLINESIM_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target draw_fuzzer keys_fuzzer cmdline_fuzzer batchcmdline_fuzzer
echo "== fuzzing"
ctest --test-dir build-fuzz -R "^fuzz\\." -j"$jobs" --output-on-failure

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DLINESIM_SANITIZE=ON -DLINESIM_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
# The X and SDL libraries keep a few allocations until exit; our code is not excused.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir build-sanitize -j"$jobs" --output-on-failure

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"

# The web page in Debian's Chromium and Firefox ESR, against the golden frames and the
# native build's own frames. Its verdict waits for CTest's, so that neither hides the other.
echo "== browser tests (Chromium and Firefox ESR)"
browser=0
{ bash scripts/web.sh --no-serve && bash tests/browser/run.sh build; } || browser=$?

echo "== tests"
ctest --test-dir build -j"$jobs" --output-on-failure

# The unit tests built for the browser (Emscripten) and run under node through CTest, in a
# build tree of their own so that the page's build-web is left alone: those of the model,
# platform, device, screen and control layers, caught exits and pictures included, all but
# a file that reads PNGs back (tests/web/webtests.cmake says which and why).
export NODE_PATH=/usr/share/nodejs  # the optimizer of Debian's Emscripten needs it
emcmake cmake -S . -B build-web-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-web-tests -j"$jobs" --target test_model test_platform test_gfx test_screens test_control
echo "== web tests under node"
ctest --test-dir build-web-tests -j"$jobs" --output-on-failure

# The Windows program cross-built with MinGW-w64 (build-win/), its tests under Wine in Xvfb:
# the unit tests, the program end to end against the golden frames and the native build's
# own, and the installer's silent install and uninstall.
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DLINESIM_EXPECTEDFRAME="$PWD/build/browser/expectedframe" >/dev/null
cmake --build build-win -j"$jobs"
echo "== Windows tests under Wine"
ctest --test-dir build-win -j"$jobs" --output-on-failure
if [ "$browser" -ne 0 ]; then
  echo "browser tests failed (status $browser); see the '== browser tests' stage above" >&2
  exit "$browser"
fi
