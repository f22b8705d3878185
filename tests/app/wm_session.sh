#!/usr/bin/env bash
# Runs a test program where a window manager stands between the program and
# the screen: an X display of its own (Xvfb) with openbox managing it. Frames,
# placement and minimising are the window manager's doing and show only here.
# Usage: wm_session.sh [--no-wm] [--screen WIDTHxHEIGHT] <program> [arguments...]
set -euo pipefail

if [ -n "${TALLOWPAD_WM_SESSION:-}" ]; then
  # On the display: start the window manager, then the program.
  if [ "$TALLOWPAD_WM_SESSION" = openbox ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    # The window manager is up once it has claimed the screen.
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
  fi
  exec "$@"
fi

wm=openbox
screen=1024x768
if [ "${1:-}" = "--no-wm" ]; then wm=none; shift; fi
if [ "${1:-}" = "--screen" ]; then screen=$2; shift 2; fi
exec "$(cd "$(dirname "$0")" && pwd)/on_xvfb.sh" --screen "$screen" \
  env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb LANG=C.UTF-8 TALLOWPAD_WM_SESSION=$wm "$0" "$@"
