#!/usr/bin/env bash
# End-to-end tests of the Windows program under Wine.
#
# Each case copies r318.exe, the sample selection and perhaps a settings file
# into a folder of its own, starts the program there, drives its window with
# the driver program (caption, lists, layout, positions, buttons, keys,
# focus, close) and then compares JWC_TEMP.TXT and r318.dat byte for byte
# with what they must hold. The layout is checked at 96, 120, 144 and 192
# dpi (the prefix's LogPixels), and on the message a move onto a monitor of
# another density sends. Always makes its own Wine prefix (with the settings
# these tests need) and its own Xvfb, and removes them afterwards.
# R318_GUI_SCREENSHOT=<file.png> also saves a picture of the first window;
# R318_GUI_TOOLTIP_SHOT=<file.png> one of the window with a row's tooltip
# shown, R318_GUI_MENU_SHOT=<file.png> one with the system menu open and
# R318_GUI_DIALOG_SHOT=<file.png> one with the export's Save dialog, in Wine's
# virtual desktop (which draws frames and captions). R318_XVFB_FIRST is the
# first X display number tried (default 90).
#
# The first cases drive the Win32 widget backend under a scripted application
# (probe.exe, tests/gui/probe.cpp), the rest the program itself.
#
# usage: run_gui_tests.sh <r318.exe> <driver.exe> <tests/data/form> <examples> <probe.exe>
set -u

if [ $# -ne 5 ]; then
  echo "usage: $0 <r318.exe> <driver.exe> <data folder> <examples folder> <probe.exe>" >&2
  exit 2
fi
EXE=$(realpath "$1")
DRIVER=$(realpath "$2")
DATA=$(realpath "$3")
EXAMPLES=$(realpath "$4")
PROBE=$(realpath "$5")
for tool in wine wineserver; do
  command -v "$tool" >/dev/null || { echo "gui: $tool is not installed" >&2; exit 1; }
done

. "$(dirname "$0")/../../scripts/wine-session.sh"

WORK=$(mktemp -d /tmp/r318-gui.XXXXXX)
APP_PID=
OTHER_PID=
PASSED=0
FAILED=0

cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  [ -n "$OTHER_PID" ] && kill "$OTHER_PID" 2>/dev/null
  wine_session_end
  rm -rf "$WORK"
}
trap cleanup EXIT

# Japanese code page and glyphs for Wine only.
wine() { wine_ja "$@"; }

# Room for the window at 192 dpi (916 x 919), which a smaller screen would cut.
SCREEN=2048x1536
wine_session_display "${R318_XVFB_FIRST:-90}" "$SCREEN"
wine_session_prefix "$WORK/prefix"
# Without a window manager Wine draws the title bar itself, as on Windows.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
wineserver -w

# Wine's virtual desktop for every program started while it is on (the
# program and the driver share it, and `wine` still waits for the driver).
# The desktop outlives its programs, so turning it off restarts Wine.
desktop() {  # on|off
  if [ "$1" = on ]; then
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shots /d "$SCREEN" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shots /f >/dev/null 2>&1
  else
    wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1
    wineserver -k
    wineserver -w
  fi
}

# The screen's density for the programs started from now on.
set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -k
  wineserver -w
}

# program_folder <folder> [settings file] [selection]: the program and the
# host's selection (the sample unless another is named) in a folder, perhaps
# a settings file.
program_folder() {
  mkdir -p "$1"
  cp "$EXE" "$1/r318.exe"
  cp "${3:-$EXAMPLES/JWC_TEMP.TXT}" "$1/JWC_TEMP.TXT"
  [ -n "${2:-}" ] && cp "$DATA/$2" "$1/r318.dat"
  return 0
}

# run_in <folder>: starts the program there, in the background.
run_in() {
  (cd "$1" && exec env LC_ALL=ja_JP.UTF-8 wine "$(winpath "$1/r318.exe")") >>"$1/app.log" 2>&1 &
}

# start_app <case> [settings file] [selection]: a program folder of its own,
# then the program.
start_app() {
  CASE_DIR="$WORK/$1"
  program_folder "$CASE_DIR" "${2:-}" "${3:-}"
  run_in "$CASE_DIR"
  APP_PID=$!
  CASE_OK=1
}

drive() {
  if ! wine "$DRIVER" "$@" >>"$CASE_DIR/driver.log" 2>&1; then
    CASE_OK=0
    sed 's/^/  /' "$CASE_DIR/driver.log"
  fi
}

