#!/bin/sh
# Plays a mission in a window with the fight bot at the mouse: the run ends on the mission
# summary, the bot presses its Continue once it has slid in, and the menus go to the world map.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
rm -rf "$WORK"
mkdir -p "$WORK"
"$RIVETFALL" --no-tutorial --fixed-step --draw-every 30 --ticks 9000 --content "$CONTENT" --data-dir "$WORK/storage" \
    --mission world_01_0_1 --seed 3 --bot --log >"$WORK/run.log" 2>&1
summary=$(grep -n 'Swapping screen: \[object MissionSummaryScreen\] on layer: SCREEN_LAYER_MENU' "$WORK/run.log" | head -1 | cut -d: -f1)
pressed=$(grep -n 'Bot goes on from the summary' "$WORK/run.log" | head -1 | cut -d: -f1)
map=$(grep -n 'Swapping screen: \[object WorldMapScreen\] on layer: SCREEN_LAYER_MENU' "$WORK/run.log" | tail -1 | cut -d: -f1)
ended=$(grep -c "The bot's mission has ended; the run ends" "$WORK/run.log" || true)
if [ -z "$summary" ] || [ -z "$pressed" ] || [ -z "$map" ] || [ "$ended" -ne 1 ] ||
    [ "$summary" -ge "$pressed" ] || [ "$pressed" -ge "$map" ]; then
    echo "the run did not go from the summary's Continue to the world map: summary '$summary', pressed '$pressed', map '$map'"
    exit 1
fi
echo "the mission ended on its summary and its Continue led to the world map"
