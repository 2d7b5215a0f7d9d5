#!/usr/bin/env bash
# Compares the layout build (bench/layout_build_bench, BM_LayoutBuild, on the heap the game
# sets up) with Yoga (npm's yoga-layout) building and laying out the same tree
# (bench/yoga-layout-build.mjs), at 1,000 and 10,000 items. The two run alternately, RUNS times
# (default 3); the medians, one line each, with the growth of the cost per item from 1,000 to
# 10,000 items, in wall time and in the processor time of the building thread:
#
#   layout-build NAME us_per_item_1000 A us_per_item_10000 B growth_pct G cpu_us_per_item_1000 C
#                cpu_us_per_item_10000 D cpu_growth_pct H
#
# BUILD_DIR names a configured build folder to use; without it an optimised one is built in
# build/bench. yoga-layout is installed once into build/bench-peers/yoga (npm, which
# scripts/setup.sh --bench-peers provides).
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS="${RUNS:-3}"
if [ -z "${BUILD_DIR:-}" ]; then
  BUILD_DIR=build/bench
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" --target layout_build_bench >/dev/null
OURS="$BUILD_DIR/bench/layout_build_bench"

command -v npm >/dev/null 2>&1 || scripts/setup.sh --bench-peers
PEER_DIR=build/bench-peers/yoga
if [ ! -d "$PEER_DIR/node_modules/yoga-layout" ]; then
  mkdir -p "$PEER_DIR"
  (cd "$PEER_DIR" && npm install --no-audit --no-fund --silent yoga-layout@3 >/dev/null)
fi
cp bench/yoga-layout-build.mjs "$PEER_DIR/"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for ((run = 0; run < RUNS; run++)); do
  # Google Benchmark's CSV: a header line naming the columns (the counters among them), then a
  # line per case.
  "$OURS" --benchmark_filter='BM_LayoutBuild/' --benchmark_format=csv 2>/dev/null |
    awk -F, '{ gsub(/"/, "") }
             $1 == "name" { for (i = 1; i <= NF; i++) col[$i] = i; next }
             $1 ~ /^BM_LayoutBuild\// { split($1, n, "/"); print n[2], $col["us_per_item"], $col["cpu_us_per_item"] }' \
      >>"$work/ours"
  node "$PEER_DIR/yoga-layout-build.mjs" | awk '{ print $3, $5, $7 }' >>"$work/yoga"
done

report() { # name, file of "items us_per_item cpu_us_per_item" lines
  awk -v name="$1" '
    function median(a, n,   i, j, t) {
      for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $1 == 1000 { small[++ns] = $2; smallCpu[ns] = $3 } $1 == 10000 { large[++nl] = $2; largeCpu[nl] = $3 }
    END {
      s = median(small, ns); l = median(large, nl); sc = median(smallCpu, ns); lc = median(largeCpu, nl)
      printf "layout-build %s us_per_item_1000 %.3f us_per_item_10000 %.3f growth_pct %.1f", name, s, l, (l / s - 1) * 100
      printf " cpu_us_per_item_1000 %.3f cpu_us_per_item_10000 %.3f cpu_growth_pct %.1f\n", sc, lc, (lc / sc - 1) * 100
    }' "$2"
}
report tindrel "$work/ours"
report yoga "$work/yoga"
