#!/usr/bin/env bash
# Runs two builds of r318-batch on the same selections with the same options
# and tells every difference: the files left in the run's folder (the
# converted selection, -o's output, the preview), standard output, standard
# error and the exit code. Each run starts from a fresh copy of its selection
# at the same path, so that messages naming files agree.
#
#   scripts/compare-batch.sh OLD NEW
#
# The selections: every fixture under tests/data (reader, package, textfile,
# form, writer), examples/JWC_TEMP.TXT, a few made here whose writer values
# settle late (a reading beside must start its pass again), and a generated
# one of R318_COMPARE_ENTITIES entities (default 1,000,000; 0 leaves it out;
# R318_GEN names gen_selection, default build/native/bench/gen_selection).
# Each runs with every option set below, on one core (taskset -c 0) and on
# two, in English and, for some sets, in Japanese. Ends with
# "cases: N, differing: M" and exits 1 when any differs.
set -uo pipefail

if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -x "$2" ]; then
  echo "usage: compare-batch.sh OLD NEW (two r318-batch programs)" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
gen=${R318_GEN:-$root/build/native/bench/gen_selection}
entities=${R318_COMPARE_ENTITIES:-1000000}
command -v taskset >/dev/null || {
  echo "compare-batch: taskset is not installed" >&2
  exit 2
}

work=$(mktemp -d "${TMPDIR:-/tmp}/r318-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
inputs=$work/inputs
run=$work/run
mkdir -p "$inputs"

# --- the selections ------------------------------------------------------------
n=0
add() { # add FILE: a selection to compare on
  n=$((n + 1))
  cp "$1" "$inputs/$(printf '%03d' $n)-$(basename "$1")"
}
for area in reader package textfile form writer; do
  for f in "$root"/tests/data/$area/*; do
    [ -f "$f" ] && add "$f"
  done
done
add "$root/examples/JWC_TEMP.TXT"

# Line records in SXF colours, some of them curves; $1 lines, CR LF.
lines() {
  awk -v n="$1" 'BEGIN {
    for (i = 0; i < n; i++) {
      if (i % 50 == 0) printf "lc%d\r\nlt%d\r\n", 101 + int(i / 50) % 16, 31 + int(i / 50) % 15
      if (i % 7 == 0) printf "pl\r\n"
      printf " %d 0 %d 1\r\n", i, i + 1
    }
  }'
}
made=$work/made
mkdir -p "$made"
{ printf 'hq\r\nlg1\r\nly2\r\n'; lines 20000; printf 'lw5\r\n'; lines 20000; } >"$made/late-width.txt"
{ printf 'hq\r\nlg0\r\n'; lines 20000; printf 'lc105\r\nlt36\r\n'; lines 20000; } >"$made/late-colour.txt"
{ printf 'hq\r\n'; lines 20000; printf 'ch 0 0 1 0 "\xe6\x97\xa5\xe6\x9c\xac\r\n'; lines 20000; } >"$made/late-utf8.txt"
{ printf 'hq\r\n'; lines 12000; printf 'cn0 3 4 1 2\r\ncn"$<Gothic>\r\nch 0 0 1 0 "a\r\n'; lines 12000; } \
  >"$made/late-text-style.txt"
{ printf 'hq\r\n'; lines 9000; printf 'BL 1 1 blk\r\nci 0 0 0\r\n 5 5 5 5\r\n'; lines 9000; } >"$made/losses.txt"
{ printf 'hq\r\nlg0\r\nly0\r\nlc2\r\n#\r\n'; } >"$made/header-only.txt"
for f in "$made"/*; do add "$f"; done
if [ "$entities" -gt 0 ]; then
  [ -x "$gen" ] || {
    echo "compare-batch: no gen_selection at $gen (build it, or set R318_GEN)" >&2
    exit 2
  }
  "$gen" "$made/generated.txt" "$entities" >/dev/null || exit 2
  add "$made/generated.txt"
fi

# --- the option sets -----------------------------------------------------------
# One set a line; SEL stands for the selection, FORM for the mapping fixture.
form=$root/tests/data/form/mapping.dat
sets=(
  "SEL"
  "--reset SEL"
  "--settings FORM SEL"
  "-o out.txt SEL"
  "--report SEL"
  "--dump SEL"
  "--drop-unwritable SEL"
  "--preview x.svg SEL"
  "--force --reset SEL"
  "--reset --drop-unwritable -o out.txt SEL"
)
# The sets also run in Japanese.
japanese=" 0 4 6 7 "

# Runs one program in a fresh folder: its outputs go to $3.
run_one() { # run_one PROGRAM CPUS RESULT LANG ARGS...
  local program=$1 cpus=$2 result=$3 lang=$4
  shift 4
  rm -rf "$run"
  mkdir -p "$run"
  cp "$selection" "$run/JWC_TEMP.TXT"
  (cd "$run" && R318_LANG=$lang timeout 300 taskset -c "$cpus" "$program" "$@" \
    >"$result.out" 2>"$result.err")
  echo $? >"$result.code"
  # The folder as it was left: names and bytes.
  (cd "$run" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum) >"$result.files"
  # Standard output may be large (--dump): its hash, and its head for a report.
  sha256sum <"$result.out" >"$result.outsum"
  head -c 2000 "$result.out" >"$result.outhead"
  rm -f "$result.out"
}

cases=0
differing=0
for selection in "$inputs"/*; do
  name=$(basename "$selection")
  for k in "${!sets[@]}"; do
    langs=en
    [[ "$japanese" == *" $k "* ]] && langs="en ja"
    for lang in $langs; do
      for cpus in 0 0,1; do
        args=()
        for word in ${sets[$k]}; do
          case $word in
            SEL) args+=("$run/JWC_TEMP.TXT") ;;
            FORM) args+=("$form") ;;
            *) args+=("$word") ;;
          esac
        done
        run_one "$old" "$cpus" "$work/old" "$lang" "${args[@]}"
        run_one "$new" "$cpus" "$work/new" "$lang" "${args[@]}"
        cases=$((cases + 1))
        what=()
        cmp -s "$work/old.code" "$work/new.code" || what+=("exit $(cat "$work/old.code") -> $(cat "$work/new.code")")
        cmp -s "$work/old.outsum" "$work/new.outsum" || what+=(stdout)
        cmp -s "$work/old.err" "$work/new.err" || what+=(stderr)
        cmp -s "$work/old.files" "$work/new.files" || what+=(files)
        if [ ${#what[@]} -gt 0 ]; then
          differing=$((differing + 1))
          echo "DIFFERS: $name [${sets[$k]}] cpus $cpus $lang: ${what[*]}"
          if [[ " ${what[*]} " == *" stderr "* ]]; then
            diff "$work/old.err" "$work/new.err" | head -n 10 | sed 's/^/    /'
          fi
          if [[ " ${what[*]} " == *" stdout "* ]]; then
            diff "$work/old.outhead" "$work/new.outhead" | head -n 10 | sed 's/^/    /'
          fi
        fi
      done
    done
  done
done
echo "selections: $(find "$inputs" -type f | wc -l), option sets: ${#sets[@]}"
echo "cases: $cases, differing: $differing"
[ "$differing" -eq 0 ]
