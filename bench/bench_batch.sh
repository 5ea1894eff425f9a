#!/usr/bin/env bash
# Whole-process benchmark of the batch program: generates a selection of
# ENTITIES entities (default 1,000,000, about 50 MB), converts it with
# r318-batch, and times `awk '{print $1}'` over the same file in the same run
# as a reference pass. Prints the best of RUNS runs of each, their ratio, and
# the batch program's peak memory against the file's size.
#
#   bench/bench_batch.sh [ENTITIES] [RUNS]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${R318_BENCH_BUILD:-$root/build/bench}
entities=${1:-1000000}
runs=${2:-3}

if [ ! -x /usr/bin/time ]; then
  echo "bench_batch: /usr/bin/time is needed (Debian package 'time')" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DR318_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target r318-batch gen_selection >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input="$work/JWC_TEMP.TXT"
"$build/bench/gen_selection" "$input" "$entities" >/dev/null
size=$(stat -c %s "$input")
cat "$input" >/dev/null  # both passes start from a warm page cache

# Runs a command RUNS times; prints "best_seconds max_rss_kb".
measure() {
  local best="" rss=0 line t m
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$work/time.txt" -f "%e %M" "$@" >/dev/null 2>&1
    line=$(tail -n 1 "$work/time.txt")
    t=${line% *}
    m=${line#* }
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    [ "$m" -gt "$rss" ] && rss=$m
  done
  echo "$best $rss"
}

read -r awk_s _ < <(measure awk '{print $1}' "$input")
read -r batch_s batch_kb < <(measure "$build/r318-batch" --reset -o "$work/out.txt" "$input")

awk -v size="$size" -v n="$entities" -v a="$awk_s" -v b="$batch_s" -v kb="$batch_kb" 'BEGIN {
  mb = size / 1048576
  printf "selection: %d entities, %.1f MB\n", n, mb
  printf "awk {print $1}:   %.2f s\n", a
  printf "r318-batch:       %.2f s  (%.0f MB/s read, converted and written)\n", b, (b > 0 ? mb / b : 0)
  printf "time ratio:       %.2f (batch / awk; target <= 1.0)\n", (a > 0 ? b / a : 0)
  printf "peak memory:      %.1f MB = %.2f x the file (target <= 4)\n", kb / 1024, kb * 1024 / size
}'
