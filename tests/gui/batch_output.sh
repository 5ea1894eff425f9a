#!/usr/bin/env bash
# r318-batch.exe under Wine as a Japanese user runs it: its summary and its
# messages in Japanese, in one encoding (UTF-8), each line ended by one CR LF,
# both on a pipe and on a console (a terminal Wine makes the console of; the
# terminal's own CR before LF is turned off so that the bytes are the
# console's). With R318_LANG=en the same in English.
#
# usage: batch_output.sh <r318-batch.exe> <examples folder>
set -u
BATCH=$(realpath "$1")
EXAMPLES=$(realpath "$2")
command -v wine >/dev/null || { echo "batch_output: wine is not installed" >&2; exit 1; }
WORK=$(mktemp -d /tmp/r318-batch-output.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
PASSED=0
FAILED=0

# check <name> <file> <text it must hold>: UTF-8 throughout, CR LF line ends.
check() {
  local name=$1 file=$2 want=$3 ok=1
  # The console's cursor switches are no text.
  sed -i 's/\x1b\[?25[lh]//g' "$file"
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || { echo "  not UTF-8 throughout"; ok=0; }
  grep -q "$want" "$file" || { echo "  lacks: $want"; ok=0; }
  if LC_ALL=C grep -q $'\r\r' "$file"; then echo "  a doubled CR"; ok=0; fi
  # Every LF comes after one CR, and a CR only before an LF.
  if [ "$(tr -cd '\n' <"$file" | wc -c)" != "$(LC_ALL=C grep -c $'\r$' "$file")" ] ||
     [ "$(tr -cd '\r' <"$file" | wc -c)" != "$(tr -cd '\n' <"$file" | wc -c)" ]; then
    echo "  line ends other than CR LF"; ok=0
  fi
  if [ "$ok" = 1 ]; then echo "ok   $name"; PASSED=$((PASSED + 1)); else echo "FAIL $name"; od -c "$file" | head -20; FAILED=$((FAILED + 1)); fi
}

# on_console <output file> <args...>: the program with a console of its own.
on_console() {
  local out=$1
  shift
  local cmd="stty -onlcr cols 300; exec wine"
  for a in "$BATCH" "$@"; do cmd+=" $(printf '%q' "$a")"; done
  script -qec "$cmd" /dev/null >"$out" 2>&1 </dev/null
}

missing='Z:\nonexistent\配置図.txt'

export LC_ALL=ja_JP.UTF-8
unset R318_LANG
wine "$BATCH" --reset --report "$EXAMPLES" >"$WORK/pipe.txt" 2>&1
check "Japanese summary on a pipe" "$WORK/pipe.txt" "SXF 線色:"
wine "$BATCH" "$missing" >"$WORK/pipe-error.txt" 2>&1
check "Japanese message with a Japanese path on a pipe" "$WORK/pipe-error.txt" "配置図.txt' に選択ファイルがありません"
on_console "$WORK/console.txt" --reset --report "$EXAMPLES"
check "Japanese summary on a console" "$WORK/console.txt" "読み込んだ図形: 27 個"
on_console "$WORK/console-error.txt" "$missing"
check "Japanese message with a Japanese path on a console" "$WORK/console-error.txt" "配置図.txt' に選択ファイルがありません"
R318_LANG=en wine "$BATCH" --reset --report "$EXAMPLES" >"$WORK/english.txt" 2>&1
check "English when R318_LANG says so" "$WORK/english.txt" "entities read: 27"

echo "batch output: $PASSED passed, $FAILED failed"
[ "$FAILED" = 0 ]
