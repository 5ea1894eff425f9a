#!/usr/bin/env bash
# Whole-process benchmark of the Windows dialog against the Windows batch
# program, both under Wine in the same run: what a million entities cost the
# dialog on OK beyond what they cost the batch program.
#
# For a selection of ENTITIES entities (default 1,000,000) and a tiny one
# (100): r318.exe's time from its start to its window on the screen (the
# selection is read behind the shown window: at most 0.5 s more for the big
# one), to its lists ready, and from OK (pressed by the gui test driver as
# soon as it is enabled) to its exit; and r318-batch.exe --reset converting
# the file in place. Each time is the best of RUNS runs (default 3).
# Subtracting the tiny run removes Wine's start-up and the driver's pauses;
# what is left is the work on the entities: what the
# user waits after OK should be at most 1.3 x the batch program's whole run.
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

wine_session_locale "$winBuild/../locale" >/dev/null 2>&1 || true
# LOCPATH before LC_ALL, so that the shell finds the locale it names.
export "${WINE_SESSION_JA[@]:2}" "${WINE_SESSION_JA[1]}"
wine_session_display 120
wine_session_prefix "$work/prefix"
# Every program in Wine's virtual desktop: Wine's X11 driver then does not
# wait for a window manager (which Xvfb lacks) when a window closes, 2 s a
# window, which a message box on one selection and not on the other would
# leave in the difference.
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v bench /d 1024x768 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d bench /f >/dev/null 2>&1
wineserver -k
wineserver -w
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

# The dialog's times from its start: the window on the screen, the selection
# read (OK enabled), and from OK (pressed by the driver as soon as it is
# enabled) to the exit. The driver is started first and is already watching
# when the clock starts: its own start-up must not hide the dialog's reading.
# The question about the entities that cannot be written back (the generated
# block references) is answered Yes as soon as it shows.
time_dialog() {  # <input file>
  prepare "$1"
  local t0 t1 app driver shown="" ready=""
  rm -f "$work/driver-ready" "$work/shown" "$work/ok"
  wine "$(winpath "$work/r318_gui_driver.exe")" touch "$(winpath "$work/driver-ready")" shown \
    touch "$(winpath "$work/shown")" ready 1 touch "$(winpath "$work/ok")" post 1 yesifasked >/dev/null 2>&1 &
  driver=$!
  for _ in $(seq 600); do [ -e "$work/driver-ready" ] && break; sleep 0.05; done
  t0=$(now)
  (cd "$work/run" && exec wine "$(winpath "$work/run/r318.exe")") >/dev/null 2>&1 &
  app=$!
  while kill -0 "$driver" 2>/dev/null && [ ! -e "$work/shown" ]; do sleep 0.005; done
  [ -e "$work/shown" ] && shown=$(now)
  while kill -0 "$driver" 2>/dev/null && [ ! -e "$work/ok" ]; do sleep 0.005; done
  [ -e "$work/ok" ] && ready=$(now)
  wait "$driver" || true
  wait "$app" || true
  t1=$(now)
  head -c 2 "$work/run/JWC_TEMP.TXT" | grep -q hd || { echo "dialog did not convert" >&2; exit 1; }
  [ -n "$shown" ] && [ -n "$ready" ] || { echo "the window did not show or never got ready" >&2; exit 1; }
  awk -v a="$t0" -v b="$t1" -v s="$shown" -v r="$ready" 'BEGIN { printf "%.3f %.3f %.3f", s - a, r - a, b - r }'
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

# The best of the runs of each figure a function prints (one to three).
best() {  # <function> <input>
  local -a b=() f
  for _ in $(seq "$runs"); do
    read -r -a f <<<"$("$1" "$2")"
    for i in "${!f[@]}"; do
      if [ -z "${b[i]:-}" ] || bench_less "${f[i]}" "${b[i]}"; then b[i]=${f[i]}; fi
    done
  done
  echo "${b[*]}"
}

time_dialog "$work/in/tiny.txt" >/dev/null  # warm-up: the prefix's first start
read -r shownTiny readyTiny okTiny <<<"$(best time_dialog "$work/in/tiny.txt")"
read -r shownBig readyBig okBig <<<"$(best time_dialog "$work/in/big.txt")"
batchTiny=$(best time_batch "$work/in/tiny.txt")
batchBig=$(best time_batch "$work/in/big.txt")

awk -v n="$entities" -v size="$(stat -c %s "$work/in/big.txt")" -v runs="$runs" \
    -v st="$shownTiny" -v sb="$shownBig" -v rt="$readyTiny" -v rb="$readyBig" -v ot="$okTiny" -v ob="$okBig" \
    -v bt="$batchTiny" -v bb="$batchBig" 'BEGIN {
  printf "selection: %d entities, %.1f MB (tiny: 100 entities); best of %d runs under Wine\n",
         n, size / 1048576, runs
  printf "r318.exe, window shown: big %.2f s, tiny %.2f s, extra %.2f s (target <= 0.5)\n", sb, st, sb - st
  printf "r318.exe, lists ready:  big %.2f s, tiny %.2f s, extra %.2f s (read behind the window)\n",
         rb, rt, rb - rt
  printf "r318.exe, OK to exit:   big %.2f s, tiny %.2f s, extra %.2f s\n", ob, ot, ob - ot
  printf "r318-batch.exe --reset: big %.2f s, tiny %.2f s, extra %.2f s\n", bb, bt, bb - bt
  printf "ratio of the extras:    %.2f (OK to exit / batch; target <= 1.3)\n",
         (bb - bt > 0 ? (ob - ot) / (bb - bt) : 0)
}'