# wait_end <pid>: the program must end, once its window closed.
wait_end() {
  for _ in $(seq 1200); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then
    echo "  the program did not end"
    kill "$1" 2>/dev/null
    CASE_OK=0
  fi
  wait "$1" 2>/dev/null
}

finish_app() {
  wait_end "$APP_PID"
  APP_PID=
}

# Files in the case folder besides the program, the selection, the settings
# and the logs.
no_other_files() {
  local extra
  extra=$(ls "$CASE_DIR" | grep -v -x -e r318.exe -e JWC_TEMP.TXT -e r318.dat -e app.log -e driver.log "$@")
  [ -z "$extra" ] || { echo "  unexpected files: $extra"; CASE_OK=0; }
}

expect_file() {  # <file in the case folder> <file it must equal>
  if ! cmp -s "$CASE_DIR/$1" "$2"; then
    echo "  $1 differs from $(basename "$2")"
    CASE_OK=0
  fi
}

report() {
  if [ "$CASE_OK" = 1 ]; then
    echo "ok   $1"
    PASSED=$((PASSED + 1))
  else
    echo "FAIL $1"
    FAILED=$((FAILED + 1))
  fi
}

# ---- the Win32 backend under a scripted application (probe.cpp)

# start_probe <case>: the probe in a folder of its own; it logs what it hears
# to events.log there.
start_probe() {
  CASE_DIR="$WORK/$1"
  mkdir -p "$CASE_DIR"
  (cd "$CASE_DIR" && exec env LC_ALL=ja_JP.UTF-8 wine "$PROBE" "$(winpath "$CASE_DIR/events.log")") \
    >>"$CASE_DIR/app.log" 2>&1 &
  APP_PID=$!
  CASE_OK=1
}

# expect_events <pattern>: the lines of events.log that match the extended
# regular expression are the lines on standard input, in order.
expect_events() {
  cat >"$CASE_DIR/events.expected"
  grep -E "$1" "$CASE_DIR/events.log" >"$CASE_DIR/events.heard" 2>/dev/null
  if ! diff "$CASE_DIR/events.heard" "$CASE_DIR/events.expected" >"$CASE_DIR/events.diff"; then
    echo "  events (< heard, > expected):"
    sed 's/^/    /' "$CASE_DIR/events.diff"
    CASE_OK=0
  fi
}

# Tab from the first line-type list, the disabled last one left out.
PROBE_TABS=$(seq -s, 119 132),$(seq -s, 101 117),1,2,3,4,118
start_probe probe-rows
drive wait layout 96 text 703 "3 個" text 733 "33 個" enabled 133 0 enabled 132 1 \
  pixel 503 0 0 1564C8 pixel 503 11 11 1564C8 pixel 533 43 11 E764C8 \
  ink 603 normal ink 604 dim ink 703 normal ink 704 dim ink 632 dim ink 633 normal \
  focus 118 tabs "$PROBE_TABS" click 2 gone
finish_app
{
  printf 'focus ComboBox%s\n' 18 $(seq 19 32) $(seq 1 17)
  printf 'focus Button%s\n' 1 2 3 4
  printf 'focus ComboBox18\nfocus Button2\n'
} | expect_events '^focus'
expect_events '^(show|close|click)' <<'EOF'
show main
click Button2
close main
EOF
report "backend: pictures pixel for pixel, right-aligned and dimmed labels, a disabled list out of the tab order, the focus told"

