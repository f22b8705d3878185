#!/usr/bin/env bash
# Runs an accessibility bus test: an X display of its own (Xvfb), a private
# D-Bus session in which the accessibility bus is started on demand, and the
# bus client that drives the program (atspi_run.py unless another is named).
# Usage: atspi_xvfb.sh <tallowpad program> [bus client]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
client=${2:-atspi_run.py}
exec "$here/on_xvfb.sh" \
  env -u WAYLAND_DISPLAY -u AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM=xcb LANG=C.UTF-8 NO_AT_BRIDGE=0 \
  dbus-run-session -- /usr/bin/python3 "$here/$client" "$program"
