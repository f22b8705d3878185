#!/usr/bin/env bash
# Runs the accessibility bus test: an X display of its own (Xvfb), a private
# D-Bus session in which the accessibility bus is started on demand, and the
# bus client that drives the program.
# Usage: atspi_xvfb.sh <tallowpad program>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
exec xvfb-run -a -s "-screen 0 1024x768x24" \
  env -u WAYLAND_DISPLAY -u AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM=xcb LANG=C.UTF-8 NO_AT_BRIDGE=0 \
  dbus-run-session -- /usr/bin/python3 "$here/atspi_run.py" "$program"
