#!/usr/bin/env bash
# Builds expectedframe and linesim-batch in a native build tree (default build/) and prints
# the helper's path: build/browser/expectedframe (linesim-batch is in the tree's top).
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
tree="$(cd "${1:-$root/build}" && pwd)"
cmake --build "$tree" -j"$(nproc)" --target expectedframe linesim-batch >/dev/null
echo "$tree/browser/expectedframe"
