#!/usr/bin/env bash
# Figures of linesim-batch as a whole program: the first experiment of all 65,536 seeds with
# one job per processor (wall time), its speed-up over --jobs 1 on a slice of seeds in the
# same run, and the peak memory of that sweep and of a long per-run CSV. Each figure comes
# with the machine's load, as others may be using it.
#   bench/batch_figures.sh [BUILD_DIR] [SLICE]   (defaults: build, 4096 seeds)
set -euo pipefail
build=${1:-build}
slice=${2:-4096}
batch="$build/linesim-batch"
jobs=$(nproc)
[ -x "$batch" ] || { echo "no $batch: build it first" >&2; exit 1; }

# Runs the batch program with output to /dev/null; prints wall seconds and peak memory.
measure() {
  local log
  log=$(mktemp)
  /usr/bin/time -f '%e %M' -o "$log" "$batch" "$@" >/dev/null
  cat "$log"
  rm -f "$log"
}

echo "cores: $jobs; $(uptime)"
last=$((slice - 1))
read -r one _ < <(measure --seeds 0-$last --jobs 1 --format csv)
read -r many _ < <(measure --seeds 0-$last --jobs "$jobs" --format csv)
echo "seeds 0-$last: --jobs 1 ${one} s, --jobs $jobs ${many} s, speed-up $(echo "scale=2; $one / $many" | bc)x; $(uptime)"
read -r all peak < <(measure --seeds 0-65535 --jobs "$jobs" --format csv)
echo "seeds 0-65535, --jobs $jobs: ${all} s wall, peak memory ${peak} KB; $(uptime)"
read -r long peak < <(measure --seed 1 --experiments 100000 --per-run --format csv)
echo "--experiments 100000 --per-run --format csv: ${long} s, peak memory ${peak} KB; $(uptime)"
