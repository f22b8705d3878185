#!/bin/sh
# Usage: journal_window.sh PROGRAM
# tallowpad --journal becomes the journal window's own program (so the drill
# never loads the chart library), shows the window and creates no journal;
# without that program beside it, it says so and ends.
set -u
program=$1
. "$(dirname "$0")/started_program.sh"

export XDG_DATA_HOME="$folder/data" XDG_CONFIG_HOME="$folder/config"
"$program" --journal -platform offscreen 2>"$log" &
pid=$!
sleep 2
exe=$(readlink "/proc/$pid/exe") || fail "--journal ended at once"
case "$exe" in
  */tallowpad-journal) ;;
  *) fail "--journal runs $exe, not the journal window's program" ;;
esac
[ -e "$folder/data/tallowpad/journal.sqlite" ] && fail "opening the window created a journal"
kill "$pid"
pid=

# Alone in a folder, with no window program beside it.
mkdir "$folder/alone"
cp "$program" "$folder/alone/tallowpad"
"$folder/alone/tallowpad" --journal -platform offscreen >/dev/null 2>"$log"
rc=$?
[ "$rc" -eq 1 ] || fail "exit code $rc without the window's program"
grep -q "tallowpad-journal" "$log" || fail "no word of the missing program"
echo "PASS"
