#!/bin/sh
# Starts the game on the built content with the fixture layouts less one file: the load stops
# at the layout stage, logs the error naming the file once and shows it on the native overlay with
# a retry and an exit, and no later stage runs.
set -eu
. "$(dirname "$0")/startup-work.sh"
rm "$WORK/content/layouts/screen/widgets.json"
"$RIVETFALL" --no-tutorial --headless --fixed-step --ticks 400 --log --content "$WORK/content" --data-dir "$WORK/storage" \
    >"$WORK/run.log" 2>&1
test "$(grep -c "^\[ERROR\]\[LoadingScreen\] Error loading screen layout data: \[layouts/screen/widgets.json\]$" "$WORK/run.log")" = 1 ||
    { echo "the error is not logged once"; exit 1; }
grep -q "Load error shown with a retry and an exit: Error loading screen layout data: \[layouts/screen/widgets.json\]$" \
    "$WORK/run.log" || { echo "no dialog"; exit 1; }
if grep -q "Loading stage 5" "$WORK/run.log"; then echo "the load went on"; exit 1; fi
echo "the missing layout file is shown with a retry"
