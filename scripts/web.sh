#!/usr/bin/env bash
# Builds the web page (WebAssembly, build-web/site/index.html) and serves it on
# http://127.0.0.1:8080/ (PORT=... for another port). --no-serve only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/configure.sh
serve=1
for arg in "$@"; do
  case "$arg" in
    --no-serve) serve=0 ;;
    *) echo "usage: bash scripts/web.sh [--no-serve]" >&2; exit 2 ;;
  esac
done
bash scripts/setup.sh web
configure web
cmake --build --preset web -j"$(nproc)"
site=build-web/site
echo "$site/index.html: $(stat -c %s "$site/index.html") bytes"
[ "$serve" -eq 1 ] || exit 0
port="${PORT:-8080}"
echo "linesim on http://127.0.0.1:$port/ (Ctrl-C stops the server)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
