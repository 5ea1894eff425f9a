#!/usr/bin/env bash
# The selection generator's command line: --help and -h print the usage and
# write no file; an option it does not know, or a count that is no number,
# is refused with exit 2 and the usage, and is never taken for a file name;
# a file name writes a selection of that many entities.
#
#   gen_selection_usage.sh GEN_SELECTION
set -u
gen=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
passed=0
failed=0
usage="usage: gen_selection OUTPUT [ENTITIES=1000000] [SEED=1]"

# arguments | exit | where the usage goes (out, err, none)
cases=(
  "--help|0|out"
  "-h|0|out"
  "|2|err"
  "--bogus|2|err"
  "-o out.txt|2|err"
  "out.txt ten|2|err"
  "out.txt -5|2|err"
  "out.txt 10 1 extra|2|err"
  "out.txt 10|0|none"
)
for row in "${cases[@]}"; do
  IFS='|' read -r args code where <<<"$row"
  rm -rf "$work/run" && mkdir "$work/run"
  # shellcheck disable=SC2086
  (cd "$work/run" && "$gen" $args >"$work/out" 2>"$work/err")
  got=$?
  shown=none
  grep -qxF "$usage" "$work/out" && shown=out
  grep -qxF "$usage" "$work/err" && shown=err
  files=$(ls -A "$work/run")
  if [ "$args" = "out.txt 10" ]; then wantFiles=out.txt; else wantFiles=""; fi
  if [ "$got" -eq "$code" ] && [ "$shown" = "$where" ] && [ "$files" = "$wantFiles" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: gen_selection $args: exit $got (wanted $code), usage on $shown (wanted $where), files: '$files'"
    cat "$work/out" "$work/err"
  fi
done
# The selection written holds the entities asked for, in the host's form.
(cd "$work/run" && "$gen" out.txt 10 >"$work/out")
if [ "$(head -n 1 "$work/run/out.txt" | tr -d '\r')" = hq ] && grep -q "out.txt: 10 entities" "$work/out"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  echo "FAIL: gen_selection out.txt 10: $(cat "$work/out")"
fi

echo "gen_selection usage: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
