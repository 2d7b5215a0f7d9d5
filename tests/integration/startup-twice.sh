#!/bin/sh
# Starts the game twice on the built content (400 ticks: the intro clip plays its 3 s first), with the fixture layouts that the start-up loads
# added, in a fresh storage folder: the first start sets up a new player, logs every loading
# stage and pushes the first-robot screen; the second finds the save and pushes the same screen
# without a new-player set-up.
set -eu
. "$(dirname "$0")/startup-work.sh"

run() {
    "$RIVETFALL" --no-tutorial --headless --fixed-step --ticks 400 --log --content "$WORK/content" --data-dir "$WORK/storage" \
        >"$WORK/$1.log" 2>&1
}
expect() {
    if ! grep -q -- "$2" "$WORK/$1.log"; then
        echo "start $1: no line with: $2"
        exit 1
    fi
}
refuse() {
    if grep -q -- "$2" "$WORK/$1.log"; then
        echo "start $1: a line with: $2"
        exit 1
    fi
}

for start in first second; do
    run $start
    for stage in 1 2 3 4 5 6; do
        expect $start "\[LoadingScreen\] Loading stage $stage$"
    done
    expect $start "\[LoadingScreen\] Progress bar at 565, 750$"
    expect $start "Screen pushed: botSelectionScreen on SCREEN_LAYER_MENU"
    refuse $start "\[ERROR\]\[LoadingScreen\]"
done
expect first "\[Rivetfall\] New player"
expect first "Local notification 3 at"
test -s "$WORK/storage/save.dat" || { echo "no save.dat after the first start"; exit 1; }
expect second "\[Rivetfall\] Returning player"
refuse second "\[Rivetfall\] New player"
refuse second "Local notification"
echo "both starts reached botSelectionScreen"
