#!/bin/sh
# The nightly soak: the monkey on seeds 1 to N (50 by default), four at a time, on the built game
# of a build folder (build/ci by default). Prints one line per seed and ends with status 1 when any
# seed crashed, got stuck or left a save that does not load.
# Usage: scripts/monkey-nightly.sh [N] [BUILD_DIR]
set -eu
N="${1:-50}"
BUILD="${2:-build/ci}"
HERE="$(cd "$(dirname "$0")/.." && pwd)"
WORK="${WORK:-$BUILD/monkey-nightly}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
rm -rf "$WORK"
mkdir -p "$WORK"
seq 1 "$N" | xargs -P 4 -I{} sh -c '
    sh "$0/tests/integration/monkey-soak.sh" "$1/src/app/rivetfall" "$1/content" "$2/{}" {} >"$2/{}.txt" 2>&1 ||
        echo "seed {} FAILED" >>"$2/failed.txt"' "$HERE" "$BUILD" "$WORK"
cat "$WORK"/[0-9]*.txt | grep -v "^the monkey played"
if [ -s "$WORK/failed.txt" ]; then
    sort -n -k2 "$WORK/failed.txt"
    exit 1
fi
echo "$N seeds played without a fault"