# The preview's picture shows a bitmap 10 pixels short of its size in the
# colour of the last input: red at first, blue 128 + 16 per wheel notch,
# green and blue 128 + the drag, yellow after a double click, red 16 per key
# (Home 1, + 2, - 3, left 4, right 5, up 6, down 7).
start_probe probe-preview
drive wait click 4 preview beside right previewlayout 96 previewmin 96 focus 801 \
  pixel 801 0 0 FF0000 pixel 801 -11 -11 FF0000 pixel 801 -10 -10 face pixel 801 -1 0 face pixel 801 0 -1 face \
  keyto 801 home pixel 801 0 0 100000 keyto 801 add pixel 801 0 0 200000 \
  keyto 801 subtract pixel 801 0 0 300000 keyto 801 plus pixel 801 0 0 200000 \
  keyto 801 minus pixel 801 0 0 300000 keyto 801 left pixel 801 0 0 400000 \
  keyto 801 right pixel 801 0 0 500000 keyto 801 up pixel 801 0 0 600000 keyto 801 down pixel 801 0 0 700000 \
  raise main active main alt c focus 101 wheel 801 2 pixel 801 0 0 0000A0 focus 101 \
  raise preview active preview focus 801 drag 801 5 -3 pixel 801 0 0 00857D dblclick 801 pixel 801 0 0 FFFF00 \
  resize 800 600 previewclient 800 600 previewlayout 96 pixel 801 -11 -11 FFFF00 pixel 801 -10 -10 face \
  resize 100 100 previewmin 96 previewlayout 96 pixel 801 -11 -11 FFFF00 pixel 801 -10 -10 face \
  previewdpichange 144 previewlayout 144 previewmin 144 pixel 801 -11 -11 FFFF00 pixel 801 -10 -10 face \
  previewdpichange 96 previewlayout 96 previewmin 96 \
  keyto 801 escape nopreview active main focus 101 \
  alt p preview active preview focus 801 previewclose nopreview \
  click 4 preview keyto 801 altf4 nopreview click 4 preview beside right click 1 gone
finish_app
expect_events '^(show|close|click|picture Picture)' <<'EOF'
show main
click Button4
show preview
picture Picture key home
picture Picture key plus
picture Picture key minus
picture Picture key plus
picture Picture key minus
picture Picture key left
picture Picture key right
picture Picture key up
picture Picture key down
picture Picture wheel 2 0 0
picture Picture drag 5 -3 5 -3
picture Picture double 0 0
picture Picture resized
picture Picture resized
picture Picture resized
picture Picture resized
close preview
click Button4
show preview
close preview
click Button4
show preview
close preview
click Button4
show preview
click Button1
close preview
close main
EOF
report "backend: an owned, resizable preview beside the window, never smaller than its table, laid out again at another density; its picture hears keys, the wheel (through a list with the focus), drags and double clicks; Escape, the title bar, Alt+F4 and the main window's close hide it"

start_probe probe-tasks
drive wait choose 3 0 text 300 "tasks 1000 ComboBox3" choose 5 0 text 300 "tasks 1000 ComboBox5" \
  move 1150 40 click 4 preview beside left click 2 gone
finish_app
expect_events '^(change|tasks)' <<'EOF'
change ComboBox3
tasks 1000 ComboBox3
change ComboBox5
tasks 1000 ComboBox5
EOF
report "backend: tasks posted from another thread run in order on the window's thread; a list's pick is told; the preview opens left of a window near the screen's right edge"

ZEROS=0$(printf ',0%.0s' $(seq 32))
RESET=2,8,3,6,4,5,1,2,5,4,4,3,6,5,2,2,2,1,4,3,5,7,7,2,6,8,6,6,8,8,8,8,1
MAPPED=2,8,5,6,0,5,1,2,5,4,4,3,6,5,2,9,7,1,4,2,5,7,-1,2,6,8,6,10,8,8,8,12,17
PICKED=0,0,5$(printf ',0%.0s' $(seq 29)),18

# The sample selection by row: entities per SXF colour / line type row.
row_count() {
  case $1 in
    1|2|4|22|23) echo 1 ;;
    10|17|27) echo 2 ;;
    16|32) echo 3 ;;
    20) echo 4 ;;
    3) echo 7 ;;
    *) echo 0 ;;
  esac
}
tip_steps() {
  local k
  for k in $(seq 33); do printf ' tip %s %s' "$k" "$(row_count "$k")"; done
}
read -r -a TIPS <<<"$(tip_steps)"
ROW_COUNTS=$(for k in $(seq 33); do row_count "$k"; done | paste -sd,)

start_app first-run-cancel
drive wait window layout 96 pos 50 50 lists captions sel "$ZEROS" rows "$ROW_COUNTS"
if [ -n "${R318_GUI_SCREENSHOT:-}" ]; then
  import -window root "$R318_GUI_SCREENSHOT" || echo "  no screenshot"
fi
drive wait click 2 gone
finish_app
expect_file r318.dat "$DATA/first_run.dat"
expect_file JWC_TEMP.TXT "$EXAMPLES/JWC_TEMP.TXT"
report "first run: defaults shown, each row's name, count and dimming, Cancel saves them and keeps the selection"

# The sample holds a block reference, which is not written back: OK asks.
BLOCK_QUESTION="・ブロック 1 個：ブロックは書き戻さない"

