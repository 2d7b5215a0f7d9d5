#!/usr/bin/env bash
# Compares bench/sprites with SDL's own sprite benchmark, testsprite2 (Debian's libsdl2-tests,
# GLES2 renderer), and with a LOVE bunnymark (bench/bunnymark: tinted sprites drawn one by one),
# on the same 800x450 offscreen surface with the same number of sprites of the same size. The
# three programs run alternately, case by case, ROUNDS times (default 1); with more than one
# round each figure is the median. One line per case:
#
#   sprites N SIZE OURS_FPS PEER_FPS RATIO OURS_FAULTS LOVE_FPS LOVE_RATIO
#
# (RATIO = ours / testsprite2, LOVE_RATIO = ours / LOVE, OURS_FAULTS = minor page faults a
# frame). COUNTS (default "1000 10000") and SIZES (default "32 4") choose the cases.
#
# BUILD_DIR names a configured build folder to use; without it an optimised one is built in
# build/bench. RUN_SECONDS (default 5) is the length of each of our runs and of LOVE's.
# testsprite2 reports its frame rate every 5 seconds, so it runs until it has given two figures
# after the first (start-up) one, which is left out; it is then stopped with SIGINT. The peers
# come from scripts/setup.sh --bench-peers.
set -euo pipefail
cd "$(dirname "$0")/.."

RUN_SECONDS="${RUN_SECONDS:-5}"
if [ -z "${BUILD_DIR:-}" ]; then
  BUILD_DIR=build/bench
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD_DIR" --target sprites >/dev/null
OURS="$BUILD_DIR/bench/sprites"

ROUNDS="${ROUNDS:-1}"
COUNTS="${COUNTS:-1000 10000}"
SIZES="${SIZES:-32 4}"
find_peer() { dpkg -L libsdl2-tests 2>/dev/null | grep '/testsprite2$' | head -n 1 || true; }
PEER="$(find_peer)"
if [ -z "$PEER" ] || ! command -v love >/dev/null 2>&1; then
  scripts/setup.sh --bench-peers
  PEER="$(find_peer)"
fi
[ -x "$PEER" ] || { echo "compare-sprites: testsprite2 not found" >&2; exit 1; }
LOVE="$(command -v love)" || { echo "compare-sprites: love not found" >&2; exit 1; }

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for size in 32 4; do
  "$OURS" --size "$size" --write-bmp "$work/sprite$size.bmp"
done

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# Three reports of testsprite2 and a second to spare.
PEER_SECONDS=16
for n in $COUNTS; do
  for size in $SIZES; do
    : >"$work/ours" ; : >"$work/faults" ; : >"$work/peer" ; : >"$work/love"
    for ((round = 0; round < ROUNDS; round++)); do
      "$OURS" --count "$n" --size "$size" --seconds "$RUN_SECONDS" | awk -v o="$work/ours" -v f="$work/faults" '{ print $5 >> o; print $9 >> f }'
      # testsprite2 logs "INFO: <fps> frames per second". Where SIGINT is ignored (a shell that
      # starts background jobs with it ignored), SIGTERM ends it the same way a second later.
      "$PEER" --renderer opengles2 --geometry 800x450 "$n" "$work/sprite$size.bmp" >"$work/peer.log" 2>&1 &
      pid=$!
      sleep "$PEER_SECONDS"
      kill -INT "$pid" 2>/dev/null || true
      sleep 1
      if kill -0 "$pid" 2>/dev/null; then kill -TERM "$pid" 2>/dev/null || true; fi
      wait "$pid" 2>/dev/null || true
      awk '/frames per second/ { for (i = 1; i < NF; i++) if ($(i + 1) == "frames") v[k++] = $i }
           END { s = 0; c = 0; for (i = (k > 1 ? 1 : 0); i < k; i++) { s += v[i]; c++ } if (c) printf "%.1f\n", s / c }' \
        "$work/peer.log" >>"$work/peer"
      "$LOVE" bench/bunnymark "$n" "$work/sprite$size.bmp" "$RUN_SECONDS" 2>/dev/null | awk '/^bunnymark/ { print $5 }' >>"$work/love"
    done
    ours="$(median <"$work/ours")"
    faults="$(median <"$work/faults")"
    peer="$(median <"$work/peer")"
    love="$(median <"$work/love")"
    ratio="$(awk -v a="$ours" -v b="$peer" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }')"
    love_ratio="$(awk -v a="$ours" -v b="$love" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }')"
    echo "sprites $n $size $ours ${peer:-n/a} $ratio $faults ${love:-n/a} $love_ratio"
  done
done
