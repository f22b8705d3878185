#!/usr/bin/env bash
# The journal's command-line options with no display at all: errors before
# there is a journal, the switches, and the exports (a byte-order mark in a
# file, none on standard output), and a folder where the journal should be.
#   journal_cli.sh <tallowpad program>
set -u
program="$1"
data=$(mktemp -d)
trap 'chmod -R u+rwx "$data"; rm -rf "$data"' EXIT
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME="$data" "$program" "$@"; }
failures=0
check() {
  if ! eval "$2"; then
    echo "FAILED: $1"
    failures=$((failures + 1))
  fi
}

err=$(run --export-csv - 2>&1 >/dev/null); code=$?
check "no journal: non-zero exit" '[ "$code" -ne 0 ]'
check "no journal: one line saying so" '[ "$(printf "%s\n" "$err" | wc -l)" -eq 1 ] && [[ "$err" == *"no journal yet"* ]]'
check "no journal: nothing created" '[ ! -e "$data/tallowpad" ]'

check "journal off" 'run --journal-off >/dev/null'
check "the switch is in the journal file" '[ -f "$data/tallowpad/journal.sqlite" ]'
check "file mode 0600" '[ "$(stat -c %a "$data/tallowpad/journal.sqlite")" = 600 ]'
check "folder mode 0700" '[ "$(stat -c %a "$data/tallowpad")" = 700 ]'
check "journal on" 'run --journal-on >/dev/null'
check "journal clear" 'run --journal-clear >/dev/null'

out=$(run --export-csv -); code=$?
check "runs to standard output: exit 0" '[ "$code" -eq 0 ]'
check "runs to standard output: the header, no mark" '[[ "$out" == run,started_utc,* ]]'
check "runs to a file" 'run --export-csv "$data/runs.csv"'
check "the file starts with the byte-order mark" '[ "$(head -c 3 "$data/runs.csv" | od -An -tx1 | tr -d " ")" = efbbbf ]'
check "entries to a file" 'run --export-csv-entries "$data/entries.csv" && grep -q "run,run_started_utc,entry" "$data/entries.csv"'

# A file name is bytes: one that is no UTF-8, in any locale, is written
# under that very name and no other.
while IFS='|' read -r option locale name; do
  name=$(printf '%b' "$name")
  folder=$(mktemp -d -p "$data")
  what="$option, $locale, $(printf %q "$name")"
  check "$what: exported" 'LC_ALL=$locale run "$option" "$folder/$name"'
  check "$what: that file and no other" '[ -s "$folder/$name" ] && [ "$(ls -A "$folder" | wc -l)" -eq 1 ]'
done <<'TABLE'
--export-csv|C.UTF-8|\xff\xfe-bad.csv
--export-csv-entries|C|中-\xff.csv
--export-csv|C|中.csv
TABLE

err=$(run --export-csv "$data/no/such/folder/x.csv" 2>&1); code=$?
check "unwritable file: non-zero exit and a message" '[ "$code" -ne 0 ] && [[ "$err" == *"cannot write"* ]]'
# An option after one that needs a value is not that value: refused, and
# no file is written under the option's name.
while IFS='|' read -r arguments written; do
  read -ra words <<<"$arguments"
  err=$(cd "$data" && run "${words[@]}" 2>&1 >/dev/null); code=$?
  check "$arguments: usage error naming the value" '[ "$code" -eq 2 ] && [[ "$err" == *"is not a value for"* ]]'
  check "$arguments: no file $written" '[ ! -e "$data/$written" ]'
done <<'TABLE'
--export-csv --journal-off|--journal-off
--export-csv-entries --journal-clear|--journal-clear
--export-csv=--runs.csv|--runs.csv
TABLE

err=$(run --journal-on --journal-off 2>&1); code=$?
check "two journal options: usage error" '[ "$code" -eq 2 ]'

printf 'not a journal\n' >"$data/tallowpad/journal.sqlite"
err=$(run --journal-off 2>&1); code=$?
check "foreign file: refused" '[ "$code" -ne 0 ] && [[ "$err" == *"not a Tallowpad journal"* ]]'
check "foreign file: left as it is" '[ "$(cat "$data/tallowpad/journal.sqlite")" = "not a journal" ]'

rm "$data/tallowpad/journal.sqlite" && mkdir "$data/tallowpad/journal.sqlite"
err=$(run --export-csv - 2>&1 >/dev/null); code=$?
check "a folder at the journal's place: export refused, naming it a folder" '[ "$code" -ne 0 ] && [[ "$err" == *"it is a folder"* ]] && [[ "$err" != *"I/O"* ]]'
err=$(run --journal-clear 2>&1); code=$?
check "a folder at the journal's place: clear refused, naming it a folder" '[ "$code" -ne 0 ] && [[ "$err" == *"it is a folder"* ]]'
check "a folder at the journal's place: left as it is" '[ -d "$data/tallowpad/journal.sqlite" ] && [ -z "$(ls -A "$data/tallowpad/journal.sqlite")" ]'

[ "$failures" -eq 0 ] && echo "all journal command-line checks passed"
exit "$failures"
