#!/bin/sh
# Lives in a window on the game's own clock (--clock): a player with two lives loses the first
# mission (the fight bot plays to lose) and retries it, loses again and has no lives left; the
# tap on the mission then shows the out-of-lives tip, whose Buy opens the store on the lives;
# half an hour without the focus brings a life back and the mission starts again. A new start
# four hours later finds the lives full again from the save's time.
# Usage: lives-lost-and-refilled.sh RIVETFALL CONTENT WORK FIXTURES FRAME_COMPARE
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
FIXTURES="$4"
COMPARE="$5"
rm -rf "$WORK"
mkdir -p "$WORK/storage"
# A plain save file (form flag 0), written ten minutes before the run's clock starts.
SAVED=1700000000000
START=1700000600000
text='{"saveFormatVersion": 2, "timestamp": '$SAVED', "playerData": {"lives": 2, "keys": 0,
    "robots": [{"id": 0, "dataKey": "basebot", "name": "Sparky", "level": 1, "totalXP": 0}], "activeBot": 0,
    "missions": []}}'
length=$(printf %s "$text" | wc -c)
printf "\\000\\$(printf %03o $((length / 256)))\\$(printf %03o $((length % 256)))" >"$WORK/storage/save.dat"
printf %s "$text" >>"$WORK/storage/save.dat"

log="$WORK/run.log"
"$RIVETFALL" --no-tutorial --fixed-step --draw-every 30 --ticks 3300 --clock $START --content "$CONTENT" --data-dir "$WORK/storage" \
    --seed 3 --bot --bot-loses --input "$FIXTURES/input/livesLostAndRefilled.txt" --log \
    --screenshot-at 2780 "$WORK/tip.png" --screenshot-at 2880 "$WORK/store.png" \
    --screenshot-at 3060 "$WORK/refilled.png" >"$log" 2>&1 ||
    { echo "the run failed"; tail -20 "$log"; exit 1; }
# The road, in order: each pattern must be met by a later line of the log than the one before.
grep -nE "Input line [0-9]+ on tick [0-9]+: (press|focus)|Focus back|MISSION_RESULT (won|lost)|\"event\":\"gameOver\".*\"lives\":[0-9]+|Swapping screen: \[object (GameScreen|MissionSummaryScreen|WorldMapScreen)\]|Pushing screen: \[object (DialogBase|ProxyScreen)\] to layer: SCREEN_LAYER_DIALOG|LayoutManager\] Using ProxyScreen for: storeScreen|Natural Regain" \
    "$log" | sed -E 's/.*"event":"gameOver".*("lives":[0-9]+).*/gameOver \1/; s/.*"event":"award".*Natural Regain.*/a life regained/' \
    >"$WORK/road.txt" || true
awk -v wanted="$(cat <<'ROAD'
Input line 8 on tick 520: press
Swapping screen: \[object GameScreen\]
gameOver "lives":1
MISSION_RESULT lost
Swapping screen: \[object MissionSummaryScreen\]
Swapping screen: \[object WorldMapScreen\]
Input line 9 on tick 1600: press
Swapping screen: \[object GameScreen\]
gameOver "lives":0
MISSION_RESULT lost
Swapping screen: \[object MissionSummaryScreen\]
Swapping screen: \[object WorldMapScreen\]
Input line 10 on tick 2700: press
Pushing screen: \[object DialogBase\] to layer: SCREEN_LAYER_DIALOG
Input line 11 on tick 2800: press
Using ProxyScreen for: storeScreen
Pushing screen: \[object ProxyScreen\] to layer: SCREEN_LAYER_DIALOG
Input line 13 on tick 3000: focus
Focus back after 1800000 ms away
a life regained
Input line 14 on tick 3100: press
Swapping screen: \[object GameScreen\]
ROAD
)" 'BEGIN { n = split(wanted, want, "\n"); i = 1 }
    i <= n && $0 ~ want[i] { i++ }
    END { if (i <= n) { print "not reached: " want[i]; exit 1 } }' "$WORK/road.txt" ||
    { echo "the lives went otherwise:"; cat "$WORK/road.txt"; exit 1; }
if [ "$(grep -c "MISSION_RESULT won" "$log")" != 0 ]; then
    echo "a mission was won"
    exit 1
fi
"$COMPARE" "$WORK/tip.png" "$FIXTURES/golden/lives_out_of_lives_tip.png"
"$COMPARE" "$WORK/store.png" "$FIXTURES/golden/lives_store_on_lives.png"
"$COMPARE" "$WORK/refilled.png" "$FIXTURES/golden/lives_one_back_on_the_map.png"

# Four hours on, the save's time fills the lives up to the most a player holds.
"$RIVETFALL" --no-tutorial --headless --fixed-step --ticks 400 --clock $((START + 4 * 3600 * 1000)) --content "$CONTENT" \
    --data-dir "$WORK/storage" --log >"$WORK/later.log" 2>&1 || { echo "the later start failed"; exit 1; }
grep -q '"event":"sessionBegin".*"stats":{"botbucks":0,"qbits":0,"keys":0,"lives":5,"bots":1}' "$WORK/later.log" ||
    { echo "the lives did not fill up from the save's time:"; grep -o '"event":"sessionBegin".*"lives":[0-9]*' "$WORK/later.log"; exit 1; }
grep -q "Home shows Sparky: Level 1 " "$WORK/later.log" || { echo "home does not show Sparky at level 1"; exit 1; }
echo "two missions lost, no lives left and the tip shown, a life back after half an hour away, full lives four hours later"
