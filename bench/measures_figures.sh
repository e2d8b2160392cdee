#!/usr/bin/env bash
# What the measures cost: in one sitting, rounds that take turns between this build's
# bench_model and BASE's (one built from the commit to compare with), each round the plain
# experiment both ways (BM_runexperiment, the window program's; BM_runexperiment_parameters,
# the batch program's) and, in this build, with every run measured and with the trace every 60
# minutes, alone and through the batch program's table. Prints the medians of each round and,
# at the end, each figure's median over the rounds with its ratio; the load comes first, as
# others may be using the machine. Each figure's instructions (callgrind), which the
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

# The medians of 10 repetitions: "name value" lines, in milliseconds an experiment (the CPU
# time, or for the batch program's, its wall time per experiment in seconds, the last field).
medians() {
  "$1" --benchmark_filter="$2" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
       --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"/ { name = $1; gsub(/"|_median/, "", name);
                          t = (name ~ /BM_batch/) ? $NF * 1000 : $4; print name, t }'
}

echo "cores: $(nproc); $(uptime)"
all=$(mktemp)
for r in $(seq "$rounds"); do
  medians "$base" "$plain" | sed 's/^/base /' | tee -a "$all"
  medians "$here" "$mine" | sed 's/^/this /' | tee -a "$all"
  medians "$here" "$batch" | sed 's/^/this /' | tee -a "$all"
done
echo "after: $(uptime)"
echo "median over $rounds rounds (ms an experiment), and against this build's plain one:"
# Each figure's median over the rounds.
for key in $(awk '{ print $1 "_" $2 }' "$all" | sort -u); do
  values=$(awk -v k="$key" '$1 "_" $2 == k { print $3 }' "$all" | sort -g)
  count=$(echo "$values" | wc -l)
  median=$(echo "$values" | awk -v n="$count" '{ a[NR] = $1 } END {
    print (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }')
  echo "${key/_/ } $median"
done > "$all.med"
awk '{ m[$1 " " $2] = $3 } END {
  p = m["this BM_runexperiment_parameters"]; b = m["this BM_batch_table/20/real_time"];
  for (k in m) { r = ""; if (k ~ /this BM_runexperiment_(measures|trace60)/) r = m[k] / p;
                 if (k ~ /this BM_batch_table_/) r = m[k] / b;
                 if (k ~ /^this BM_runexperiment(_parameters)?$/) r = m[k] / m["base " substr(k, 6)];
                 printf "%-40s %8.4f %s\n", k, m[k], r == "" ? "" : sprintf("%.3f x", r) } }' "$all.med" | sort
rm -f "$all" "$all.med"
