#!/usr/bin/env bash
# How soon r318-batch stops on SIGINT wherever its reader is: a selection of
# 4,000 line records and then 6,000,000 attribute records ("lc2", "lc3") before
# its next entity, so that the interrupt comes while the reader is among the
# attribute records. Each run gets SIGINT DELAY seconds after its start
# (default 0.1: the whole run takes about a quarter of a second); the script
# prints the time from the signal to the exit and the exit status, on one
# core (taskset -c 0) and on two, RUNS times each (default 5), against the
# target of 0.1 s and exit status 130. A run that was over before the signal
# measures nothing and is counted apart.
#
#   bench/bench_stop.sh [DELAY] [RUNS]
#
# R318_BATCH names another r318-batch to time (an earlier build, to compare).
set -euo pipefail

delay=${1:-0.1}
defaultRuns=5
# shellcheck source=bench/bench-common.sh
. "$(dirname "$0")/bench-common.sh" 1000000 "${2:-}"
bench_need taskset awk
bench_build r318-batch
batch=${R318_BATCH:-$benchBuild/r318-batch}
input="$work/JWC_TEMP.TXT"
awk 'BEGIN {
  printf "hq\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\n#\r\n"
  for (i = 0; i < 4000; i++) printf " %d 0 %d 10\r\n", i, i
  for (i = 0; i < 6000000; i++) printf (i % 2 ? "lc2\r\n" : "lc3\r\n")
  printf " 0 0 5 5\r\n"
}' >"$input"
cat "$input" >/dev/null
target=0.1

printf "program: %s\n" "$batch"
printf "selection: 4,000 lines, then 6,000,000 attribute records, %.1f MB; SIGINT after %s s\n" \
  "$(stat -c %s "$input" | awk '{ print $1 / 1e6 }')" "$delay"
worst=0
missed=0
for cores in one two; do
  if [ $cores = one ]; then pin=(taskset -c 0); else pin=(); fi
  times=()
  for _ in $(seq "$runs"); do
    cp "$input" "$work/run.txt"
    "${pin[@]}" "$batch" --reset "$work/run.txt" >/dev/null 2>"$work/err.txt" &
    pid=$!
    sleep "$delay"
    t0=$EPOCHREALTIME
    if ! kill -INT "$pid" 2>/dev/null; then
      wait "$pid" || true
      missed=$((missed + 1))
      times+=("over")
      continue
    fi
    code=0
    wait "$pid" || code=$?
    t1=$EPOCHREALTIME
    took=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
    times+=("$took/$code")
    bench_less "$worst" "$took" && worst=$took
    if [ "$code" -ne 130 ]; then
      echo "bench_stop: exit $code on $cores core (the run may have ended before the signal): $(cat "$work/err.txt")" >&2
    fi
  done
  printf "  %-3s core: seconds from SIGINT to exit / exit status: %s\n" "$cores" "${times[*]}"
done
if [ "$missed" -eq $((2 * runs)) ]; then
  verdict="NOT MEASURED"
elif bench_less "$worst" "$target"; then
  verdict=met
else
  verdict="NOT MET"
fi
printf "slowest stop: %.3f s   target <= %s s  %s\n" "$worst" "$target" "$verdict"
if [ "$missed" -gt 0 ]; then
  printf "runs over before the signal: %d (a shorter DELAY lands the signal in the reading)\n" "$missed"
fi
