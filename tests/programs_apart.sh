#!/usr/bin/env bash
# The two programs stay apart: the drill never loads the chart library, and
# the journal's window holds none of the drill's code.
# Usage: programs_apart.sh <tallowpad> <tallowpad-journal>
set -euo pipefail
drill=$1
window=$2
# Each listing is taken whole first: a grep that stops at its first match
# would leave the lister writing into a closed pipe, which pipefail takes
# for a failure.
drill_libraries=$(ldd "$drill")
window_libraries=$(ldd "$window")
window_symbols=$(nm -C "$window")
if grep 'Qt6Charts' <<<"$drill_libraries"; then
  echo "the drill links Qt Charts (above)"; exit 1
fi
grep -q 'Qt6Charts' <<<"$window_libraries" || { echo "the journal window does not link Qt Charts"; exit 1; }
if grep -E 'TfrmMain|TReg|TargetedSource|TfrmExam' <<<"$window_symbols" | head -n 5 | grep .; then
  echo "the journal window holds the drill's code (above)"; exit 1
fi
echo "apart"
