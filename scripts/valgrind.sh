#!/usr/bin/env bash
# Runs the engine, settings and journal tests under valgrind memcheck; fails on any
# memory error or leak.
#   scripts/valgrind.sh <build folder>
# The folder must be a normal build (no sanitizers: they cannot run under
# valgrind); the test programs are built in it first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: scripts/valgrind.sh <build folder of a normal build>}"

if grep -q -- "-fsanitize" "$build/CMakeCache.txt" 2>/dev/null; then
  echo "valgrind.sh: $build is a sanitizer build; give a normal one" >&2
  exit 2
fi

if ! command -v valgrind >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends valgrind
fi

cmake --build "$build" --target engine_tests settings_tests journal_tests -j"${VALGRIND_BUILD_JOBS:-$(nproc)}"

# Valgrind computes x87 long doubles in 64-bit precision, so the tests whose
# figures need the 80-bit type (numbers beyond a double, 2^63 - 1) cannot
# pass under it; they run in the normal and sanitizer builds.
declare -A filters=(
  [engine_tests]="-StrToFloat.refuses_other_text_and_numbers_beyond_long_double:TruncateToSeconds.truncates_toward_zero_and_keeps_the_low_32_bits"
  [settings_tests]="*"
  [journal_tests]="*"
)

# The settings and journal tests fork children that leave with _exit, without the
# clean-up a normal exit does: their output and leak reports are left out,
# and what they find goes to the parent through their exit codes.
for t in engine_tests settings_tests journal_tests; do
  echo "== $t under memcheck"
  start=$(date +%s)
  valgrind --tool=memcheck --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite,possible --show-leak-kinds=definite,possible \
    --trace-children=no --child-silent-after-fork=yes --num-callers=30 \
    --suppressions=scripts/valgrind.supp \
    "$build/tests/$t" --gtest_brief=1 --gtest_filter="${filters[$t]}"
  echo "== $t clean under memcheck in $(($(date +%s) - start)) s"
done
