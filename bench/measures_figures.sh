#!/usr/bin/env bash
# What the measures cost: in one sitting, rounds that take turns between this build's
# bench_model and BASE's (one built from the commit to compare with), each round the plain
# experiment both ways (BM_runexperiment, the window program's; BM_runexperiment_parameters,
# the batch program's) and, in this build, with every run measured and with the trace every 60
# minutes, alone and through the batch program's table. Prints each figure's median and least
# over the rounds with its ratio; the load comes first and last, as others may be using the
# machine. Each figure's instructions (callgrind), which the
# load does not move, are in bench/README.md with the harness that counts them.
#   bench/measures_figures.sh BASE_BENCH_MODEL [BUILD_DIR] [ROUNDS]   (defaults: build, 5)
set -euo pipefail
base=$1
build=${2:-build}
rounds=${3:-5}
here="$build/bench/bench_model"
[ -x "$here" ] && [ -x "$base" ] || { echo "usage: $0 BASE_BENCH_MODEL [BUILD_DIR] [ROUNDS]" >&2; exit 1; }

plain='BM_runexperiment$|BM_runexperiment_parameters$'
mine="$plain|BM_runexperiment_measures$|BM_runexperiment_trace60$"
# Apart: Google Benchmark's CSV wants the same counters in every row.
batch='BM_batch_table/|BM_batch_table_measures/|BM_batch_table_trace60/'

# 10 repetitions: "name value" lines, in milliseconds an experiment (the CPU time, or for the
# batch program's, its wall time per experiment in seconds, the last field).
repetitions() {
  "$1" --benchmark_filter="$2" --benchmark_repetitions=10 --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 && !/_(mean|median|stddev|cv)"/ { name = $1; gsub(/"/, "", name);
             t = (name ~ /BM_batch/) ? $NF * 1000 : $4; print name, t }'
}

echo "cores: $(nproc); $(uptime)"
all=$(mktemp)
for r in $(seq "$rounds"); do
  repetitions "$base" "$plain" | sed 's/^/base /' >> "$all"
  repetitions "$here" "$mine" | sed 's/^/this /' >> "$all"
  repetitions "$here" "$batch" | sed 's/^/this /' >> "$all"
done
echo "after: $(uptime)"
# Each figure's median and least over all the repetitions: on a shared machine the least is
# the one the others disturbed least, and the steadier of the two from run to run.
echo "over $rounds rounds of 10 repetitions, ms an experiment: median, least, and the least"
echo "against this build's plain one (or, for the plain ones, against BASE's):"
for key in $(awk '{ print $1 "_" $2 }' "$all" | sort -u); do
  values=$(awk -v k="$key" '$1 "_" $2 == k { print $3 }' "$all" | sort -g)
  count=$(echo "$values" | wc -l)
  median=$(echo "$values" | awk -v n="$count" '{ a[NR] = $1 } END {
    print (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }')
  echo "${key/_/ } $(echo "$values" | head -1) $median"
done > "$all.med"
awk '{ m[$1 " " $2] = $3; med[$1 " " $2] = $4 } END {
  p = m["this BM_runexperiment_parameters"]; b = m["this BM_batch_table/20/real_time"];
  for (k in m) { r = ""; if (k ~ /this BM_runexperiment_(measures|trace60)/) r = m[k] / p;
                 if (k ~ /this BM_batch_table_/) r = m[k] / b;
                 if (k ~ /^this BM_runexperiment(_parameters)?$/) r = m[k] / m["base " substr(k, 6)];
                 printf "%-40s %8.4f %8.4f %s\n", k, med[k], m[k], r == "" ? "" : sprintf("%.3f x", r) } }' "$all.med" | sort
rm -f "$all" "$all.med"
