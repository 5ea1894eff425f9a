#!/usr/bin/env bash
# Whole-process benchmark of the batch program against a reference pass over
# the same file: generates a selection of ENTITIES entities (default
# 1,000,000: about 55 MB of code page 932 text, first line "hq"), then runs
#
#   r318-batch --reset -o OUT FILE     reading, converting and writing
#   awk '{print $1}' FILE              one pass over the text
#
# side by side, RUNS times each (default 7, at least 5), alternating which
# goes first so that both see the same load. Prints each one's median, the
# ratio of the medians and the batch program's peak memory against the
# file's size, with the targets.
#
#   bench/bench_batch.sh [ENTITIES] [RUNS]
#
# R318_BATCH names another r318-batch to time (an earlier build, to compare).
set -euo pipefail

defaultRuns=7
# shellcheck source=bench/bench-common.sh
. "$(dirname "$0")/bench-common.sh"
bench_need /usr/bin/time awk
[ "$runs" -ge 5 ] || runs=5
bench_build r318-batch
batch=${R318_BATCH:-$benchBuild/r318-batch}
input="$work/JWC_TEMP.TXT"
output="$work/out.txt"
bench_selection "$input" "$entities"  # both start from a warm page cache
size=$(stat -c %s "$input")
[ "$(head -n 1 "$input" | tr -d '\r')" = hq ] || {
  echo "bench_batch: the generated selection does not start with \"hq\"" >&2
  exit 1
}

ratioTarget=1.5
peakTarget=2.0

# Runs a command once; appends its wall-clock seconds to the file $1.t and
# its peak resident memory in KiB to $1.m.
run_once() {
  local name=$1
  shift
  local t0 t1
  t0=$EPOCHREALTIME
  /usr/bin/time -o "$work/time.txt" -f "%M" "$@" >/dev/null 2>"$work/err.txt" || {
    echo "bench_batch: $* failed:" >&2
    cat "$work/err.txt" >&2
    exit 1
  }
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", b - a }' >>"$work/$name.t"
  tail -n 1 "$work/time.txt" >>"$work/$name.m"
}

for round in $(seq "$runs"); do
  if [ $((round % 2)) -eq 1 ]; then
    run_once awk awk '{print $1}' "$input"
    run_once batch "$batch" --reset -o "$output" "$input"
  else
    run_once batch "$batch" --reset -o "$output" "$input"
    run_once awk awk '{print $1}' "$input"
  fi
done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
listed() { sort -g "$1" | awk '{ printf "%s%.2f", (NR > 1 ? " " : ""), $1 }'; }

awkMedian=$(median "$work/awk.t")
batchMedian=$(median "$work/batch.t")
peakKb=$(sort -g "$work/batch.m" | tail -n 1)

awk -v size="$size" -v n="$entities" -v runs="$runs" -v a="$awkMedian" -v b="$batchMedian" -v kb="$peakKb" \
    -v aRuns="$(listed "$work/awk.t")" -v bRuns="$(listed "$work/batch.t")" \
    -v prog="$batch" -v rt="$ratioTarget" -v pt="$peakTarget" 'BEGIN {
  mb = size / 1e6
  ratio = a > 0 ? b / a : 0
  peak = kb * 1024 / size
  printf "program: %s\n", prog
  printf "selection: %d entities, code page 932, first line \"hq\", %.1f MB\n", n, mb
  printf "runs: %d of each, side by side; times in seconds, sorted\n", runs
  printf "  awk '\''{print $1}'\'' FILE             median %.2f s   (%s)\n", a, aRuns
  printf "  r318-batch --reset -o OUT FILE    median %.2f s   (%s)\n", b, bRuns
  printf "time ratio (batch / awk):   %.2f      target <= %.1f  %s\n", ratio, rt, (ratio <= rt ? "met" : "NOT MET")
  printf "peak memory of r318-batch:  %.1f MB = %.2f x the file   target <= %.1f  %s\n", kb * 1024 / 1e6, peak, pt,
         (peak <= pt ? "met" : "NOT MET")
}'
