#!/usr/bin/env bash
# r318-batch as real processes, stopped and starved as users and systems do:
# SIGKILL at several points of a large conversion leaves the old or the new
# whole file and, after the next run, no stray file; SIGTERM and SIGINT stop
# it with 143 / 130 and the input untouched; running out of memory or
# beyond the file size limit ends with exit 1 and nothing written; a FIFO as
# INPUT does not block; a full or closed standard output fails the run.
#
#   batch_processes.sh R318_BATCH [sanitized]
set -u
batch=$1
sanitized=${2:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }
only_selection() { [ "$(ls -A "$1")" = "JWC_TEMP.TXT" ]; }

# About 34 MB: long enough that the kills land in reading, converting and saving.
awk 'BEGIN {
  printf "hq\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\n#\r\n"
  for (i = 0; i < 1000000; i++) printf "lc%d\r\nlt%d\r\n %d 0 %d 10\r\n", 101 + i % 16, 31 + i % 15, i, i
}' >"$work/old.txt"
mkdir "$work/ref"
cp "$work/old.txt" "$work/ref/JWC_TEMP.TXT"
"$batch" --reset -o "$work/new.txt" "$work/ref" >/dev/null || bad "reference conversion"

for delay in 0.01 0.05 0.1 0.2 0.3 0.5 0.8 1.2; do
  d=$work/kill
  rm -rf "$d" && mkdir "$d" && cp "$work/old.txt" "$d/JWC_TEMP.TXT"
  "$batch" --reset "$d" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if cmp -s "$d/JWC_TEMP.TXT" "$work/old.txt" || cmp -s "$d/JWC_TEMP.TXT" "$work/new.txt"; then ok; else
    bad "SIGKILL after ${delay}s: the file in place is neither the old nor the new one"
  fi
  "$batch" --reset "$d" >/dev/null 2>&1 || bad "run after SIGKILL after ${delay}s failed"
  if only_selection "$d"; then ok; else bad "SIGKILL after ${delay}s: stray files after the next run: $(ls -A "$d")"; fi
done

for signal in TERM INT; do
  want=$([ $signal = TERM ] && echo 143 || echo 130)
  for delay in 0.05 0.2 0.5 0.9; do
    d=$work/sig
    rm -rf "$d" && mkdir "$d" && cp "$work/old.txt" "$d/JWC_TEMP.TXT"
    "$batch" --reset "$d" >/dev/null 2>"$work/err.txt" &
    pid=$!
    sleep "$delay"
    kill -$signal "$pid" 2>/dev/null
    wait "$pid"
    code=$?
    # 143 / 130 also when the signal came before the handler was in place
    # (the process then ends without a message): either way nothing changed.
    if [ $code -eq "$want" ]; then
      if cmp -s "$d/JWC_TEMP.TXT" "$work/old.txt" &&
         { [ ! -s "$work/err.txt" ] || grep -q "interrupted; nothing was written" "$work/err.txt"; }; then ok; else
        bad "SIG$signal after ${delay}s: exit $code but the input changed or the message is wrong"
      fi
    elif [ $code -eq 0 ]; then
      if cmp -s "$d/JWC_TEMP.TXT" "$work/new.txt"; then ok; else bad "SIG$signal after ${delay}s: exit 0 but not the new file"; fi
    else
      bad "SIG$signal after ${delay}s: exit $code"
    fi
    if only_selection "$d"; then ok; else bad "SIG$signal after ${delay}s: stray files: $(ls -A "$d")"; fi
  done
done

