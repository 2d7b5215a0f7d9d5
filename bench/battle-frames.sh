#!/usr/bin/env bash
# A whole battle on screen, frame by frame: `rivetfall --fixed-step --mission MISSION --seed SEED
# --bot --frame-stats FILE` on SDL's offscreen video driver (Mesa's software rasteriser) in its
# 1280 x 800 window, in a fresh storage folder, with the fight bot playing the player's side
# through the mouse. From the frames shown with the battle screen it prints the main thread's
# processor time per frame of the update (the game loop's tick and the display tree's advance), of
# the render (drawing the stage and presenting) and of both, each as p50, p99 and worst, in ms,
# and the GL draw calls per frame (p50 and worst), beside the aims: update and render together at
# most 6 ms at p99, at most 40 draw calls a frame. A figure, never an assertion.
#
#   battle-frames frames N update_ms p50 A p99 B max C render_ms ... total_ms ... draw_calls p50 D max E
#
# MISSION (default world_01_0_1) and SEED (default 3) choose the battle; FRAMES=FILE keeps the
# per-frame file. BUILD_DIR names a configured build folder to use; without it an optimised one
# is built in build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."

MISSION="${MISSION:-world_01_0_1}"
SEED="${SEED:-3}"
if [ -z "${BUILD_DIR:-}" ]; then
  BUILD_DIR=build/bench
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${JOBS:-5}" --target rivetfall rivetfall_content >/dev/null
GAME="$BUILD_DIR/src/app/rivetfall"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
frames="${FRAMES:-$work/frames.txt}"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$GAME" --no-tutorial --fixed-step --mission "$MISSION" --seed "$SEED" --bot \
  --data-dir "$work/storage" --frame-stats "$frames" >"$work/out" 2>&1 ||
  { echo "battle-frames: the run failed" >&2; tail -20 "$work/out" >&2; exit 1; }

# column: prints its values, one a line, sorted
column() { tail -n +2 "$frames" | awk -v c="$1" '{ print c == 4 ? $1 + $2 : $c }' | sort -g; }
# p50, p99 and worst of sorted values on standard input (nearest rank)
figures() {
  awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "p50 0 p99 0 max 0"; exit }
    i50 = int(0.50 * (NR - 1) + 0.5) + 1; i99 = int(0.99 * (NR - 1) + 0.5) + 1
    printf "p50 %.3f p99 %.3f max %.3f", v[i50], v[i99], v[NR] }'
}
count="$(tail -n +2 "$frames" | wc -l)"
if [ "$count" -eq 0 ]; then
  echo "battle-frames: no frame was shown with a battle screen" >&2
  exit 1
fi
draws="$(column 3 | awk '{ v[NR] = $1 } END { printf "p50 %d max %d", v[int(0.5 * (NR - 1) + 0.5) + 1], v[NR] }')"
echo "battle-frames mission $MISSION seed $SEED frames $count update_ms $(column 1 | figures)" \
  "render_ms $(column 2 | figures) total_ms $(column 4 | figures) draw_calls $draws" \
  "(aims: total_ms p99 6, draw_calls 40)"
