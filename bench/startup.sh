#!/usr/bin/env bash
# Start-up, memory and idle figures of Tallowpad against the floor program (a
# bare Qt Widgets window with one line of Chinese text), measured in the same
# run on a private Xvfb display with no window manager.
#
#   bench/startup.sh [BUILD_DIR]        (default: build-perf, a Release build)
#
# Environment: RUNS (counted runs of each program, default 15), IDLE_RUNS (how
# many of those also measure idle CPU, default 3), IDLE_SECONDS (default 20).
#
# Each run starts the program with a fresh XDG_CONFIG_HOME and reports:
#   first window  exec to the first top-level window mapped (MapNotify), and
#                 the CPU time the program had used by then
#   memory        VmRSS 3 s after that window appeared
#   idle          CPU time over IDLE_SECONDS while the first window is up, and
#                 for Tallowpad again after that window (the start choice
#                 dialog) was closed through WM_DELETE_WINDOW, so the main
#                 window stands idle with no run and its clock ticking; the
#                 floor is also run with --clock, its line showing the time
#                 anew each second, as the least that a visible clock costs
# The two programs alternate, each pair in the opposite order to the last, so
# that a drift in the machine's load falls on both alike; one uncounted run of
# each warms the caches first. Per-run figures go to BUILD_DIR/startup-runs.tsv.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build_dir=${1:-$source_dir/build-perf}
runs=${RUNS:-15}
idle_runs=${IDLE_RUNS:-3}
idle_seconds=${IDLE_SECONDS:-20}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DTALLOWPAD_BUILD_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build_dir" -j2 --target tallowpad tallowpad_floor startup_probe >/dev/null

program=$build_dir/app/tallowpad
floor=$build_dir/bench/tallowpad_floor
probe=$build_dir/bench/startup_probe

source "$here/xvfb.sh"

# One run: a clean environment, a fresh settings folder, the probe's figures
# as "name=value" lines on stdout.
run_one() {
  local config
  config=$(mktemp -d "$work/config.XXXXXX")
  env -i PATH=/usr/bin:/bin HOME="$work" DISPLAY="$display" LANG=C.UTF-8 \
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$config" \
    "$probe" "$@" 2>>"$work/stderr.log"
  rm -rf "$config"
}

value() { sed -n "s/^$1=//p"; }

tsv=$build_dir/startup-runs.tsv
printf 'run\tprogram\tfirst_map_ms\trss_kb\tidle_first_ms\tidle_after_ms\texit_code\tfirst_map_cpu_ms\n' >"$tsv"

record() {
  local run=$1 name=$2 out=$3
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$run" "$name" \
    "$(value first_map_ms <<<"$out")" "$(value rss_kb <<<"$out")" \
    "$(value idle_first_ms <<<"$out")" "$(value idle_after_ms <<<"$out")" \
    "$(value exit_code <<<"$out")" "$(value first_map_cpu_ms <<<"$out")" >>"$tsv"
}

measure() {
  local run=$1 which=$2 idle=$3
  local out
  case $which in
    tallowpad) out=$(run_one --idle "$idle" --close-first -- "$program") ;;
    floor) out=$(run_one --idle "$idle" -- "$floor") ;;
    floor-clock) out=$(run_one --idle "$idle" -- "$floor" --clock) ;;
  esac
  [ "$run" = 0 ] || record "$run" "$which" "$out"
}

echo "display $display, $runs runs of each (idle CPU in the first $idle_runs, over ${idle_seconds} s)" >&2
measure 0 tallowpad 0
measure 0 floor 0
for ((i = 1; i <= runs; ++i)); do
  idle=0
  if ((i <= idle_runs)); then idle=$idle_seconds; fi
  if ((i % 2)); then
    measure "$i" tallowpad "$idle"
    measure "$i" floor "$idle"
  else
    measure "$i" floor "$idle"
    measure "$i" tallowpad "$idle"
  fi
  if ((i <= idle_runs)); then measure "$i" floor-clock "$idle"; fi
  printf '.' >&2
done
echo >&2

# Median and range of one column for one program; empty cells are skipped.
stats() {
  awk -F'\t' -v p="$1" -v c="$2" 'NR > 1 && $2 == p && $c != "" { print $c }' "$tsv" |
    sort -g | awk '{ v[NR] = $1 } END {
      if (NR == 0) { print "- - -"; exit }
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%s %s %s\n", m, v[1], v[NR] }'
}

