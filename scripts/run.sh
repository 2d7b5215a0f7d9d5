#!/usr/bin/env bash
# Builds the game and runs it: in a window where there is a display, otherwise a headless run
# of a bounded number of ticks that prints what it did. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The player's build: optimised, and without the warnings-as-errors of the CI preset, so a newer
# compiler's new warning does not stop it.
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-$(nproc)}" --target rivetfall rivetfall_content

GAME=build/release/src/app/rivetfall

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$GAME" "$@"
fi
echo "run: no display found, running headless"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
exec "$GAME" --headless --fixed-step --ticks "${TICKS:-300}" --log "$@"
