#!/usr/bin/env bash
# The peak memory of a windowed run on the fixed-step clock (as fast as possible, on SDL's
# offscreen video driver) that plays SHORT and LONG ticks (default 1,500 and 8,000) of the
# game from its start, on the built content with the start-up fixture layouts, in a fresh
# storage folder each: the maximum resident set size of /usr/bin/time -v, and the ratio of the
# two. A run whose frames pile up anywhere (in the game or queued in the GL driver) grows with
# its ticks; one that holds its memory stays near the short run's peak.
#
#   window-memory ticks SHORT peak_kb A ticks LONG peak_kb B ratio R
#
# With MISSIONS=N (100, say) it then plays the first mission in one process once and N times in a
# row (`--mission world_01_0_1 --seed 3 --bot --mission-times N`, drawing one frame in
# DRAW_EVERY, default 30, so that a hundred fights take minutes rather than an hour), and prints
# both peaks and their ratio: the memory a long session gains.
#
#   window-memory missions 1 peak_kb A missions N peak_kb B ratio R
#
# BUILD_DIR names a configured build folder to use; without it an optimised one is built in
# build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."

SHORT="${SHORT:-1500}"
LONG="${LONG:-8000}"
if [ -z "${BUILD_DIR:-}" ]; then
  BUILD_DIR=build/bench
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" --target rivetfall rivetfall_content >/dev/null
GAME="$BUILD_DIR/src/app/rivetfall"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$BUILD_DIR/content" "$work/content"
cp -r tests/fixtures/startup/. "$work/content/"

peak() { # ticks: prints the peak resident set size in kB
  rm -rf "$work/storage"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy /usr/bin/time -v -o "$work/time" \
    "$GAME" --no-tutorial --fixed-step --ticks "$1" --content "$work/content" --data-dir "$work/storage" >/dev/null 2>&1 || true
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time"
}
missions() { # times: prints the peak resident set size in kB of that many missions in one run
  rm -rf "$work/storage"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy /usr/bin/time -v -o "$work/time" \
    "$GAME" --fixed-step --draw-every "${DRAW_EVERY:-30}" --mission world_01_0_1 --seed 3 --bot --mission-times "$1" \
    --data-dir "$work/storage" >/dev/null 2>&1 || true
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time"
}
if [ -n "${MISSIONS:-}" ]; then
  one="$(missions 1)"
  many="$(missions "$MISSIONS")"
  echo "window-memory missions 1 peak_kb $one missions $MISSIONS peak_kb $many ratio $(awk -v a="$many" -v b="$one" 'BEGIN { printf "%.2f", a / b }')"
fi
short="$(peak "$SHORT")"
long="$(peak "$LONG")"
echo "window-memory ticks $SHORT peak_kb $short ticks $LONG peak_kb $long ratio $(awk -v a="$long" -v b="$short" 'BEGIN { printf "%.2f", a / b }')"
