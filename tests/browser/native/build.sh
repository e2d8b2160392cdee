#!/usr/bin/env bash
# Builds expectedframe over the libraries of a native build tree (default build/), into
# that tree: build/browser/expectedframe. The tree's CMake files are not ours to change, so
# the libraries are built by their targets and linked here.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
tree="$(cd "${1:-$root/build}" && pwd)"
cmake --build "$tree" -j"$(nproc)" --target linesim_control linesim_screens linesim_testsupport >/dev/null
mkdir -p "$tree/browser"
g++ -std=c++20 -O1 -Wall -Wextra -I"$root" "$root/tests/browser/native/expectedframe.cpp" \
  -Wl,--start-group \
  "$tree/tests/liblinesim_testsupport.a" "$tree/control/liblinesim_control.a" \
  "$tree/screens/liblinesim_screens.a" "$tree/gfx/liblinesim_gfx.a" \
  "$tree/control/liblinesim_keyboard.a" "$tree/model/liblinesim_model.a" \
  "$tree/assets/fonts/liblinesim_fontdata.a" "$tree/platform/liblinesim_platform.a" \
  -Wl,--end-group -lpng -lgtest -pthread -o "$tree/browser/expectedframe"
echo "$tree/browser/expectedframe"
