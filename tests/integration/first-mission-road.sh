#!/bin/sh
# A first start in a window, through an input script and the fight bot: the first robot is chosen,
# home's Play opens the world map, a tap on the first mission starts its fight, the won mission's
# summary comes, and its Continue leads back to the world map. A second start lands on home.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
SCRIPT="$4"
rm -rf "$WORK"
mkdir -p "$WORK"
"$RIVETFALL" --no-tutorial --fixed-step --draw-every 30 --ticks 9000 --content "$CONTENT" --data-dir "$WORK/storage" \
    --seed 3 --bot --input "$SCRIPT" --log >"$WORK/run.log" 2>&1 || { echo "the run failed"; tail -20 "$WORK/run.log"; exit 1; }
grep -oE "Swapping screen: \[object (HomeScreen|WorldMapScreen|GameScreen|MissionSummaryScreen)\] on layer: [A-Z_]+|MISSION_RESULT (won|lost)" \
    "$WORK/run.log" >"$WORK/road.txt" || true
cat >"$WORK/wanted.txt" <<'ROAD'
Swapping screen: [object HomeScreen] on layer: SCREEN_LAYER_MENU
Swapping screen: [object WorldMapScreen] on layer: SCREEN_LAYER_MENU
Swapping screen: [object GameScreen] on layer: SCREEN_LAYER_GAME
MISSION_RESULT won
Swapping screen: [object MissionSummaryScreen] on layer: SCREEN_LAYER_MENU
Swapping screen: [object WorldMapScreen] on layer: SCREEN_LAYER_MENU
ROAD
if ! diff "$WORK/wanted.txt" "$WORK/road.txt" >"$WORK/diff.txt"; then
    echo "the road went otherwise:"
    cat "$WORK/road.txt"
    exit 1
fi
"$RIVETFALL" --no-tutorial --headless --fixed-step --ticks 400 --content "$CONTENT" --data-dir "$WORK/storage" --log \
    >"$WORK/second.log" 2>&1 || { echo "the second start failed"; exit 1; }
grep -q "Pushing screen: \[object HomeScreen\] to layer: SCREEN_LAYER_MENU" "$WORK/second.log" ||
    { echo "the second start did not land on home"; exit 1; }
# The robot kept its name and the experience the mission gave it.
grep -q "Home shows [A-Za-z]*: Level 2 " "$WORK/second.log" || { echo "home does not show the robot at level 2"; exit 1; }
echo "first robot, home, map, the first mission won, its summary and back to the map, and a second start lands on home"
