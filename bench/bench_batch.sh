#!/usr/bin/env bash
# Whole-process benchmark of the batch program against a reference pass over
# the same file: generates a selection of ENTITIES entities (default
# 1,000,000: about 55 MB of code page 932 text, first line "hq"), then runs
#
#   r318-batch --reset -o OUT FILE     reading, converting and writing
#   awk '{print $1}' FILE              one pass over the text
#
# side by side, RUNS times each (default 7, at least 5), alternating which
# goes first so that both see the same load, once free to use every core and
# once held to one (taskset -c 0). Prints each one's median wall-clock time
# and CPU time (user + system) and their ratios, and the batch program's peak
# memory against the file's size, with the targets: wall time at most 1.5 x
# awk's on two cores and 2 x on one; CPU time at most 2 x awk's on one core.
# The CPU time shows a regression that a noisy machine hides in the wall time.
#
#   bench/bench_batch.sh [ENTITIES] [RUNS]
#
# R318_BATCH names another r318-batch to time (an earlier build, to compare);
# R318_BENCH_INPUT a selection to time instead of the generated one.
set -euo pipefail

defaultRuns=7
# shellcheck source=bench/bench-common.sh
. "$(dirname "$0")/bench-common.sh"
bench_need /usr/bin/time awk taskset
[ "$runs" -ge 5 ] || runs=5
bench_build r318-batch
batch=${R318_BATCH:-$benchBuild/r318-batch}
input="$work/JWC_TEMP.TXT"
output="$work/out.txt"
if [ -n "${R318_BENCH_INPUT:-}" ]; then
  cp "$R318_BENCH_INPUT" "$input"
  entities=$(grep -c '' "$input")  # lines, for the header
  cat "$input" >/dev/null
else
  bench_selection "$input" "$entities"  # both start from a warm page cache
fi
size=$(stat -c %s "$input")
[ "$(head -n 1 "$input" | tr -d '\r')" = hq ] || [ -n "${R318_BENCH_INPUT:-}" ] || {
  echo "bench_batch: the generated selection does not start with \"hq\"" >&2
  exit 1
}

ratioTarget=1.5
oneCoreTarget=2.0
cpuTarget=2.0
peakTarget=2.0

# Runs a command once; appends its wall-clock seconds to the file $1.t, its
# CPU seconds (user + system) to $1.c and its peak resident memory in KiB to
# $1.m.
run_once() {
  local name=$1
  shift
  local t0 t1
  t0=$EPOCHREALTIME
  /usr/bin/time -o "$work/time.txt" -f "%M %U %S" "$@" >/dev/null 2>"$work/err.txt" || {
    echo "bench_batch: $* failed:" >&2
    cat "$work/err.txt" >&2
    exit 1
  }
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", b - a }' >>"$work/$name.t"
  tail -n 1 "$work/time.txt" | awk -v m="$work/$name.m" -v c="$work/$name.c" \
    '{ print $1 >> m; printf "%.4f\n", $2 + $3 >> c }'
}

# rounds <suffix> [command prefix...]: RUNS rounds of both programs.
rounds() {
  local suffix=$1
  shift
  for round in $(seq "$runs"); do
    if [ $((round % 2)) -eq 1 ]; then
      run_once "awk$suffix" "$@" awk '{print $1}' "$input"
      run_once "batch$suffix" "$@" "$batch" --reset -o "$output" "$input"
    else
      run_once "batch$suffix" "$@" "$batch" --reset -o "$output" "$input"
      run_once "awk$suffix" "$@" awk '{print $1}' "$input"
    fi
  done
}
rounds ""
rounds 1 taskset -c 0

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
listed() { sort -g "$1" | awk '{ printf "%s%.2f", (NR > 1 ? " " : ""), $1 }'; }

awkMedian=$(median "$work/awk.t")
batchMedian=$(median "$work/batch.t")
awkOne=$(median "$work/awk1.t")
batchOne=$(median "$work/batch1.t")
awkCpu=$(median "$work/awk1.c")
batchCpu=$(median "$work/batch1.c")
batchCpuTwo=$(median "$work/batch.c")
peakKb=$(sort -g "$work/batch.m" | tail -n 1)

awk -v size="$size" -v n="$entities" -v runs="$runs" -v a="$awkMedian" -v b="$batchMedian" -v kb="$peakKb" \
    -v aRuns="$(listed "$work/awk.t")" -v bRuns="$(listed "$work/batch.t")" \
    -v a1="$awkOne" -v b1="$batchOne" -v a1Runs="$(listed "$work/awk1.t")" -v b1Runs="$(listed "$work/batch1.t")" \
    -v ac="$awkCpu" -v bc="$batchCpu" -v bc2="$batchCpuTwo" \
    -v prog="$batch" -v rt="$ratioTarget" -v ot="$oneCoreTarget" -v ct="$cpuTarget" -v pt="$peakTarget" 'BEGIN {
  mb = size / 1e6
  peak = kb * 1024 / size
  verdict = "met"
  printf "program: %s\n", prog
  printf "selection: %d entities, %.1f MB\n", n, mb
  printf "runs: %d of each, side by side; times in seconds, sorted\n", runs
  printf "every core:\n"
  printf "  awk '\''{print $1}'\'' FILE             median %.2f s   (%s)\n", a, aRuns
  printf "  r318-batch --reset -o OUT FILE    median %.2f s   (%s)\n", b, bRuns
  printf "one core (taskset -c 0):\n"
  printf "  awk '\''{print $1}'\'' FILE             median %.2f s   (%s)\n", a1, a1Runs
  printf "  r318-batch --reset -o OUT FILE    median %.2f s   (%s)\n", b1, b1Runs
  printf "CPU time (user + system), medians: awk %.2f s, r318-batch %.2f s on one core, %.2f s on every core\n",
         ac, bc, bc2
  ratio = a > 0 ? b / a : 0
  printf "time ratio (batch / awk):   %.2f      target <= %.1f  %s\n", ratio, rt, (ratio <= rt ? "met" : "NOT MET")
  ratio = a1 > 0 ? b1 / a1 : 0
  printf "one-core time ratio:        %.2f      target <= %.1f  %s\n", ratio, ot, (ratio <= ot ? "met" : "NOT MET")
  ratio = ac > 0 ? bc / ac : 0
  printf "CPU time ratio (one core):  %.2f      target <= %.1f  %s\n", ratio, ct, (ratio <= ct ? "met" : "NOT MET")
  printf "peak memory of r318-batch:  %.1f MB = %.2f x the file   target <= %.1f  %s\n", kb * 1024 / 1e6, peak, pt,
         (peak <= pt ? "met" : "NOT MET")
}'
