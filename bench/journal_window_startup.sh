#!/usr/bin/env bash
# The journal window's opening, from exec to its window mapped on a private
# Xvfb display (no window manager), over a generated journal of 10,000 runs
# of 500 entries (5,000,000 entries, about 500 MB), against a floor: a bare
# Qt Charts window drawing one line series of 10,000 points
# (tallowpad_charts_floor), run in turn with it so that a loaded machine
# shifts both; and, for comparison, with no journal at all.
#
#   bench/journal_window_startup.sh [BUILD_DIR]   (default: build-perf, Release)
#
# Environment: RUNS (counted runs of each, default 10); JOURNAL (the
# generated file, made with make_journal when missing; default
# /var/tmp/tallowpad-bench/journal-10000x500.sqlite).
#
# Each is timed from outside, as the X server sees it (startup_probe
# --paint): its first window mapped, and that window first drawn whole (the
# journal window with its runs table and chart, or its message, as read; the
# floor with its chart). The painted figure is the one that compares: the
# user sees nothing before it. Memory is VmRSS 3 s after the map. The ratio
# to the floor is given as the median over the median and as the median of
# each turn's own ratio (the window and the floor started one after the
# other).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build_dir=${1:-$source_dir/build-perf}
runs=${RUNS:-10}
journal=${JOURNAL:-/var/tmp/tallowpad-bench/journal-10000x500.sqlite}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DTALLOWPAD_BUILD_BENCHMARKS=ON >/dev/null
fi
cmake --build "$build_dir" -j2 --target tallowpad-journal startup_probe make_journal \
  tallowpad_charts_floor >/dev/null

if [ ! -s "$journal" ]; then
  mkdir -p "$(dirname "$journal")"
  echo "generating $journal" >&2
  "$build_dir/bench/make_journal" "$journal.part" 10000 500 >&2
  mv "$journal.part" "$journal"
fi

source "$here/xvfb.sh"
mkdir -m 700 "$work/big" "$work/none"
mkdir -p "$work/big/tallowpad"
# The window only reads the file at opening; the probe ends it without a
# close, so nothing is written to the generated journal.
ln -s "$journal" "$work/big/tallowpad/journal.sqlite"

# The probe closes the window at the end and waits for the program to end;
# how long that takes is no part of the opening, so its verdict is not
# taken here.
run_one() {
  local program="$build_dir/app/tallowpad-journal"
  if [ "$1" = floor ]; then program="$build_dir/bench/tallowpad_charts_floor"; fi
  env -i PATH=/usr/bin:/bin HOME="$work" DISPLAY="$display" LANG=C.UTF-8 \
    QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/$1" \
    XDG_CONFIG_HOME="$work/config" "$build_dir/bench/startup_probe" --paint -- \
    "$program" 2>>"$work/stderr.log" || true
}

value() { sed -n "s/^$1=//p"; }
declare -A maps painted rss
paired=""
for which in big floor none; do maps[$which]=""; painted[$which]=""; rss[$which]=""; done
run_one big >/dev/null  # warms the page cache and the fonts
run_one floor >/dev/null
for ((i = 1; i <= runs; ++i)); do
  declare -A turn=()
  for which in big floor none; do
    out=$(run_one "$which")
    maps[$which]+="$(value first_map_ms <<<"$out") "
    turn[$which]=$(value first_paint_ms <<<"$out")
    painted[$which]+="${turn[$which]} "
    rss[$which]+="$(value rss_kb <<<"$out") "
  done
  # The two started one after the other, as a pair: what the machine was
  # doing then shifts both.
  if [ -n "${turn[big]}" ] && [ -n "${turn[floor]}" ]; then
    paired+="$(awk -v a="${turn[big]}" -v b="${turn[floor]}" 'BEGIN { printf "%.4f", a / b }') "
  fi
  printf '.' >&2
done
echo >&2

summary() {
  tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median %s (%s to %s)", m, v[1], v[NR] }'
}
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END {
  print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$(median "$1")" -v b="$(median "$2")" 'BEGIN { printf "%.2f", a / b }'; }
size=$(du -m "$journal" | cut -f1)
echo "journal window, $runs runs each (ms from exec; VmRSS 3 s after the map):"
echo "  10,000 runs ($size MB):"
echo "    window mapped:        $(summary "${maps[big]}")"
echo "    runs and chart painted: $(summary "${painted[big]}")"
echo "    VmRSS kB:             $(summary "${rss[big]}")"
echo "  Qt Charts floor:"
echo "    window mapped:        $(summary "${maps[floor]}")"
echo "    chart painted:        $(summary "${painted[floor]}")"
echo "    VmRSS kB:             $(summary "${rss[floor]}")"
echo "  no journal:"
echo "    window mapped:        $(summary "${maps[none]}")"
echo "    message painted:      $(summary "${painted[none]}")"
echo "    VmRSS kB:             $(summary "${rss[none]}")"
echo "  10,000 runs / floor (median over median): painted $(ratio "${painted[big]}" "${painted[floor]}"), mapped $(ratio "${maps[big]}" "${maps[floor]}")"
echo "  no journal / floor:                       painted $(ratio "${painted[none]}" "${painted[floor]}"), mapped $(ratio "${maps[none]}" "${maps[floor]}")"
echo "  10,000 runs / floor, each turn's pair:     painted $(summary "$paired")"
