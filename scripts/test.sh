#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test: CTest (labels unit,
# integration, display), then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

JOBS="${JOBS:-$(nproc)}"
export SDL_AUDIODRIVER=dummy

echo "== build (ci preset)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$JOBS"
echo "== tests"
ctest --preset ci -j "$JOBS"

echo "== build (asan preset)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$JOBS"
echo "== unit tests under ASan/UBSan"
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --preset asan -j "$JOBS"

echo "== fuzz smoke run (clang, libFuzzer)"
scripts/fuzz-smoke.sh

echo "== all tests passed"
