#!/usr/bin/env bash
# Builds expectedframe in a native build tree (default build/) and prints its path:
# build/browser/expectedframe.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
tree="$(cd "${1:-$root/build}" && pwd)"
cmake --build "$tree" -j"$(nproc)" --target expectedframe >/dev/null
echo "$tree/browser/expectedframe"
