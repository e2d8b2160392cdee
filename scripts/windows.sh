#!/usr/bin/env bash
# Builds the Windows program with Debian's MinGW-w64 (build-win/linesim.exe), its zip
# (build-win/linesim-VERSION-windows.zip) and its installer (build-win/linesim-VERSION-setup.exe),
# then starts the program under Wine when Wine is installed. Arguments after the options
# go to the program; --no-run only builds, --test also runs the Windows tests under Wine
# (in Xvfb, so no display is needed).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/configure.sh
run=1
test=0
args=()
for arg in "$@"; do
  case "$arg" in
    --no-run) run=0 ;;
    --test) test=1; run=0 ;;
    *) args+=("$arg") ;;
  esac
done
bash scripts/setup.sh windows
configure win
cmake --build --preset win -j"$(nproc)"
for f in build-win/linesim.exe build-win/linesim-*-windows.zip build-win/linesim-*-setup.exe; do
  echo "$f: $(stat -c %s "$f") bytes"
done
if [ "$test" -eq 1 ]; then
  echo "== Windows tests under Wine"
  exec ctest --preset win -j"$(nproc)"
fi
[ "$run" -eq 1 ] || exit 0
if ! command -v wine >/dev/null && [ ! -x /usr/lib/wine/wine64 ]; then
  echo "Wine is not installed: build-win/linesim.exe is built but not started" >&2
  exit 0
fi
exec tests/windows/wine.sh build-win/linesim.exe "${args[@]}"
