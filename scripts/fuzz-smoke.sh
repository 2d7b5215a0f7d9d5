#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in their own build tree and runs each for a short fixed number of iterations from its seed
# corpus, the targets side by side. New inputs go to scratch folders, never into the committed
# corpus.
# Usage: scripts/fuzz-smoke.sh [RUNS] [TARGET...]   (default 20000 runs of every target)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${RIVETFALL_FUZZ_BUILD:-$ROOT/build/fuzz}"
RUNS="${1:-20000}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(datafile value settings png atlas bitmapfont layout playersave particleconfig zip puppet_anm puppet_cmp puppet_pup savefile)

# -O1 with line tables only: the optimisation and stack traces libFuzzer asks for, at less than
# half the compile time of a full -O2 -g build of the libraries.
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
  -DRIVETFALL_FUZZ=ON -DRIVETFALL_SANITIZE=ON -DRIVETFALL_UNIT_TESTS_ONLY=ON >/dev/null
cmake --build "$BUILD" --target "${TARGETS[@]/#/fuzz_}" -j"$(nproc)"

SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT

# One target: seeded so that a failing run can be repeated. libFuzzer ends a run with the
# dictionary it would recommend, which says nothing to a test log, and reports every new input;
# the log keeps the rest.
run_target() {
  local target="$1"
  mkdir -p "$SCRATCH/$target"
  "$BUILD/fuzz/fuzz_$target" -runs="$RUNS" -seed=1 -max_len=4096 -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 "$SCRATCH/$target" "$ROOT/fuzz/corpus/$target" >"$SCRATCH/$target.log" 2>&1
}

pids=()
for target in "${TARGETS[@]}"; do
  run_target "$target" &
  pids+=($!)
done
failed=0
for i in "${!TARGETS[@]}"; do
  target="${TARGETS[$i]}"
  if wait "${pids[$i]}"; then
    grep -E '^(Done|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$SCRATCH/$target.log" |
      sed "s/^/fuzz_$target: /"
    echo "fuzz-smoke: fuzz_$target passed $RUNS runs"
  else
    sed '/^###### Recommended dictionary/,/^###### End of recommended dictionary/d; /^#[0-9]*\t\(NEW\|REDUCE\|pulse\)/d' \
      "$SCRATCH/$target.log"
    echo "fuzz-smoke: fuzz_$target FAILED"
    failed=1
  fi
done
exit "$failed"
