#!/usr/bin/env bash
# Whole-process figures of reading a selection: generates ENTITIES entities
# (default 1,000,000, about 55 MB), then runs bench_reader's single read
# (BM_OpenTempFile_Once) in a fresh process RUNS times under /usr/bin/time.
# Prints the best wall time with its input rate, user and system time, and
# the peak resident memory against the file's size (targets: 300 MB/s, peak
# at most 3 times the file).
#
#   bench/bench_reader.sh [ENTITIES] [RUNS]
set -euo pipefail

defaultRuns=5
# shellcheck source=bench/bench-common.sh
. "$(dirname "$0")/bench-common.sh"
bench_need /usr/bin/time
bench_build bench_reader
input="$work/JWC_TEMP.TXT"
bench_selection "$input" "$entities"  # every run starts from a warm page cache
size=$(stat -c %s "$input")

best="" bestUser="" bestSys="" rss=0
for _ in $(seq "$runs"); do
  R318_BENCH_SELECTION="$input" /usr/bin/time -o "$work/time" -f "%e %U %S %M" \
    "$benchBuild/bench/bench_reader" --benchmark_filter='BM_OpenTempFile_Once' >/dev/null 2>&1
  read -r t u s m <"$work/time"
  if [ -z "$best" ] || bench_less "$t" "$best"; then
    best=$t bestUser=$u bestSys=$s
  fi
  [ "$m" -gt "$rss" ] && rss=$m
done

awk -v size="$size" -v t="$best" -v u="$bestUser" -v s="$bestSys" -v rss="$rss" -v runs="$runs" 'BEGIN {
  printf "file:        %.1f MB\n", size / 1e6
  printf "best of %d:   %.2f s wall (%.2f s user, %.2f s system), %.0f MB/s\n", runs, t, u, s, size / 1e6 / t
  printf "peak memory: %.1f MB, %.2f times the file\n", rss * 1024 / 1e6, rss * 1024 / size
}'
