#!/usr/bin/env bash
# Builds and runs the whole test suite: a short run of each fuzzer, the tests once under
# AddressSanitizer and UndefinedBehaviorSanitizer, the web page in two browsers, then the
# normal build's tests, whose CTest summary closes the output.
# The browser build's unit tests under node follow it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/configure.sh
bash scripts/setup.sh test
jobs=$(nproc)

# Short fuzzing runs from the seed corpora, with clang's libFuzzer.
configure fuzz
cmake --build --preset fuzz -j"$jobs"
echo "== fuzzing"
ctest --preset fuzz -j"$jobs"

configure sanitize
cmake --build --preset sanitize -j"$jobs"
# The test preset sets LSAN_OPTIONS: the X and SDL libraries keep a few allocations until
# exit (tests/lsan.supp); our code is not excused.
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --preset sanitize -j"$jobs"

configure default
cmake --build --preset default -j"$jobs"

# The web page in Debian's Chromium and Firefox ESR, against the golden frames and the
# native build's own frames. Its verdict waits for CTest's, so that neither hides the other.
echo "== browser tests (Chromium and Firefox ESR)"
browser=0
{ bash scripts/web.sh --no-serve && bash tests/browser/run.sh build; } || browser=$?

echo "== tests"
ctest --preset default -j"$jobs"

# Each GoogleTest program once more, whole, its tests in a shuffled order: a test that leans
# on what another left behind fails here. The seed is printed; LINESIM_SHUFFLE_SEED=N gives
# the same order again.
seed="${LINESIM_SHUFFLE_SEED:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}"
echo "== tests in a shuffled order, seed $seed (LINESIM_SHUFFLE_SEED=$seed repeats it)"
GTEST_RANDOM_SEED="$seed" ctest --preset shuffled -j"$jobs"

# The unit tests built for the browser (Emscripten) and run under node through CTest, in a
# build tree of their own so that the page's build-web is left alone: those of the model,
# platform, device, screen and control layers, caught exits and pictures included, all but
# a file that reads PNGs back (tests/web/webtests.cmake says which and why).
configure web-tests
cmake --build --preset web-tests -j"$jobs"
echo "== web tests under node"
ctest --preset web-tests -j"$jobs"

# The Windows program cross-built with MinGW-w64 (build-win/), its tests under Wine in Xvfb:
# the unit tests, the program end to end against the golden frames and the native build's
# own, and the installer's silent install and uninstall.
configure win -DLINESIM_EXPECTEDFRAME="$PWD/build/browser/expectedframe"
cmake --build --preset win -j"$jobs"
echo "== Windows tests under Wine"
# Wine's server can drop a program that connects just as it shuts down ("wine client
# error:0: recvmsg: Connection reset by peer", seen once under load): a test that fails is
# run once more, so that a fault still fails it twice.
ctest --preset win -j"$jobs" --repeat until-pass:2
if [ "$browser" -ne 0 ]; then
  echo "browser tests failed (status $browser); see the '== browser tests' stage above" >&2
  exit "$browser"
fi
