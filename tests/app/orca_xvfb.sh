#!/usr/bin/env bash
# Runs the program under the Orca screen reader, headless: an X display of
# its own (Xvfb), a private D-Bus session, and the Orca client named (such as
# orca_run.py), which starts the accessibility bus, a window manager,
# speech-dispatcher and Orca in a home folder of their own and drives the
# program from the keyboard.
# Usage: orca_xvfb.sh <client> <tallowpad program> [client arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
client=$1
shift
exec "$here/on_xvfb.sh" \
  env -u WAYLAND_DISPLAY -u AT_SPI_BUS_ADDRESS -u SPEECHD_ADDRESS -u PULSE_SERVER \
  QT_QPA_PLATFORM=xcb LANG=C.UTF-8 NO_AT_BRIDGE=0 \
  dbus-run-session -- /usr/bin/python3 "$here/$client" "$@"
