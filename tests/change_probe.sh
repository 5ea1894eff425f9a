#!/usr/bin/env bash
# r318-batch against another program that changes the selection while it is
# converted: a 1,000,000-entity selection truncated, replaced by a rename,
# and overwritten in place part-way through a run, on one core (taskset -c 0)
# and on two. Each run must end with exit 1 and a message naming the change,
# and write nothing: the file in place is what the other program left, and
# no other file is there.
#
#   change_probe.sh R318_BATCH
set -u
batch=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
skipped=0

ok() { passed=$((passed + 1)); }
bad() { failed=$((failed + 1)); echo "FAIL: $*"; }

selection() {  # selection FILE FIRST-X: 1,000,000 entities, about 34 MB
  awk -v x0="$2" 'BEGIN {
    printf "hq\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\n#\r\n"
    for (i = 0; i < 1000000; i++) printf "lc%d\r\nlt%d\r\n %d 0 %d 10\r\n", 101 + i % 16, 31 + i % 15, x0 + i, i
  }' >"$1"
}
selection "$work/old.txt" 0
selection "$work/other.txt" 7

# What the other program does to the file FILE.
change() {
  case $1 in
    truncate) truncate -s 4000000 "$2" ;;
    replace) cp "$work/other.txt" "$2.new" && mv "$2.new" "$2" ;;
    overwrite) cp "$work/other.txt" "$2" ;;
  esac
}
# What FILE holds once the other program is done.
expected() {
  case $1 in
    truncate) head -c 4000000 "$work/old.txt" ;;
    *) cat "$work/other.txt" ;;
  esac
}

# Waits until the run PID has FILE open, that is reads it, or has ended. A
# fixed wait alone lets a slow start (a sanitizer's, a loaded machine) open
# the file only after the change, and convert the changed file unharmed.
# Without /proc, a tenth of a second stands for it.
reading() {  # reading PID FILE
  local pid=$1 file fd
  file=$(realpath "$2")
  if [ ! -d "/proc/$pid/fd" ]; then
    sleep 0.1
    return
  fi
  while kill -0 "$pid" 2>/dev/null; do
    for fd in "/proc/$pid/fd/"*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "$file" ] && return
    done
    sleep 0.01
  done
}

for cores in one two; do
  if [ $cores = one ]; then pin=(taskset -c 0); else pin=(); fi
  command -v taskset >/dev/null || pin=()
  for what in truncate replace overwrite; do
    for target in in-place elsewhere; do
      d=$work/run
      rm -rf "$d" && mkdir "$d" && cp "$work/old.txt" "$d/JWC_TEMP.TXT"
      if [ $target = in-place ]; then args=(--reset "$d"); else args=(--reset -o "$d/out.txt" "$d"); fi
      "${pin[@]}" "$batch" "${args[@]}" >/dev/null 2>"$work/err.txt" &
      pid=$!
      reading "$pid" "$d/JWC_TEMP.TXT"
      if ! kill -0 "$pid" 2>/dev/null; then
        # The run was over before the change: nothing to probe this time.
        wait "$pid"
        skipped=$((skipped + 1))
        continue
      fi
      change $what "$d/JWC_TEMP.TXT"
      wait "$pid"
      code=$?
      label="$what ($target, $cores core)"
      if [ $code -eq 1 ] && grep -q "another program changed it while it was read" "$work/err.txt"; then ok; else
        bad "$label: exit $code, $(cat "$work/err.txt")"
      fi
      if expected $what | cmp -s - "$d/JWC_TEMP.TXT"; then ok; else bad "$label: the selection is not what the other program left"; fi
      if [ "$(ls -A "$d")" = JWC_TEMP.TXT ]; then ok; else bad "$label: files left: $(ls -A "$d")"; fi
    done
  done
done

# A probe that never landed shows nothing.
[ "$passed" -gt 0 ] || bad "every run was over before the change: nothing was probed"
echo "change probe: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
