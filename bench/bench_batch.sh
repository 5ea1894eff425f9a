#!/usr/bin/env bash
# Whole-process benchmark of the batch program: generates a selection of
# ENTITIES entities (default 1,000,000, about 50 MB), converts it with
# r318-batch, and times `awk '{print $1}'` over the same file in the same run
# as a reference pass. Prints the best of RUNS runs of each, their ratio, and
# the batch program's peak memory against the file's size.
#
#   bench/bench_batch.sh [ENTITIES] [RUNS]
set -euo pipefail

defaultRuns=3
# shellcheck source=bench/bench-common.sh
. "$(dirname "$0")/bench-common.sh"
bench_need /usr/bin/time
bench_build r318-batch
input="$work/JWC_TEMP.TXT"
bench_selection "$input" "$entities"  # both passes start from a warm page cache
size=$(stat -c %s "$input")

# Runs a command RUNS times; prints "best_seconds max_rss_kb".
measure() {
  local best="" rss=0 line t m
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$work/time.txt" -f "%e %M" "$@" >/dev/null 2>&1
    line=$(tail -n 1 "$work/time.txt")
    t=${line% *}
    m=${line#* }
    if [ -z "$best" ] || bench_less "$t" "$best"; then best=$t; fi
    [ "$m" -gt "$rss" ] && rss=$m
  done
  echo "$best $rss"
}

read -r awk_s _ < <(measure awk '{print $1}' "$input")
read -r batch_s batch_kb < <(measure "$benchBuild/r318-batch" --reset -o "$work/out.txt" "$input")

awk -v size="$size" -v n="$entities" -v a="$awk_s" -v b="$batch_s" -v kb="$batch_kb" 'BEGIN {
  mb = size / 1048576
  printf "selection: %d entities, %.1f MB\n", n, mb
  printf "awk {print $1}:   %.2f s\n", a
  printf "r318-batch:       %.2f s  (%.0f MB/s read, converted and written)\n", b, (b > 0 ? mb / b : 0)
  printf "time ratio:       %.2f (batch / awk; target <= 1.0)\n", (a > 0 ? b / a : 0)
  printf "peak memory:      %.1f MB = %.2f x the file (target <= 4)\n", kb / 1024, kb * 1024 / size
}'
