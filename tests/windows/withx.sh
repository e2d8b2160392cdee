#!/usr/bin/env bash
# Runs a command with a private Xvfb of its own as its display, for Windows tests that open
# windows under Wine; the screen is 1024 x 768 unless LINESIM_XSCREEN gives another
# (WIDTHxHEIGHTxDEPTH).
#   withx.sh COMMAND ARGS...
set -euo pipefail
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 4 -noreset -nolisten tcp -screen 0 "${LINESIM_XSCREEN:-1024x768x24}" 4>"$dir/display" >/dev/null 2>&1 &
xpid=$!
trap 'kill "$xpid" 2>/dev/null || true; rm -rf "$dir"' EXIT
read -r number <"$dir/display" || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$number "$@"
