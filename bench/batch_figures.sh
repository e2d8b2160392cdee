#!/usr/bin/env bash
# Figures of linesim-batch as a whole program: the first experiment of all 65,536 seeds with
# one job per processor (wall time), its speed-up over --jobs 1 on a slice of seeds in the
# same run, the same on PINNED processors alone (taskset: 1 job against PINNED jobs there, so
# that other work spread over the machine counts less), and the peak memory of that sweep and
# of a long per-run CSV. Each figure comes with the machine's load, as others may be using it.
#   bench/batch_figures.sh [BUILD_DIR] [SLICE] [PINNED]   (defaults: build, 4096 seeds, 8)
set -euo pipefail
build=${1:-build}
slice=${2:-4096}
pinned=${3:-8}
batch="$build/linesim-batch"
jobs=$(nproc)
[ -x "$batch" ] || { echo "no $batch: build it first" >&2; exit 1; }

# Runs the batch program with output to /dev/null (on the processors of $on, if set); prints
# wall seconds and peak memory.
on=
measure() {
  local log
  log=$(mktemp)
  /usr/bin/time -f '%e %M' -o "$log" ${on:+taskset -c "$on"} "$batch" "$@" >/dev/null
  cat "$log"
  rm -f "$log"
}

echo "cores: $jobs; $(uptime)"
last=$((slice - 1))
read -r one _ < <(measure --seeds 0-$last --jobs 1 --format csv)
read -r many _ < <(measure --seeds 0-$last --jobs "$jobs" --format csv)
echo "seeds 0-$last: --jobs 1 ${one} s, --jobs $jobs ${many} s, speed-up $(echo "scale=2; $one / $many" | bc)x; $(uptime)"
on=0-$((pinned - 1))
read -r one _ < <(measure --seeds 0-$last --jobs 1 --format csv)
read -r many _ < <(measure --seeds 0-$last --jobs "$pinned" --format csv)
echo "seeds 0-$last on processors $on: --jobs 1 ${one} s, --jobs $pinned ${many} s, speed-up $(echo "scale=2; $one / $many" | bc)x; $(uptime)"
on=
read -r all peak < <(measure --seeds 0-65535 --jobs "$jobs" --format csv)
echo "seeds 0-65535, --jobs $jobs: ${all} s wall, peak memory ${peak} KB; $(uptime)"
read -r long peak < <(measure --seed 1 --experiments 100000 --per-run --format csv)
echo "--experiments 100000 --per-run --format csv: ${long} s, peak memory ${peak} KB; $(uptime)"
