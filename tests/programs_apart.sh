#!/usr/bin/env bash
# The two programs stay apart: the drill never loads the chart library, and
# the journal's window holds none of the drill's code.
# Usage: programs_apart.sh <tallowpad> <tallowpad-journal>
set -euo pipefail
drill=$1
window=$2
if ldd "$drill" | grep -q 'Qt6Charts'; then
  echo "the drill links Qt Charts:"; ldd "$drill" | grep Qt6Charts; exit 1
fi
ldd "$window" | grep -q 'Qt6Charts' || { echo "the journal window does not link Qt Charts"; exit 1; }
if nm -C "$window" | grep -E 'TfrmMain|TReg|TargetedSource|TfrmExam' | head -n 5 | grep .; then
  echo "the journal window holds the drill's code (above)"; exit 1
fi
echo "apart"
