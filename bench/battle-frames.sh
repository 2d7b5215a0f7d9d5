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
# With SCRIPT=FILE (an input script, e.g. tests/fixtures/input/firstMissionFromTheMap.txt) it plays
# that script from a first start instead, the bot playing the fights, for TICKS ticks (default
# 3000), and prints the same figures for every screen shown (the top-most layer's screen), a line
# each, then the frames that waited for a save to reach the disk and the run's peak resident
# memory:
#
#   play-frames screen S frames N update_ms ... render_ms ... total_ms ... draw_calls ...
#   play-frames save_waits frames N of M worst_ms W
#   play-frames peak_rss_kb K
#
# MISSION (default world_01_0_1) and SEED (default 3) choose the battle; FRAMES=FILE keeps the
# per-frame file. BUILD_DIR names a configured build folder to use; without it an optimised one
# is built in build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."

MISSION="${MISSION:-world_01_0_1}"
SEED="${SEED:-3}"
SCRIPT="${SCRIPT:-}"
TICKS="${TICKS:-3000}"
if [ -z "${BUILD_DIR:-}" ]; then
  BUILD_DIR=build/bench
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${JOBS:-5}" --target rivetfall rivetfall_content >/dev/null
GAME="$BUILD_DIR/src/app/rivetfall"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
frames="${FRAMES:-$work/frames.txt}"
if [ -n "$SCRIPT" ]; then
  run=(--ticks "$TICKS" --input "$SCRIPT")
else
  run=(--mission "$MISSION")
fi
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy /usr/bin/time -v -o "$work/time" "$GAME" --no-tutorial --fixed-step "${run[@]}" \
  --seed "$SEED" --bot --data-dir "$work/storage" --frame-stats "$frames" >"$work/out" 2>&1 ||
  { echo "battle-frames: the run failed" >&2; tail -20 "$work/out" >&2; exit 1; }

# rows PATTERN: the frames whose screens (game layer/top) match the awk pattern
rows() { tail -n +2 "$frames" | awk -v p="$1" '$5 ~ p'; }
# column C: prints the values of column C of the rows on standard input, one a line, sorted
column() { awk -v c="$1" '{ print c == 4 ? $1 + $2 : $c }' | sort -g; }
# p50, p99 and worst of sorted values on standard input (nearest rank)
figures() {
  awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "p50 0 p99 0 max 0"; exit }
    i50 = int(0.50 * (NR - 1) + 0.5) + 1; i99 = int(0.99 * (NR - 1) + 0.5) + 1
    printf "p50 %.3f p99 %.3f max %.3f", v[i50], v[i99], v[NR] }'
}
# line NAME PATTERN: the figures of the frames matching PATTERN
line() {
  rows "$2" >"$work/rows"
  local count
  count="$(wc -l <"$work/rows")"
  [ "$count" -gt 0 ] || return 0
  local draws
  draws="$(column 3 <"$work/rows" | awk '{ v[NR] = $1 } END { printf "p50 %d max %d", v[int(0.5 * (NR - 1) + 0.5) + 1], v[NR] }')"
  echo "$1 frames $count update_ms $(column 1 <"$work/rows" | figures)" \
    "render_ms $(column 2 <"$work/rows" | figures) total_ms $(column 4 <"$work/rows" | figures) draw_calls $draws"
}

if [ -z "$SCRIPT" ]; then
  if [ -z "$(rows '^GameScreen/')" ]; then
    echo "battle-frames: no frame was shown with a battle screen" >&2
    exit 1
  fi
  echo "$(line "battle-frames mission $MISSION seed $SEED" '^GameScreen/') (aims: total_ms p99 6, draw_calls 40)"
  exit 0
fi
for screen in $(tail -n +2 "$frames" | awk '{ sub(/^[^\/]*\//, "", $5); print $5 }' | sort -u); do
  line "play-frames screen $screen" "/$screen\$"
done
tail -n +2 "$frames" | awk '{ n++; if ($4 > 0) { w++; if ($4 > m) m = $4 } }
  END { printf "play-frames save_waits frames %d of %d worst_ms %.3f\n", w, n, m }'
echo "play-frames peak_rss_kb $(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time")"
