#!/usr/bin/env bash
# The page in Debian's Chromium and Firefox ESR. Needs the page (bash scripts/web.sh
# --no-serve) and a native build tree for the frames that no golden picture holds:
#   bash tests/browser/run.sh [NATIVE_BUILD_DIR]     (default build/)
# Frames that differ are written to NATIVE_BUILD_DIR/browser-tests/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
tree="$(cd "${1:-$root/build}" && pwd)"

export LINESIM_EXPECTEDFRAME
LINESIM_EXPECTEDFRAME="$(bash "$here/native/build.sh" "$tree")"
export LINESIM_BROWSER_OUT="$tree/browser-tests"
rm -rf "$LINESIM_BROWSER_OUT"

cd "$here"
# puppeteer-core downloads no browser: the Debian ones on PATH are driven.
npm ci --no-audit --no-fund --loglevel=error
# One browser per process, both at once.
exec node --test --test-reporter=spec --test-concurrency=2 test/chromium.test.mjs test/firefox.test.mjs