# Address space too small for the store: a clear failure, nothing written;
# and the same result on one core as on two at every limit (the second
# thread's stack and heap are never what makes the difference).
# (AddressSanitizer reserves far more address space than any limit allows.)
if [ "$sanitized" != 1 ]; then
  d=$work/oom
  rm -rf "$d" && mkdir "$d" && cp "$work/old.txt" "$d/JWC_TEMP.TXT"
  for limit in 30000 60000 80000 100000 120000 150000 200000 250000; do
    if command -v taskset >/dev/null; then
      (ulimit -v $limit; exec taskset -c 0 "$batch" --reset -o "$work/one.txt" "$d") >/dev/null 2>&1
      one=$?
      (ulimit -v $limit; exec "$batch" --reset -o "$work/two.txt" "$d") >/dev/null 2>&1
      two=$?
      if [ $one -eq $two ] && { [ $one -ne 0 ] || cmp -s "$work/one.txt" "$work/two.txt"; }; then ok; else
        bad "out of memory ($limit KiB): one core exit $one, two cores exit $two"
      fi
      rm -f "$work/one.txt" "$work/two.txt"
    fi
    (ulimit -v $limit; exec "$batch" --reset "$d") >/dev/null 2>"$work/err.txt"
    code=$?
    if [ $code -eq 0 ]; then
      cmp -s "$d/JWC_TEMP.TXT" "$work/new.txt" && ok || bad "out of memory ($limit KiB): exit 0 but not the new file"
      cp "$work/old.txt" "$d/JWC_TEMP.TXT"
    elif [ $code -eq 1 ] && grep -q "out of memory" "$work/err.txt" && cmp -s "$d/JWC_TEMP.TXT" "$work/old.txt"; then
      ok
    else
      bad "out of memory ($limit KiB): exit $code, $(cat "$work/err.txt")"
    fi
    if only_selection "$d"; then ok; else bad "out of memory ($limit KiB): stray files: $(ls -A "$d")"; fi
  done
fi

# A file size limit: the write fails once (EFBIG, not SIGXFSZ), exit 1 with
# the reason, nothing written, no temporary file. (What it costs in memory
# against a run that succeeds is bench/bench_size_limit.sh's to show.)
d=$work/fsize
rm -rf "$d" && mkdir "$d" && cp "$work/old.txt" "$d/JWC_TEMP.TXT"
for cores in one two; do
  if [ $cores = one ] && command -v taskset >/dev/null; then pin=(taskset -c 0); else pin=(); fi
  (ulimit -f 20000; exec "${pin[@]}" "$batch" --reset "$d") >/dev/null 2>"$work/err.txt"
  code=$?
  if [ $code -eq 1 ] && grep -q "File too large; nothing was written" "$work/err.txt" &&
     cmp -s "$d/JWC_TEMP.TXT" "$work/old.txt"; then ok; else
    bad "file size limit ($cores core): exit $code, $(cat "$work/err.txt")"
  fi
  if only_selection "$d"; then ok; else bad "file size limit ($cores core): stray files: $(ls -A "$d")"; fi
done

# A FIFO is refused at once, not waited on.
mkfifo "$work/fifo"
timeout 20 "$batch" "$work/fifo" >/dev/null 2>&1
code=$?
[ $code -eq 1 ] && ok || bad "FIFO as INPUT: exit $code"
timeout 20 "$batch" --settings "$work/fifo" "$work/ref" >/dev/null 2>&1
code=$?
[ $code -eq 1 ] && ok || bad "FIFO as --settings: exit $code"

# A full standard output fails the run.
if [ -w /dev/full ]; then
  for option in --report --dump --help; do
    "$batch" $option "$work/ref" >/dev/full 2>/dev/null
    code=$?
    [ $code -eq 1 ] && ok || bad "$option to a full device: exit $code"
  done
fi

# A standard output whose reader is gone (SIGPIPE as the shell leaves it):
# exit 1 and the message, which says whether the selection was written.
small=$work/small
mkdir "$small"
printf 'hq\r\nlc103\r\n 0 0 1 1\r\n' >"$small/JWC_TEMP.TXT"
"$batch" --reset -o "$work/small-new.txt" "$small" >/dev/null || bad "small reference conversion"
for option in --reset --dump; do
  cp "$small/JWC_TEMP.TXT" "$work/small-old.txt"
  # The reader ends at once; the program writes a moment later.
  { sleep 0.3; env --default-signal=PIPE "$batch" --reset $option "$small" 2>"$work/err.txt"; echo $? >"$work/code.txt"; } | true
  code=$(cat "$work/code.txt")
  if [ $option = --reset ]; then
    want="the selection was written to '$small/JWC_TEMP.TXT', but its summary could not be written to standard output: Broken pipe"
    cmp -s "$small/JWC_TEMP.TXT" "$work/small-new.txt" || bad "closed standard output ($option): the selection was not written"
  else
    want="cannot write the listing to standard output: Broken pipe"
    cmp -s "$small/JWC_TEMP.TXT" "$work/small-old.txt" || bad "closed standard output ($option): the selection changed"
  fi
  if [ "$code" -eq 1 ] && grep -qF "$want" "$work/err.txt"; then ok; else
    bad "closed standard output ($option): exit $code, $(cat "$work/err.txt")"
  fi
  printf 'hq\r\nlc103\r\n 0 0 1 1\r\n' >"$small/JWC_TEMP.TXT"
done

echo "batch processes: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