start_app ok-converts mapping.dat
drive wait pos 120 80 sel "$MAPPED" post 1 box "$BLOCK_QUESTION" answer yes gone
finish_app
expect_file JWC_TEMP.TXT "$DATA/JWC_TEMP.expected.TXT"
expect_file r318.dat "$DATA/mapping.dat"
report "settings restored, OK (its block question answered Yes) converts the selection"

start_app reset-then-title-bar mapping.dat
drive wait click 3 sel "$RESET" close gone
finish_app
expect_file r318.dat "$DATA/reset.dat"
expect_file JWC_TEMP.TXT "$EXAMPLES/JWC_TEMP.TXT"
report "reset button, closed by the title bar"

start_app pick-then-escape
drive wait pick 3 5 pick 33 18 sel "$PICKED" key escape gone
finish_app
expect_file r318.dat "$DATA/picks.dat"
expect_file JWC_TEMP.TXT "$EXAMPLES/JWC_TEMP.TXT"
report "picked entries kept, Escape cancels"

start_app enter-converts mapping.dat
drive wait key enter box "$BLOCK_QUESTION" answer yes gone
finish_app
expect_file JWC_TEMP.TXT "$DATA/JWC_TEMP.expected.TXT"
report "Enter presses OK"

# Two lines of the SXF colours No. 3 and No. 2, drawn as OK would write them:
# 線色1 (00C0C0) for the first run's positions, 線色6 (0000FF) and 線色7
# (008080) when picked; faded towards the paper (0000FF as BFBFFF) while
# another row has the focus.
start_app preview-follows "" "$DATA/preview-lines.TXT"
drive wait rows 0,1,1$(printf ',0%.0s' $(seq 30)) click 4 preview beside right \
  shows 801 00C0C0 yes shows 801 0000FF no \
  choose 3 6 shows 801 0000FF yes shows 801 00C0C0 yes choose 2 6 shows 801 00C0C0 no \
  raise main active main alt c focus 101 shows 801 0000FF no shows 801 BFBFFF yes \
  tabs 102 shows 801 0000FF yes shows 801 BFBFFF yes \
  keyto 102 down shows 801 008080 yes shows 801 0000FF no sel 0,7,6$(printf ',0%.0s' $(seq 30)) \
  raise preview active preview keyto 801 escape nopreview active main focus 102 \
  alt p preview active preview focus 801 click 2 gone
finish_app
expect_file JWC_TEMP.TXT "$DATA/preview-lines.TXT"
report "the preview: opened by its button and Alt+P, drawn again after a pick (by mouse or key) and a move of the focus, closed by Escape"


start_app presets mapping.dat
cp "$DATA/first_run.dat" "$CASE_DIR/other.dat"
drive wait tips 66 "${TIPS[@]}" \
  export "$(winpath "$CASE_DIR/preset.dat")" sel "$MAPPED" \
  import "$(winpath "$CASE_DIR/other.dat")" sel "$ZEROS" pos 120 80 \
  click 3 import "$(winpath "$CASE_DIR/preset.dat")" sel "$MAPPED" pos 120 80 \
  click 2 gone
finish_app
expect_file preset.dat "$DATA/mapping.dat"
expect_file r318.dat "$DATA/mapping.dat"
expect_file JWC_TEMP.TXT "$EXAMPLES/JWC_TEMP.TXT"
report "system menu presets: export and import through the file dialogs; row tooltips"

desktop on
start_app tooltip-shown mapping.dat
drive wait sysmenu
if [ -n "${R318_GUI_MENU_SHOT:-}" ]; then
  import -window root "$R318_GUI_MENU_SHOT" || echo "  no screenshot"
fi
drive wait menuclose hover 3
if [ -n "${R318_GUI_TOOLTIP_SHOT:-}" ]; then
  import -window root "$R318_GUI_TOOLTIP_SHOT" || echo "  no screenshot"
fi
drive wait dialog e
if [ -n "${R318_GUI_DIALOG_SHOT:-}" ]; then
  import -window root "$R318_GUI_DIALOG_SHOT" || echo "  no screenshot"
fi
drive wait dialogcancel
drive wait click 2 gone
finish_app
expect_file r318.dat "$DATA/mapping.dat"
expect_file JWC_TEMP.TXT "$EXAMPLES/JWC_TEMP.TXT"
no_other_files
report "the system menu opens; a row's tooltip shows on its label; a cancelled export writes nothing"
desktop off

