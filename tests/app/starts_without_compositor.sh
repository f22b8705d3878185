#!/usr/bin/env bash
# A Wayland session's variables with no compositor behind them (the session
# ended, or the program was started from a terminal that kept them) and an X
# display at hand: the program shows its window on X instead of ending, both
# when Qt chooses the platform and when the session names Wayland.
# Usage: starts_without_compositor.sh PROGRAM   (runs on a display of its own)
set -u
if [ -z "${DISPLAY:-}" ]; then
  exec "$(cd "$(dirname "$0")" && pwd)/on_xvfb.sh" "$0" "$@"
fi
program=$1
class=$(basename "$program")
. "$(dirname "$0")/started_program.sh"
mkdir -m 0700 "$folder/runtime"

# Whether a window of the program's class is mapped on the X display.
window_shown() {
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    xprop -id "$id" WM_CLASS 2>/dev/null | grep -q "\"$class\"" &&
      xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" && return 0
  done
  return 1
}

failures=0
for platform in "" wayland; do
  log=$folder/stderr-${platform:-unset}
  env -u QT_QPA_PLATFORM ${platform:+QT_QPA_PLATFORM=$platform} \
    WAYLAND_DISPLAY=no-compositor-here XDG_SESSION_TYPE=wayland \
    XDG_RUNTIME_DIR="$folder/runtime" XDG_CONFIG_HOME="$folder/config" \
    XDG_DATA_HOME="$folder/data" "$program" 2>"$log" &
  pid=$!
  shown=no
  for _ in $(seq 300); do
    if window_shown; then shown=yes; break; fi
    running "$pid" || break
    sleep 0.1
  done
  if [ "$shown" = yes ]; then
    echo "QT_QPA_PLATFORM=${platform:-(unset)}: the window is on X"
  else
    echo "FAIL: QT_QPA_PLATFORM=${platform:-(unset)}: no window on X; the program wrote:"
    cat "$log"
    failures=$((failures + 1))
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
done
exit "$failures"
