# Sourced by the shell tests that start a program in the background: a
# folder of the test's own ($folder), the program's stderr in $log, and the
# program whose id is in $pid ended when the test exits, before the folder
# goes. Plain sh.
folder=$(mktemp -d) || exit 1
log=$folder/stderr
pid=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  rm -rf "$folder"
}
trap cleanup EXIT

# A child that has ended stays a zombie until it is waited for, and kill -0
# still finds a zombie: read the process's state instead.
running() {
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
  [ -n "$state" ] && [ "$state" != Z ]
}

# Ends the test as failed, with what the program wrote on stderr.
fail() {
  echo "FAIL: $1"
  echo "--- what the program wrote on stderr:"
  cat "$log"
  exit 1
}
