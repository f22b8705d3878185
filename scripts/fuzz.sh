#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan, and runs each for
# FUZZ_SECONDS (default 60) from its committed seeds, in FUZZ_WORKERS
# processes at once (default 1) sharing one work corpus. Fails on any crash,
# leak or sanitizer report. Prints the executions of each target, summed over
# its processes. FUZZ_TARGETS chooses targets (default all).
#   scripts/fuzz.sh [build folder, default build-fuzz]
#   FUZZ_SECONDS=1800 FUZZ_WORKERS=2 FUZZ_TARGETS="regread journalrows" scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-fuzz}"
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"
workers="${FUZZ_WORKERS:-1}"

# With the compiler and its libFuzzer and sanitizer runtimes.
bash scripts/install-deps.sh clang-14 libclang-rt-14-dev

cmake -S . -B "$build" \
  -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTALLOWPAD_BUILD_FUZZERS=ON -DTALLOWPAD_BUILD_TESTS=OFF -DTALLOWPAD_WERROR=ON >/dev/null
read -r -a targets <<<"${FUZZ_TARGETS:-strtoint strtofloat regread journalread journalrows journalfile}"
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}" fuzz_journal_seeds

# The journal fuzzers start from journals this build makes, so that their
# seeds always have today's schema; older versions' journals are committed.
seeds="$build/fuzz-seeds"
rm -rf "$seeds"
mkdir -p "$seeds/journalread" "$seeds/journalfile"
"$build/fuzz/fuzz_journal_seeds" "$seeds/journalread" "$seeds/journalfile"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

failed=0
summary=()
for t in "${targets[@]}"; do
  work="$build/fuzz-work/$t"
  mkdir -p "$work/corpus" "$work/artifacts"
  echo "== fuzz_$t for ${seconds}s in $workers process(es)"
  # New inputs go to the work corpus, never into the committed seeds; each
  # process takes up the others' finds from it as it goes.
  pids=()
  for w in $(seq 1 "$workers"); do
    made=()
    if [ -d "$seeds/$t" ]; then made=("$seeds/$t"); fi
    "$build/fuzz/fuzz_$t" "$work/corpus" "fuzz/corpus/$t" "${made[@]}" \
      -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/" >"$work/log-$w.txt" 2>&1 &
    pids+=($!)
  done
  status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=$?; done
  runs=0
  for w in $(seq 1 "$workers"); do
    log="$work/log-$w.txt"
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    runs=$((runs + ${n:-0}))
    if grep -qE "runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)" "$log"; then
      if [ "$status" -eq 0 ]; then status=1; fi
    fi
  done
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz_$t FAILED (exit $status); logs: $work/log-*.txt"
    grep -hE "runtime error:|ERROR:|fault:|SUMMARY|Test unit written" "$work"/log-*.txt | head -20 || true
  fi
  summary+=("fuzz_$t: $runs executions in ${seconds}s by $workers process(es) (exit $status)")
done

printf '%s\n' "${summary[@]}"
exit "$failed"
