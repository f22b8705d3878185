#!/usr/bin/env bash
# Runs the link tests where Qt really hands links to the desktop's opener: on
# an X display of their own (Xvfb), once with a stand-in xdg-open that
# records its arguments, once with no opener on PATH at all.
# Usage: links_xvfb.sh <tst_links program>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/nothing"

cat > "$work/bin/xdg-open" <<'OPENER'
#!/bin/sh
PATH=/usr/bin:/bin
{ printf '%s\n' "$#"; for arg in "$@"; do printf '%s\n' "$arg"; done; } >"$TALLOWPAD_OPENER_LOG.part"
mv "$TALLOWPAD_OPENER_LOG.part" "$TALLOWPAD_OPENER_LOG"
OPENER
chmod +x "$work/bin/xdg-open"

# A browser named in the environment would stand in for a missing xdg-open.
on_display() {
  "$here/on_xvfb.sh" \
    env -u BROWSER -u DEFAULT_BROWSER -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb LANG=C.UTF-8 \
    TALLOWPAD_OPENER_LOG="$work/opened" "$@"
}

on_display PATH="$work/bin" "$program" each_link_hands_exactly_its_text_to_the_opener
on_display PATH="$work/nothing" TALLOWPAD_OPENER_MISSING=1 \
  "$program" a_missing_opener_is_ignored_and_the_dialog_stays_open
