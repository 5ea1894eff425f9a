#!/usr/bin/env bash
# Makes the user guide's pictures in docs/images/ from the real program:
# builds r318.exe (cross build), starts it under Wine in a virtual desktop
# (which draws Windows frames, captions and menus) on a private Xvfb display,
# with the Japanese locale and the bundled sample selection beside it, poses
# it with the tests/gui/shots.cpp helper and cuts each picture to the window:
#
#   window.png        the dialog as it opens (first run)
#   colour-list.png   the open list of SXF colour No. 3
#   tooltip.png       the tooltip of the row of SXF colour No. 3
#   system-menu.png   the system menu, the preset export highlighted
#   preview.png       the preview, row SXF colour No. 3 in front, zoomed on
#                     the sample's middle
#
#   bash scripts/screenshots.sh
#
# Needs what scripts/test-all.sh installs (MinGW-w64, Wine, Xvfb, ImageMagick,
# fonts-noto-cjk, locales). R318_SHOTS_EXE=<r318.exe> pictures another build
# of the program instead of this checkout's; R318_SHOTS_DPI=<dpi> (default 96)
# the screen's density; R318_SHOTS_DIR=<folder> where the pictures go instead
# of docs/images; R318_SHOTS_SELECTION=<file> poses the program on that
# selection instead of the sample (the preview then shows it whole). Build folder: $R318_BUILD_ROOT/windows (default
# build/windows); the Wine prefix lives in it as shots-prefix. A picture that
# cannot be made is reported and the one already in docs/images/ is kept.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
buildRoot=${R318_BUILD_ROOT:-$root/build}
build=$buildRoot/windows
images=${R318_SHOTS_DIR:-$root/docs/images}
dpi=${R318_SHOTS_DPI:-96}
mkdir -p "$buildRoot" "$images"
images=$(cd "$images" && pwd)
# The screen grows with the density, so the window fits at any, with room
# on its right for the preview.
screen=$((1600 * dpi / 96))x$((900 * dpi / 96))
[ "$dpi" -lt 96 ] && screen=1600x900

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
  >/dev/null || exit 1
cmake --build "$build" -j"$(nproc)" --target r318 r318_shots >/dev/null || exit 1
exe=${R318_SHOTS_EXE:-$build/r318.exe}
shots=$build/tests/gui/r318_shots.exe

. "$root/scripts/wine-session.sh"
# Wine's code page 932 and Japanese glyphs come from a Japanese locale, made
# privately so the machine's locales need not change.
wine_session_locale "$buildRoot/locale" >/dev/null 2>&1 ||
  echo "warning: could not generate the ja_JP.UTF-8 locale" >&2

work=$(mktemp -d /tmp/r318-shots.XXXXXX)
appPid=
cleanup() {
  wine_session_end
  [ -n "$appPid" ] && kill "$appPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

wine_session_display 150 "$screen"
wine_session_prefix "$build/shots-prefix"
# The prefix keeps the density of an earlier run; Wine reads it at start.
wine_ja reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
wineserver -k
wineserver -w
# The title bar's buttons are drawn with Wine's Marlett font, which this Wine
# does not load from its own folder; in the prefix's font folder it does.
for font in /usr/share/wine/fonts/marlett.ttf; do
  [ -f "$font" ] && cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done

# A program folder as a user has it: the program and the host's selection,
# no settings file yet.
cp "$exe" "$work/r318.exe"
cp "${R318_SHOTS_SELECTION:-$root/examples/JWC_TEMP.TXT}" "$work/JWC_TEMP.TXT"
(cd "$work" && exec "${WINE_SESSION_JA[@]}" wine explorer /desktop=shots,"$screen" r318.exe) >"$work/app.log" 2>&1 &
appPid=$!

made=0
missing=0
# shoot <picture> <step> [list]: poses the window and cuts the screen to the
# rectangle the helper prints.
shoot() {
  local picture=$1 rect status
  shift
  rect=$(wine_ja "$shots" "$@" | tr -d '\r')
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ] || ! [[ $rect =~ ^-?[0-9]+\ -?[0-9]+\ [0-9]+\ [0-9]+$ ]]; then
    echo "$picture: not made ($*: ${rect:-no answer})" >&2
    missing=$((missing + 1))
    return 1
  fi
  read -r left top width height <<<"$rect"
  import -window root "$work/screen.png" &&
    convert "$work/screen.png" -crop "${width}x${height}+${left}+${top}" +repage -strip "$images/$picture" || {
      echo "$picture: capture failed" >&2
      missing=$((missing + 1))
      return 1
    }
  echo "$picture: ${width}x${height}"
  made=$((made + 1))
}

shoot window.png wait
shoot colour-list.png drop 3
wine_ja "$shots" undrop 3 >/dev/null
shoot tooltip.png tooltip 3
# The highlight on the second item from the end: the preset export.
# The sample reaches a million units to the right; its middle lies 5,000
# units right of the fitted view's left edge, five thousandths of the width:
# 22 notches of the wheel there, then four eighths of the view to the left
# bring it to the picture's centre.
if [ -n "${R318_SHOTS_SELECTION:-}" ]; then
  shoot preview.png preview 3 0 500 0
else
  shoot preview.png preview 3 22 24 4
fi
wine_ja "$shots" unpreview >/dev/null
shoot system-menu.png sysmenu 2

echo "pictures: $made made, $missing not made (in $images)"
[ "$missing" -eq 0 ]
