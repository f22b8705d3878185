#!/usr/bin/env bash
# Runs a command on an X display of its own and takes the display down again
# before it returns. Xvfb picks the display number itself (-displayfd): it
# claims the first number whose lock and sockets are free, so two displays
# never meet on one number, and it names the number only once it accepts
# connections. Only clients given this display's cookie may connect, so a
# process left over from an earlier test cannot join it; the server does not
# reset when its last client leaves, so a client that connects just then is
# not turned away. The server is waited for at the end, so the next test's
# display never starts beside one still shutting down.
# Usage: on_xvfb.sh [--screen WIDTHxHEIGHT] <command> [arguments...]
set -euo pipefail
screen=1024x768
if [ "${1:-}" = "--screen" ]; then screen=$2; shift 2; fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The server reads every cookie of its file, whatever display it names; the
# clients look theirs up by the display's number, added once it is known.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$work/auth"
xauth -q -f "$work/auth" add :0 . "$cookie"
: >"$work/display"
Xvfb -displayfd 3 -auth "$work/auth" -noreset -screen 0 "${screen}x24" -nolisten tcp \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
number=
for ((i = 0; i < 400; ++i)); do
  # The number is written with its newline in one go; read succeeds only
  # once the whole line is there.
  if IFS= read -r number <"$work/display" && [ -n "$number" ]; then break; fi
  number=
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
  sleep 0.05
done
if [ -z "$number" ]; then
  echo "on_xvfb.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

xauth -q -f "$work/auth" add ":$number" . "$cookie"

set +e
env XAUTHORITY="$work/auth" DISPLAY=":$number" "$@"
status=$?
set -e
exit "$status"
