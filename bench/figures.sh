#!/usr/bin/env bash
# Every performance figure of docs/performance.md, in one run:
#   bench/figures.sh [BUILD_DIR]        (default: build-perf, a Release build)
# 1. The drill's first window, memory and idle CPU against the floor program
#    (startup.sh; RUNS, IDLE_RUNS and IDLE_SECONDS from the environment).
# 2. The journal window's first paint over 10,000 runs against the Qt Charts
#    floor (journal_window_startup.sh; RUNS too). It makes the journal, JOURNAL
#    (default /var/tmp/tallowpad-bench/journal-10000x500.sqlite, ~500 MB),
#    the first time.
# 3. In one process over that journal (offscreen platform): the window's
#    paint and every figure (journal_window_open), and the in-process
#    benchmarks, each REPETITIONS times (default 5), medians and the spread
#    between repetitions (cv): a key through the main window, the engine's
#    part of it, the journal's write of a run, a targeted start against a
#    specified one.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build_dir=${1:-$source_dir/build-perf}
repetitions=${REPETITIONS:-5}
export JOURNAL=${JOURNAL:-/var/tmp/tallowpad-bench/journal-10000x500.sqlite}

bash "$source_dir/scripts/install-deps.sh"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"

"$here/startup.sh" "$build_dir"
echo
"$here/journal_window_startup.sh" "$build_dir"

cmake --build "$build_dir" -j2 --target app_main_window_bench engine_bench journal_bench \
  app_exam_window_bench app_targeted_start_bench journal_window_open >/dev/null
in_process() {
  env -i PATH=/usr/bin:/bin HOME="${HOME:-/tmp}" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    QT_LOGGING_RULES='*.warning=false' JOURNAL="$JOURNAL" "$@"
}
echo
echo "journal window in one process, from its construction to its paint and to every figure:"
opened=$(in_process "$build_dir/bench/journal_window_open" "$JOURNAL" 2>/dev/null)
echo "$opened"
# "open N: P ms, every figure F ms (R runs)": F - P, sorted.
gaps=$(tr -d ':,' <<<"$opened" | awk '{ print $7 - $3 }' | sort -g)
awk '{ v[NR] = $1 } END { printf "every figure after the paint: median %s ms (%s to %s)\n",
  NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR] }' <<<"$gaps"
run_bench() {
  in_process "$@" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_counters_tabular=true 2>/dev/null |
    grep -E '^Benchmark|_median|_cv'
}
echo
echo "In-process, median and coefficient of variation of $repetitions repetitions:"
for bench in app_main_window_bench app_exam_window_bench engine_bench journal_bench; do
  run_bench "$build_dir/bench/$bench"
  echo
done
# Only this one is given the journal this way: journal_bench would write
# into a journal given so.
run_bench TALLOWPAD_BENCH_JOURNAL="$JOURNAL" "$build_dir/bench/app_targeted_start_bench"
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