# Tab from the first line-type list: the line-type lists, the colour lists,
# the four buttons, and round again.
TAB_CYCLE=$(seq -s, 119 133),$(seq -s, 101 117),1,2,3,4,118

start_app access-keys
drive wait focus 118 alt c focus 101 alt t focus 118 tabs "$TAB_CYCLE" alt c focus 101 click 2 gone
finish_app
expect_file r318.dat "$DATA/first_run.dat"
expect_file JWC_TEMP.TXT "$EXAMPLES/JWC_TEMP.TXT"
report "focus starts on the first line-type list; Alt+C and Alt+T reach each group's first list; Tab order"

start_app off-screen offscreen.dat
drive wait pulledin 3000 2000 posfile "$(winpath "$CASE_DIR/place.txt")" click 2 gone
finish_app
{
  printf '\xEF\xBB\xBF%s\r\n%s\r\n' "$(sed -n 1p "$CASE_DIR/place.txt")" "$(sed -n 2p "$CASE_DIR/place.txt")"
  tail -n +3 "$DATA/offscreen.dat"
} >"$WORK/offscreen-saved.dat"
expect_file r318.dat "$WORK/offscreen-saved.dat"
report "a saved position off every screen opens on the nearest work area, and that place is saved"

start_app partly-off-screen edge.dat
drive wait pos -300 500 click 2 gone
finish_app
expect_file r318.dat "$DATA/edge.dat"
report "a saved position that shows the title bar stays exactly as saved"

start_app second-instance mapping.dat
drive wait minimize
if ! (cd "$CASE_DIR" && timeout 120 env LC_ALL=ja_JP.UTF-8 wine "$(winpath "$CASE_DIR/r318.exe")") \
    >>"$CASE_DIR/app.log" 2>&1; then
  echo "  the second start did not end by itself, or failed"
  CASE_OK=0
fi
drive wait front count 1
expect_file r318.dat "$DATA/mapping.dat"
expect_file JWC_TEMP.TXT "$EXAMPLES/JWC_TEMP.TXT"
no_other_files
drive wait sel "$MAPPED" click 2 gone
finish_app
expect_file r318.dat "$DATA/mapping.dat"
report "a second start from the folder brings the first window to the front and touches no file"

start_app side-by-side mapping.dat
program_folder "$WORK/side-by-side-other"
run_in "$WORK/side-by-side-other"
OTHER_PID=$!
drive wait count 2 closeall gone
finish_app
wait_end "$OTHER_PID"
OTHER_PID=
expect_file r318.dat "$DATA/mapping.dat"
expect_file ../side-by-side-other/r318.dat "$DATA/first_run.dat"
report "copies in two folders run side by side"

start_app preview-96
drive wait click 4 preview beside right previewlayout 96 previewdpichange 144 previewlayout 144 \
  previewdpichange 96 previewlayout 96 click 2 gone
finish_app
report "at 96 dpi the preview's layout, its legend within its label, and again after a change of density"

start_app dpi-change
drive wait layout 96 dpichange 192 layout 192 pos 50 50 dpichange 120 layout 120 \
  dpichange 96 layout 96 pos 50 50 click 2 gone
finish_app
expect_file r318.dat "$DATA/first_run.dat"
report "moved onto monitors of other densities, the window is laid out again and comes back to 96 dpi"

for dpi in 120 144 192; do
  set_dpi "$dpi"
  start_app "dpi-$dpi" mapping.dat
  drive wait window layout "$dpi" pos 120 80 sel "$MAPPED" focus 118 alt c focus 101 click 2 gone
  finish_app
  expect_file r318.dat "$DATA/mapping.dat"
  expect_file JWC_TEMP.TXT "$EXAMPLES/JWC_TEMP.TXT"
  report "at $dpi dpi the 96-dpi layout scaled, the lists' text fits, the position kept in screen pixels"

  start_app "preview-$dpi"
  drive wait click 4 preview previewlayout "$dpi" click 2 gone
  finish_app
  report "at $dpi dpi the preview's layout scaled, its legend within its label"

  # The probe's preview at this density, its bitmap 10 pixels short of the
  # picture each way; no room beside the main window on this screen above
  # 120 dpi.
  where=over look=$((12 * dpi / 96))
  [ "$dpi" -le 120 ] && where=right
  start_probe "probe-dpi-$dpi"
  drive wait layout "$dpi" pixel 503 $((look - 1)) $((look - 1)) 1564C8 ink 603 normal ink 604 dim \
    click 4 preview beside "$where" previewlayout "$dpi" previewmin "$dpi" pixel 801 0 0 FF0000 \
    pixel 801 -11 -11 FF0000 pixel 801 -10 -10 face click 2 gone
  finish_app
  report "backend at $dpi dpi: the rows' pictures and labels, the preview scaled and placed"
