#!/bin/sh
# A bounded fuzzing run: FUZZER WORKDIR SEEDS SECONDS MAXLEN. New inputs go to WORKDIR/corpus,
# a failing input to WORKDIR; the seeds are only read. Inputs are at most MAXLEN bytes, as long
# as the fuzzer reads. The fuzzer's log is WORKDIR/log: its figures are shown, and its end when
# the run fails.
set -u
fuzzer=$1 work=$2 seeds=$3 seconds=$4 maxlen=$5
mkdir -p "$work/corpus"
"$fuzzer" -max_total_time="$seconds" -max_len="$maxlen" -runs=5000000 -timeout=10 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds" >"$work/log" 2>&1
status=$?
grep -E '^#[0-9]+.*(INITED|DONE)|^stat::' "$work/log"
if [ "$status" -ne 0 ]; then
  echo "-- the fuzzer failed (status $status); the end of $work/log:"
  tail -n 60 "$work/log"
fi
exit "$status"
