#!/usr/bin/env bash
# Compares bench/sprites with SDL's own sprite benchmark, testsprite2 (Debian's libsdl2-tests,
# GLES2 renderer), on the same 800x450 offscreen surface with the same number of sprites of
# the same size. The two programs run alternately, case by case. One line per case:
#
#   sprites N SIZE OURS_FPS PEER_FPS RATIO OURS_FAULTS   (RATIO = ours / testsprite2,
#                                                         OURS_FAULTS = minor page faults a frame)
#
# BUILD_DIR names a configured build folder to use; without it an optimised one is built in
# build/bench. RUN_SECONDS (default 5) is the length of each of our runs. testsprite2 reports
# its frame rate every 5 seconds, so it runs until it has given two figures after the first
# (start-up) one, which is left out; it is then stopped with SIGINT.
set -euo pipefail
cd "$(dirname "$0")/.."

RUN_SECONDS="${RUN_SECONDS:-5}"
if [ -z "${BUILD_DIR:-}" ]; then
  BUILD_DIR=build/bench
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" --target sprites >/dev/null
OURS="$BUILD_DIR/bench/sprites"

find_peer() { dpkg -L libsdl2-tests 2>/dev/null | grep '/testsprite2$' | head -n 1 || true; }
PEER="$(find_peer)"
if [ -z "$PEER" ]; then
  # The peer comes from Debian's libsdl2-tests, which the one install script lists.
  scripts/setup.sh
  PEER="$(find_peer)"
fi
[ -x "$PEER" ] || { echo "compare-sprites: testsprite2 not found" >&2; exit 1; }

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for size in 32 4; do
  "$OURS" --size "$size" --write-bmp "$work/sprite$size.bmp"
done

# Three reports of testsprite2 and a second to spare.
PEER_SECONDS=16
for n in 1000 10000; do
  for size in 32 4; do
    read -r ours faults < <("$OURS" --count "$n" --size "$size" --seconds "$RUN_SECONDS" | awk '{print $5, $9}')
    # testsprite2 logs "INFO: <fps> frames per second". Where SIGINT is ignored (a shell that
    # starts background jobs with it ignored), SIGTERM ends it the same way a second later.
    "$PEER" --renderer opengles2 --geometry 800x450 "$n" "$work/sprite$size.bmp" >"$work/peer.log" 2>&1 &
    pid=$!
    sleep "$PEER_SECONDS"
    kill -INT "$pid" 2>/dev/null || true
    sleep 1
    if kill -0 "$pid" 2>/dev/null; then kill -TERM "$pid" 2>/dev/null || true; fi
    wait "$pid" 2>/dev/null || true
    peer="$(awk '/frames per second/ { for (i = 1; i < NF; i++) if ($(i + 1) == "frames") v[k++] = $i }
                 END { s = 0; c = 0; for (i = (k > 1 ? 1 : 0); i < k; i++) { s += v[i]; c++ } if (c) printf "%.1f", s / c }' \
              "$work/peer.log")"
    ratio="$(awk -v a="$ours" -v b="$peer" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }')"
    echo "sprites $n $size $ours ${peer:-n/a} $ratio $faults"
  done
done