done
set_dpi 96

# A selection with entities the program cannot write back: OK asks first, and
# No (the default) leaves the host's file byte for byte.
LOSSY=$DATA/../reader/selection-cp932-crlf.txt
start_app loss-question-no "" "$LOSSY"
drive wait post 1 box "次の 3 個の図形は書き戻せません。"
if [ -n "${R318_GUI_LOSS_SHOT:-}" ]; then
  import -window root "$R318_GUI_LOSS_SHOT" || echo "  no screenshot"
fi
drive wait answer no gone
finish_app
expect_file JWC_TEMP.TXT "$LOSSY"
report "the loss question: No keeps the selection byte for byte"

start_app loss-question-yes "" "$LOSSY"
drive wait post 1 box "円ソリッド（sc） 1 個" answer yes gone
finish_app
[ "$(head -c 4 "$CASE_DIR/JWC_TEMP.TXT")" = "$(printf 'hd\r\n')" ] || { echo "  not converted"; CASE_OK=0; }
grep -qa '^sc ' "$CASE_DIR/JWC_TEMP.TXT" && { echo "  a refused solid was written"; CASE_OK=0; }
report "the loss question: Yes converts without the refused entities"

# OK in a folder the user cannot write: the message says why, and the host's
# file stays. Root may write anywhere, so the program runs as an unprivileged
# user with a Wine prefix of its own.
if [ "$(id -u)" = 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
  chmod 755 "$WORK"
  mkdir -p "$WORK/nobody-home"
  chown nobody "$WORK/nobody-home"
  as_nobody() {
    runuser -u nobody -- env HOME="$WORK/nobody-home" WINEPREFIX="$WORK/nobody-home/prefix" WINEDEBUG=-all \
      DISPLAY="$DISPLAY" LC_ALL=ja_JP.UTF-8 LOCPATH="${LOCPATH:-}" "$@"
  }
  as_nobody wineboot -i >/dev/null 2>&1
  as_nobody wineserver -w
  CASE_DIR=$WORK/read-only-folder
  mkdir -p "$CASE_DIR"
  cp "$EXE" "$CASE_DIR/r318.exe"
  cp "$EXAMPLES/JWC_TEMP.TXT" "$CASE_DIR/JWC_TEMP.TXT"
  chmod 755 "$CASE_DIR"
  (cd "$CASE_DIR" && as_nobody wine r318.exe) >"$WORK/read-only-app.log" 2>&1 &
  APP_PID=$!
  CASE_OK=1
  steps=(wait post 1 box "$BLOCK_QUESTION" answer yes box "変換した図形を書き込めませんでした。")
  as_nobody wine "$DRIVER" "${steps[@]}" >"$WORK/read-only-driver.log" 2>&1 || CASE_OK=0
  if [ -n "${R318_GUI_SAVE_FAILED_SHOT:-}" ]; then
    import -window root "$R318_GUI_SAVE_FAILED_SHOT" || echo "  no screenshot"
  fi
  steps=(wait answer ok box "設定ファイルを保存できませんでした。" answer ok gone)
  as_nobody wine "$DRIVER" "${steps[@]}" >>"$WORK/read-only-driver.log" 2>&1 || CASE_OK=0
  [ "$CASE_OK" = 1 ] || sed 's/^/  /' "$WORK/read-only-driver.log"
  finish_app
  expect_file JWC_TEMP.TXT "$EXAMPLES/JWC_TEMP.TXT"
  [ -e "$CASE_DIR/r318.dat" ] && { echo "  a settings file appeared"; CASE_OK=0; }
  as_nobody wineserver -k 2>/dev/null
  report "OK in a folder that cannot be written: the reason told, the selection kept"
else
  echo "skip OK in a folder that cannot be written (needs root to run as another user)"
fi

echo "gui: $PASSED passed, $FAILED failed"
[ "$FAILED" = 0 ]
