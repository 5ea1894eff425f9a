#!/usr/bin/env bash
# What a failed save costs r318-batch: converts a generated selection of
# ENTITIES entities (default 1,000,000) in place under a file size limit
# smaller than its output (ulimit -f LIMIT, default 20000 blocks), so that
# the save fails with EFBIG part-way, and beside it the same conversion
# without a limit. Prints, on one core (taskset -c 0) and on two, RUNS times
# each (default 3), the peak memory of both, the exit status, the message and
# what is left in the folder, against the targets: exit status 1, "File too
# large; nothing was written", the selection as it was, no other file, and a
# peak within 10 % of the run that succeeds (a failed save fails once: no
# second pass, no second temporary file).
#
#   bench/bench_size_limit.sh [ENTITIES] [RUNS] [LIMIT]
#
# R318_BATCH names another r318-batch to measure (an earlier build, to compare).
set -euo pipefail

defaultRuns=3
limit=${3:-20000}
# shellcheck source=bench/bench-common.sh
. "$(dirname "$0")/bench-common.sh"
bench_need /usr/bin/time taskset awk cmp
bench_build r318-batch
batch=${R318_BATCH:-$benchBuild/r318-batch}
input="$work/input.txt"
bench_selection "$input" "$entities"
peakTarget=1.10

printf "program: %s\n" "$batch"
printf "selection: %d entities, %.1f MB; file size limit: ulimit -f %s\n" "$entities" \
  "$(stat -c %s "$input" | awk '{ print $1 / 1e6 }')" "$limit"
worst=0
met=1
for cores in one two; do
  if [ $cores = one ]; then pin=(taskset -c 0); else pin=(); fi
  wholes=()
  limiteds=()
  codes=()
  for _ in $(seq "$runs"); do
    rm -rf "$work/run" && mkdir "$work/run"
    /usr/bin/time -o "$work/time.txt" -f %M "${pin[@]}" "$batch" --reset -o "$work/whole.txt" "$input" \
      >/dev/null 2>"$work/err.txt" || {
      echo "bench_size_limit: the run without a limit failed: $(cat "$work/err.txt")" >&2
      exit 1
    }
    whole=$(tail -n 1 "$work/time.txt")
    size=$(stat -c %s "$work/whole.txt")
    rm -f "$work/whole.txt"
    cp "$input" "$work/run/JWC_TEMP.TXT"
    code=0
    (ulimit -f "$limit"; exec /usr/bin/time -o "$work/time.txt" -f %M "${pin[@]}" "$batch" --reset "$work/run") \
      >/dev/null 2>"$work/err.txt" || code=$?
    limited=$(tail -n 1 "$work/time.txt")
    wholes+=("$whole")
    limiteds+=("$limited")
    codes+=("$code")
    ratio=$(awk -v a="$limited" -v b="$whole" 'BEGIN { printf "%.3f", a / b }')
    bench_less "$worst" "$ratio" && worst=$ratio
    left=""
    for f in "$work/run"/* "$work/run"/.[!.]*; do
      [ -e "$f" ] && [ "$(basename "$f")" != JWC_TEMP.TXT ] && left+="$(basename "$f") "
    done
    if [ "$code" -ne 1 ] || ! grep -q "File too large; nothing was written" "$work/err.txt" ||
       ! cmp -s "$input" "$work/run/JWC_TEMP.TXT" || [ -n "$left" ]; then
      met=0
      echo "bench_size_limit: $cores core: exit $code, left: '$left', $(cat "$work/err.txt")" >&2
    fi
  done
  printf "  %-3s core: peak KiB without a limit: %s; under the limit: %s; exit status: %s\n" "$cores" \
    "${wholes[*]}" "${limiteds[*]}" "${codes[*]}"
done
printf "output without a limit: %.1f MB; message: %s\n" "$(awk -v s="$size" 'BEGIN { print s / 1e6 }')" \
  "$(sed -n 1p "$work/err.txt")"
printf "highest peak under the limit over the run's without: %s   target <= %s  %s\n" "$worst" "$peakTarget" \
  "$(bench_less "$worst" "$peakTarget" && echo met || echo "NOT MET")"
printf "exit 1, the message, the selection as it was, no file left: %s\n" "$([ $met = 1 ] && echo met || echo "NOT MET")"
