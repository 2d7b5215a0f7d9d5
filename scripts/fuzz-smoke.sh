#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in their own build tree and runs each for a short fixed number of iterations from its seed
# corpus. New inputs go to a scratch folder, never into the committed corpus.
# Usage: scripts/fuzz-smoke.sh [RUNS]   (default 20000)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${RIVETFALL_FUZZ_BUILD:-$ROOT/build/fuzz}"
RUNS="${1:-20000}"

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRIVETFALL_FUZZ=ON -DRIVETFALL_SANITIZE=ON -DRIVETFALL_UNIT_TESTS_ONLY=ON >/dev/null
cmake --build "$BUILD" --target fuzz_datafile -j"$(nproc)"

SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
# Seeded so that a failing run can be repeated.
# libFuzzer ends a run with the dictionary it would recommend, which says nothing to a test log.
"$BUILD/fuzz/fuzz_datafile" -runs="$RUNS" -seed=1 -max_len=4096 -rss_limit_mb=2048 -print_final_stats=1 \
  "$SCRATCH" "$ROOT/fuzz/corpus/datafile" 2>&1 |
  sed '/^###### Recommended dictionary/,/^###### End of recommended dictionary/d'
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || { echo "fuzz-smoke: fuzz_datafile failed ($status)"; exit "$status"; }
echo "fuzz-smoke: fuzz_datafile passed $RUNS runs"
