#!/usr/bin/env bash
# Whole-process benchmark of the Windows dialog against the Windows batch
# program, both under Wine in the same run: what a million entities cost the
# dialog on OK beyond what they cost the batch program.
#
# For a selection of ENTITIES entities (default 1,000,000) and a tiny one
# (100), times from the start of r318.exe to its exit, with the gui test
# driver pressing OK as soon as the window is shown, and the same for
# `r318-batch.exe --reset` converting the file in place. Each time is the best
# of RUNS runs (default 3). Subtracting the tiny run removes Wine's start-up
# and the driver's pauses; what is left is the work on the entities: the
# dialog's extra time should be at most 1.3 x the batch program's.
#
#   bench/bench_dialog_wine.sh [ENTITIES] [RUNS]
#
# R318_DIALOG_EXE=<r318.exe> times that build of the dialog instead (say, an
# older one, for a comparison).
set -euo pipefail

defaultRuns=3
# shellcheck source=bench/bench-common.sh
. "$(dirname "$0")/bench-common.sh"
winBuild=${R318_WINDOWS_BUILD:-$root/build/windows}
tiny=100
bench_need wine wineserver Xvfb x86_64-w64-mingw32-g++-posix

cmake -S "$root" -B "$winBuild" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$winBuild" -j2 --target r318 r318-batch r318_gui_driver >/dev/null
# The generator runs natively: the Windows build has no benchmarks.
bench_build

. "$root/scripts/wine-session.sh"
cleanup() {
  wine_session_end
  rm -rf "$work"
}
trap cleanup EXIT

export LC_ALL=ja_JP.UTF-8
wine_session_display 120
wine_session_prefix "$work/prefix"
wineserver -p  # one server for every run: no server start inside a measurement

mkdir -p "$work/in"
bench_selection "$work/in/big.txt" "$entities"
bench_selection "$work/in/tiny.txt" "$tiny"
cp "${R318_DIALOG_EXE:-$winBuild/r318.exe}" "$work/r318.exe"
cp "$winBuild/r318-batch.exe" "$winBuild/tests/gui/r318_gui_driver.exe" "$work/"

# A program folder with a fresh copy of the selection and the reset mapping.
prepare() {  # <input file>
  rm -rf "$work/run"
  mkdir -p "$work/run"
  cp "$work/r318.exe" "$work/run/"
  cp "$1" "$work/run/JWC_TEMP.TXT"
  cp "$root/tests/data/form/reset.dat" "$work/run/r318.dat"
  cat "$work/run/JWC_TEMP.TXT" >/dev/null
}

now() { date +%s.%N; }

# Start to exit of the dialog, OK pressed by the driver once the window shows.
# The driver is started first and is already watching when the clock starts:
# its own start-up must not hide the dialog's reading of the selection.
time_dialog() {  # <input file>
  prepare "$1"
  local t0 t1 app driver
  rm -f "$work/driver-ready"
  wine "$(winpath "$work/r318_gui_driver.exe")" touch "$(winpath "$work/driver-ready")" wait click 1 \
    >/dev/null 2>&1 &
  driver=$!
  for _ in $(seq 600); do [ -e "$work/driver-ready" ] && break; sleep 0.05; done
  t0=$(now)
  (cd "$work/run" && exec wine "$(winpath "$work/run/r318.exe")") >/dev/null 2>&1 &
  app=$!
  wait "$driver" || true
  wait "$app" || true
  t1=$(now)
  head -c 2 "$work/run/JWC_TEMP.TXT" | grep -q hd || { echo "dialog did not convert" >&2; exit 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}

time_batch() {  # <input file>
  prepare "$1"
  local t0 t1
  t0=$(now)
  wine "$(winpath "$work/r318-batch.exe")" --reset "$(winpath "$work/run")" >/dev/null 2>&1
  t1=$(now)
  head -c 2 "$work/run/JWC_TEMP.TXT" | grep -q hd || { echo "batch did not convert" >&2; exit 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }'
}

best() {  # <function> <input>
  local b="" t
  for _ in $(seq "$runs"); do
    t=$("$1" "$2")
    if [ -z "$b" ] || bench_less "$t" "$b"; then b=$t; fi
  done
  echo "$b"
}

time_dialog "$work/in/tiny.txt" >/dev/null  # warm-up: the prefix's first start
dialogTiny=$(best time_dialog "$work/in/tiny.txt")
dialogBig=$(best time_dialog "$work/in/big.txt")
batchTiny=$(best time_batch "$work/in/tiny.txt")
batchBig=$(best time_batch "$work/in/big.txt")

awk -v n="$entities" -v size="$(stat -c %s "$work/in/big.txt")" -v dt="$dialogTiny" -v db="$dialogBig" \
    -v bt="$batchTiny" -v bb="$batchBig" -v runs="$runs" 'BEGIN {
  printf "selection: %d entities, %.1f MB (tiny: 100 entities); best of %d runs under Wine\n",
         n, size / 1048576, runs
  printf "r318.exe, OK pressed:   big %.2f s, tiny %.2f s, extra %.2f s\n", db, dt, db - dt
  printf "r318-batch.exe --reset: big %.2f s, tiny %.2f s, extra %.2f s\n", bb, bt, bb - bt
  printf "ratio of the extras:    %.2f (dialog / batch; target <= 1.3)\n",
         (bb - bt > 0 ? (db - dt) / (bb - bt) : 0)
}'
