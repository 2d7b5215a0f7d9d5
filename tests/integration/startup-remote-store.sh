#!/bin/sh
# Takes RIVETFALL CONTENT FIXTURE WORK LOOPBACK_STORE. Starts the game on the built content with
# a settings file that names a loopback store (in debug mode, which takes plain http): the
# version check reads the store's "versions.json", which lists one file of a newer data
# revision, and the loading screen refreshes that file into the storage folder and records it in
# the catalog, and the start goes on through every loading stage. The run keeps the real clock: on a fixed step the check's time-out could come,
# in game time, before the loopback reply.
set -eu
. "$(dirname "$0")/startup-work.sh"
STORE="$5"
mkdir -p "$WORK/store/prod/data"
printf '{"client":{"currentVersion":"1.0.392","minVersion":"0.0.0"},"data":{"minVersion":"1.0.0","revision":"r1","files":["data/remoteNote.json"]}}' \
    >"$WORK/store/prod/versions.json"
printf '{"note":"from the store"}' >"$WORK/store/prod/data/remoteNote.json"
"$STORE" "$WORK/store" --settings "$WORK/content/settings.json" "$WORK/settings.json" -- \
    "$RIVETFALL" --no-tutorial --headless --ticks 200 --log --content "$WORK/content" --data-dir "$WORK/storage" \
    --settings "$WORK/settings.json" >"$WORK/run.log" 2>&1
grep -q "GET /prod/versions.json 200" "$WORK/run.log" || { echo "the store was not asked"; exit 1; }
grep -q "GET /prod/data/remoteNote.json 200" "$WORK/run.log" || { echo "the file was not fetched"; exit 1; }
# The cache keeps its copies in the folder "cache" of the storage folder.
test "$(cat "$WORK/storage/cache/data/remoteNote.json")" = '{"note":"from the store"}' ||
    { echo "the file is not in the storage folder"; exit 1; }
grep -q '"path":"data/remoteNote.json"' "$WORK/storage/cachecat.dat" || { echo "the catalog lacks the file"; exit 1; }
grep -q '"version":"1.0.392r1"' "$WORK/storage/cachecat.dat" || { echo "the catalog lacks the version"; exit 1; }
grep -q "\[LoadingScreen\] Loading stage 6$" "$WORK/run.log" || { echo "the start did not go on"; exit 1; }
echo "one file refreshed from the store"
