#!/usr/bin/env bash
# Every performance figure of docs/performance.md, in one run:
#   bench/figures.sh [BUILD_DIR]        (default: build-perf, a Release build)
# First start-up, memory and idle CPU against the floor program (startup.sh,
# which takes RUNS, IDLE_RUNS and IDLE_SECONDS from the environment), then
# the in-process benchmarks: a key through the real main window (offscreen
# platform) and the engine's part of it, and the practice journal's write of
# a run. Each benchmark runs REPETITIONS times
# (default 5); the medians and the spread between repetitions (cv) are shown.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build_dir=${1:-$source_dir/build-perf}
repetitions=${REPETITIONS:-5}

bash "$source_dir/scripts/install-deps.sh"

"$here/startup.sh" "$build_dir"

cmake --build "$build_dir" -j2 --target app_main_window_bench engine_bench journal_bench >/dev/null
echo
run_bench() {
  env -i PATH=/usr/bin:/bin HOME="${HOME:-/tmp}" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    QT_LOGGING_RULES='*.warning=false' "$@" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_counters_tabular=true 2>/dev/null |
    grep -E '^Benchmark|_median|_cv'
}
echo "In-process, median and coefficient of variation of $repetitions repetitions:"
run_bench "$build_dir/bench/app_main_window_bench"
echo
run_bench "$build_dir/bench/engine_bench"
echo
run_bench "$build_dir/bench/journal_bench"
