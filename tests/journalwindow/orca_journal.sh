#!/usr/bin/env bash
# Runs the journal window under the Orca screen reader, headless: an X
# display of its own (Xvfb, 1024×768), a private D-Bus session, and
# orca_journal.py, which starts the accessibility bus, a window manager,
# speech-dispatcher and Orca in a home folder of their own and walks the
# window from the keyboard.
# Usage: orca_journal.sh <tallowpad-journal> <walk_journal>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../app/on_xvfb.sh" \
  env -u WAYLAND_DISPLAY -u AT_SPI_BUS_ADDRESS -u SPEECHD_ADDRESS QT_QPA_PLATFORM=xcb LANG=C.UTF-8 \
  TZ=UTC NO_AT_BRIDGE=0 dbus-run-session -- /usr/bin/python3 "$here/orca_journal.py" "$@"
