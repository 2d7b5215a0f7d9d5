#!/bin/sh
# The world map in a window, pushed by --screen-demo and played through input scripts: for a
# player who has beaten the first mission, a tap on the open second mission walks the robot there,
# a tap on a locked one does nothing, and a tap on the mission the robot stands on starts the fight
# (the battle screen comes onto the game layer and the map goes). After the second mission's win,
# the third mission is open and the robot walks to it over the second.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
FIXTURES="$4"
rm -rf "$WORK"

# A plain save file (form flag 0) with a robot and the given missions' records.
save() {
    mkdir -p "$1"
    text='{"saveFormatVersion": 2, "timestamp": 1700000000000, "playerData": {"lives": 5, "keys": 2,
        "robots": [{"id": 0, "dataKey": "basebot", "name": "Sparky", "level": 2, "totalXP": 4}], "activeBot": 0,
        "missions": ['"$2"']}}'
    length=$(printf %s "$text" | wc -c)
    printf "\\000\\$(printf %03o $((length / 256)))\\$(printf %03o $((length % 256)))" >"$1/save.dat"
    printf %s "$text" >>"$1/save.dat"
}
beaten() {
    printf '{"key": "%s", "numTimesBeat": 1, "numTimePlayed": 1, "keysAttained": %s, "unlocked": true}' "$1" "$2"
}

# The states each run must reach, in order: a pattern the next matching line of its log must hold.
reach() {
    grep -E "Input line [0-9]+ on tick [0-9]+: press|The robot reached|Swapping screen: \[object GameScreen\]|Popping screen: \[object WorldMapScreen\]" \
        "$1/run.log" >"$1/states.txt" || true
    awk -v wanted="$2" 'BEGIN { n = split(wanted, want, "\n"); i = 1 }
        i <= n && $0 ~ want[i] { i++ }
        END { if (i <= n) { print "not reached: " want[i]; exit 1 } }' "$1/states.txt" ||
        { echo "the map went otherwise:"; cat "$1/states.txt"; exit 1; }
}

save "$WORK/first" "$(beaten world_01_0_1 2)"
"$RIVETFALL" --no-tutorial --fixed-step --draw-every 30 --ticks 620 --content "$CONTENT" --data-dir "$WORK/first" \
    --screen-demo worldMapScreen --input "$FIXTURES/input/worldMap.txt" --log \
    --screenshot-at 390 "$WORK/first/map.png" --screenshot-at 515 "$WORK/first/walked.png" \
    --screenshot-at 610 "$WORK/first/battle.png" >"$WORK/first/run.log" 2>&1 ||
    { echo "the first run failed"; tail -20 "$WORK/first/run.log"; exit 1; }
reach "$WORK/first" "$(cat <<'STATES'
Input line 5 on tick 400: press
The robot reached \[node2\]
Input line 7 on tick 470: press
Input line 9 on tick 520: press
Swapping screen: \[object GameScreen\] on layer: SCREEN_LAYER_GAME
Popping screen: \[object WorldMapScreen\]
STATES
)"
if grep -q "The robot reached \[node4\]" "$WORK/first/states.txt"; then
    echo "the robot walked to a locked mission"
    exit 1
fi

save "$WORK/afterWin" "$(beaten world_01_0_1 2), $(beaten world_01_0_2 3)"
"$RIVETFALL" --no-tutorial --fixed-step --draw-every 30 --ticks 520 --content "$CONTENT" --data-dir "$WORK/afterWin" \
    --screen-demo worldMapScreen --input "$FIXTURES/input/worldMapAfterWin.txt" --log \
    --screenshot-at 390 "$WORK/afterWin/map.png" >"$WORK/afterWin/run.log" 2>&1 ||
    { echo "the second run failed"; tail -20 "$WORK/afterWin/run.log"; exit 1; }
reach "$WORK/afterWin" "$(cat <<'STATES'
Input line 2 on tick 400: press
The robot reached \[node3\]
STATES
)"
echo "the robot walked the map and the tap on its mission started the fight"
