#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite.
# With --asan, does the same in the AddressSanitizer + UBSan build.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
if [ "${1:-}" = "--asan" ]; then preset=asan; fi
bash scripts/install-deps.sh
cmake --preset "$preset" -DTALLOWPAD_WERROR=ON >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
ctest --preset "$preset" -j"$(nproc)"
