# shellcheck shell=bash
# Shell functions for a Wine session of a script's own, so that scripts run
# side by side (and beside a desktop) never share a display or a Wine prefix.
# Sourced, not run:
#
#   . "$root/scripts/wine-session.sh"
#   trap 'wine_session_end' EXIT
#   wine_session_display 120 [2048x1536]  # a private Xvfb from :120 up; exports DISPLAY
#   wine_session_prefix "$work/prefix"    # exports WINEPREFIX; boots it when new
#   wine_ja "$(winpath "$work/r318.exe")"
#
# wine_session_end stops the prefix's wineserver and the Xvfb; it is safe to
# call twice or before anything was started.

WINE_SESSION_XVFB_PID=
WINE_SESSION_PREFIX=
export WINEDEBUG=-all

# wine_session_display <first number> [size]: starts Xvfb (size, default
# 1024x768; 24 bits, no TCP) on the first display from that number that no X
# server holds, exports DISPLAY and waits until the server takes connections.
wine_session_display() {
  local n=$1 size=${2:-1024x768}
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  WINE_SESSION_XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
}

# wine_session_prefix <folder>: exports WINEPREFIX; a folder that does not
# exist yet becomes a new prefix, booted and settled before this returns.
wine_session_prefix() {
  export WINEPREFIX=$1
  WINE_SESSION_PREFIX=$1
  [ -d "$WINEPREFIX" ] && return 0
  env LC_ALL=ja_JP.UTF-8 wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
}

# Wine with the Japanese locale (code page 932, Japanese glyphs) for Wine
# only; the calling shell need not have that locale.
wine_ja() { env LC_ALL=ja_JP.UTF-8 wine "$@"; }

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
