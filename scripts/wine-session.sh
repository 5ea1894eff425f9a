# shellcheck shell=bash
# Shell functions for a Wine session of a script's own, so that scripts run
# side by side (and beside a desktop) never share a display or a Wine prefix.
# The one Wine set-up of the test command, the gui tests, the screenshots and
# the Wine benchmark. Sourced, not run:
#
#   . "$root/scripts/wine-session.sh"
#   trap 'wine_session_end' EXIT
#   wine_session_locale "$build/locale"   # the Japanese locale, made when missing
#   wine_session_display 120 [2048x1536]  # a private Xvfb from :120 up; exports DISPLAY
#   wine_session_prefix "$work/prefix"    # exports WINEPREFIX; boots it when new
#   wine_ja "$(winpath "$work/r318.exe")"
#
# wine_session_end stops the prefix's wineserver and the Xvfb; it is safe to
# call twice or before anything was started.

WINE_SESSION_XVFB_PID=
WINE_SESSION_PREFIX=
# No Mono or Gecko: a new prefix would otherwise offer to install them.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The command prefix that gives one Wine command the Japanese locale (code
# page 932, Japanese glyphs); the calling shell need not have that locale.
WINE_SESSION_JA=(env LC_ALL=ja_JP.UTF-8)

# wine_session_locale <folder>: a machine may lack the ja_JP.UTF-8 locale
# (Wine also needs it to map Japanese file names to the Linux side); this
# makes it in folder once and lets the Wine commands of WINE_SESSION_JA find
# it there. Fails when localedef does, naming the locale for Wine anyway.
wine_session_locale() {
  WINE_SESSION_JA=(env LC_ALL=ja_JP.UTF-8 LOCPATH="$1")
  [ -d "$1/ja_JP.UTF-8" ] && return 0
  mkdir -p "$1" && localedef -i ja_JP -f UTF-8 "$1/ja_JP.UTF-8"
}

# wine_session_display <first number> [size] [log]: starts Xvfb (size,
# default 1024x768; 24 bits, no TCP) on the first display from that number
# that no X server holds, exports DISPLAY and waits until the server takes
# connections. The server's messages go to log (default: nowhere).
wine_session_display() {
  local n=$1 size=${2:-1024x768}
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >"${3:-/dev/null}" 2>&1 </dev/null &
  WINE_SESSION_XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
}

# wine_session_prefix <folder> [log]: exports WINEPREFIX; a folder that does
# not exist yet becomes a new prefix, booted (with the Japanese locale) and
# settled before this returns. The boot's messages go to log (default:
# nowhere).
wine_session_prefix() {
  export WINEPREFIX=$1
  WINE_SESSION_PREFIX=$1
  [ -d "$WINEPREFIX" ] && return 0
  "${WINE_SESSION_JA[@]}" wineboot -i >"${2:-/dev/null}" 2>&1 </dev/null || true
  wineserver -w || true
}

# Wine with the Japanese locale, for Wine only.
wine_ja() { "${WINE_SESSION_JA[@]}" wine "$@"; }

# The Windows form of a path below /: Z:\...
winpath() { printf 'Z:%s' "${1//\//\\}"; }

# Stops what wine_session_display and wine_session_prefix started.
wine_session_end() {
  if [ -n "$WINE_SESSION_PREFIX" ]; then
    WINEPREFIX=$WINE_SESSION_PREFIX wineserver -k 2>/dev/null || true
    WINE_SESSION_PREFIX=
  fi
  if [ -n "$WINE_SESSION_XVFB_PID" ]; then
    kill "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
    wait "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
    WINE_SESSION_XVFB_PID=
  fi
  return 0
}
