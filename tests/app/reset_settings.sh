#!/bin/sh
# Usage: reset_settings.sh PROGRAM
# --reset-settings with no display at all: a store that is not this program's
# is moved aside and kept, the program says where and exits 0; run again, it
# finds nothing to move and exits 0 too. A store whose path is too long for
# SQLite is named so (exit 1), and nothing is made there.
set -u
program=$1
folder=$(mktemp -d) || exit 1
trap 'rm -rf "$folder"' EXIT
settings=$folder/config/tallowpad
store=$settings/registry.sqlite

fail() {
  echo "FAIL: $1"
  echo "--- stdout:"
  cat "$folder/out"
  echo "--- stderr:"
  cat "$folder/err"
  exit 1
}

reset() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="${config:-$folder/config}" \
    "$program" --reset-settings >"$folder/out" 2>"$folder/err"
}

mkdir -p "$settings"
{
  echo "key=value"
  head -c 5000 /dev/zero | tr '\0' z
} >"$store"
cp "$store" "$folder/original"

reset
code=$?
[ "$code" -eq 0 ] || fail "exit code $code for a foreign store"
[ ! -e "$store" ] || fail "the store is still in its place"
moved=$(ls "$settings")
echo "$moved" | grep -Eqx 'registry\.sqlite\.(damaged|foreign)-[0-9]{8}-[0-9]{6}' ||
  fail "the folder holds: $moved"
cmp -s "$folder/original" "$settings/$moved" || fail "the moved file is not the store"
grep -qF "$settings/$moved" "$folder/out" || fail "does not say where the store went"

reset
code=$?
[ "$code" -eq 0 ] || fail "exit code $code with no store"
[ "$(ls "$settings")" = "$moved" ] || fail "the second run changed the folder"
grep -q "nothing was moved" "$folder/out" || fail "does not say that nothing was moved"
echo "moved to $moved, then nothing to move"

config=$folder/deep
while [ ${#config} -lt 500 ]; do config=$config/$(printf 'c%.0s' $(seq 100)); done
mkdir -p "$config"
reset
code=$?
[ "$code" -eq 1 ] || fail "exit code $code for a path too long"
grep -q "its path is too long" "$folder/err" || fail "does not say the path is too long"
grep -q "permission" "$folder/err" && fail "speaks of permissions"
[ -z "$(ls -A "$config")" ] || fail "made something on the long path: $(ls -A "$config")"
echo "a path too long is named"