read -r p_map p_map_lo p_map_hi < <(stats tallowpad 3)
read -r f_map f_map_lo f_map_hi < <(stats floor 3)
read -r p_cpu p_cpu_lo p_cpu_hi < <(stats tallowpad 8)
read -r f_cpu f_cpu_lo f_cpu_hi < <(stats floor 8)
read -r p_rss p_rss_lo p_rss_hi < <(stats tallowpad 4)
read -r f_rss f_rss_lo f_rss_hi < <(stats floor 4)
read -r p_idle1 p_idle1_lo p_idle1_hi < <(stats tallowpad 5)
read -r p_idle2 p_idle2_lo p_idle2_hi < <(stats tallowpad 6)
read -r f_idle f_idle_lo f_idle_hi < <(stats floor 5)
read -r c_idle c_idle_lo c_idle_hi < <(stats floor-clock 5)
bad_exits=$(awk -F'\t' 'NR > 1 && $7 != "0"' "$tsv" | wc -l)

awk -v runs="$runs" -v idle_runs="$idle_runs" -v secs="$idle_seconds" \
  -v pm="$p_map" -v pml="$p_map_lo" -v pmh="$p_map_hi" \
  -v fm="$f_map" -v fml="$f_map_lo" -v fmh="$f_map_hi" \
  -v pc="$p_cpu" -v pcl="$p_cpu_lo" -v pch="$p_cpu_hi" \
  -v fc="$f_cpu" -v fcl="$f_cpu_lo" -v fch="$f_cpu_hi" \
  -v pr="$p_rss" -v prl="$p_rss_lo" -v prh="$p_rss_hi" \
  -v fr="$f_rss" -v frl="$f_rss_lo" -v frh="$f_rss_hi" \
  -v pi1="$p_idle1" -v pi1l="$p_idle1_lo" -v pi1h="$p_idle1_hi" \
  -v pi2="$p_idle2" -v pi2l="$p_idle2_lo" -v pi2h="$p_idle2_hi" \
  -v fi="$f_idle" -v fil="$f_idle_lo" -v fih="$f_idle_hi" \
  -v ci="$c_idle" -v cil="$c_idle_lo" -v cih="$c_idle_hi" -v bad="$bad_exits" 'BEGIN {
  pct = 100 / (secs * 1000)
  printf "%-34s %14s %22s %8s\n", "", "median", "min-max", "ratio"
  printf "%-34s %11.1f ms %11.1f-%.1f ms %8.2f\n", "first window, tallowpad", pm, pml, pmh, pm / fm
  printf "%-34s %11.1f ms %11.1f-%.1f ms\n", "first window, floor", fm, fml, fmh
  printf "%-34s %11.1f ms %11.1f-%.1f ms %8.2f\n", "CPU until then, tallowpad", pc, pcl, pch, pc / fc
  printf "%-34s %11.1f ms %11.1f-%.1f ms\n", "CPU until then, floor", fc, fcl, fch
  printf "%-34s %11.1f MiB %11.1f-%.1f MiB %8.2f\n", "VmRSS at 3 s, tallowpad", pr / 1024, prl / 1024, prh / 1024, pr / fr
  printf "%-34s %11.1f MiB %11.1f-%.1f MiB\n", "VmRSS at 3 s, floor", fr / 1024, frl / 1024, frh / 1024
  if (idle_runs > 0) {
    printf "%-34s %11.3f %% %12.3f-%.3f %%\n", "idle CPU, start choice up", pi1 * pct, pi1l * pct, pi1h * pct
    printf "%-34s %11.3f %% %12.3f-%.3f %%\n", "idle CPU, main window, no run", pi2 * pct, pi2l * pct, pi2h * pct
    printf "%-34s %11.3f %% %12.3f-%.3f %%\n", "idle CPU, floor", fi * pct, fil * pct, fih * pct
    printf "%-34s %11.3f %% %12.3f-%.3f %%\n", "idle CPU, floor with a clock", ci * pct, cil * pct, cih * pct
  }
  printf "(%d runs each; idle CPU in %% of one core over %d s in %d runs", runs, secs, idle_runs
  printf "; runs not ending with exit code 0: %d)\n", bad
}'
echo "per-run figures: $tsv" >&2
