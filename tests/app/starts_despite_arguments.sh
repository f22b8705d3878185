#!/bin/sh
# Usage: starts_despite_arguments.sh PROGRAM ARGUMENT...
# Starts the program with the arguments, on the offscreen platform and with a
# settings folder of its own, and passes when it is still running two seconds
# after it said which arguments it ignores. Then it is ended.
set -u
program=$1
shift
. "$(dirname "$0")/started_program.sh"

QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$folder/config "$program" "$@" 2>"$log" &
pid=$!

tries=0
until grep -q "ignoring" "$log"; do
  running "$pid" || fail "ended before it said what it ignores"
  tries=$((tries + 1))
  [ "$tries" -lt 600 ] || fail "said nothing about its arguments within a minute"
  sleep 0.1
done
sleep 2
running "$pid" || fail "ended within two seconds of starting"
kill "$pid"
wait "$pid" 2>/dev/null
pid=
echo "still running two seconds after its start; ended by the test"
exit 0
