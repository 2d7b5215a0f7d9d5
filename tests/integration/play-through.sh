#!/bin/sh
# The game as a player meets it, in a window, driven by input scripts only (and the fight bot for
# the fights after the tutorial's guided one), on one storage folder across three starts:
# 1. a first start through the first-time tutorial: the intro, the first robot, the guided first
#    fight, its summary with the keys and a level-up, and the map, where the next mission opens;
# 2. a start that comes home, wins the second mission (a level-up again), buys bot bucks with
#    qbits in the store, sets the volumes in the options, spends the robot's new points in the
#    Bot Lab, wins the third mission and quits on the map;
# 3. a start that lands on home with everything kept: no tutorial step again, the robot's level
#    and points, the balances and the volumes.
# Beside them, a quit while the battle screen leaves for the map must end the run cleanly.
# Three frames are compared with golden images: the store, the options, and the Bot Lab's stats
# after the last start.
# Usage: play-through.sh RIVETFALL CONTENT WORK FIXTURES FRAME_COMPARE
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
FIXTURES="$4"
COMPARE="$5"
rm -rf "$WORK"
mkdir -p "$WORK"
run() {
    name="$1"
    shift
    "$RIVETFALL" --fixed-step --draw-every 30 --content "$CONTENT" --data-dir "$WORK/${STORAGE:-storage}" --log "$@" \
        >"$WORK/$name.log" 2>&1 || { echo "the $name run failed"; tail -20 "$WORK/$name.log"; exit 1; }
}
# road LOG: the lines of LOG that tell where the player went, in order.
road() {
    grep -oE "Tutorial step (active|completed): [a-z_0-9]+|Swapping screen: \[object (HomeScreen|WorldMapScreen|GameScreen|MissionSummaryScreen)\]|with \[object (StoreScreen|SettingsScreen)\]|Pushing screen: \[object (HomeScreen|BotLabScreen)\]|MISSION_RESULT (won|lost)|\"event\":\"(gameOver|currency)\".*\"stats\":\{[^}]*\}" \
        "$1" | sed -E 's/"event":"(gameOver|currency)".*"stats":/\1 /' || true
}
# follows WANTED LOG: each line of WANTED (a pattern) is met by a later line of LOG's road.
follows() {
    road "$2" >"$2.road"
    awk -v wanted="$1" 'BEGIN { n = split(wanted, want, "\n"); i = 1 }
        i <= n && index($0, want[i]) == 1 { i++ }
        END { if (i <= n) { print "not reached: " want[i]; exit 1 } }' "$2.road" ||
        { echo "the road of $(basename "$2") went otherwise:"; cat "$2.road"; exit 1; }
}

run first --ticks 4100 --seed 3 --input "$FIXTURES/input/playThroughTutorial.txt"
follows "$(cat <<'ROAD'
Tutorial step completed: tutorial_intro
Tutorial step completed: tutorial_meet_robot
Swapping screen: [object GameScreen]
Tutorial step completed: tutorial_first_fight
gameOver {"botbucks":300,"qbits":10,"keys":3,"lives":5,"bots":1}
MISSION_RESULT won
Swapping screen: [object MissionSummaryScreen]
Tutorial step completed: tutorial_earn_keys
Tutorial step active: tutorial_map_unlock
Pushing screen: [object BotLabScreen]
Swapping screen: [object WorldMapScreen]
ROAD
)" "$WORK/first.log"
grep -q '"event":"gameOver".*"botLevel":2,' "$WORK/first.log" || { echo "the first mission gave no level"; exit 1; }
robot=$(sed -n 's/.*Robot given: \([A-Za-z]*\) (basebot), id 0.*/\1/p' "$WORK/first.log")
[ -n "$robot" ] || { echo "no first robot was given"; exit 1; }

# A quit (the window closed) while the battle screen leaves for the map after the second mission's
# summary ends the run as usual, and the next start has the mission's win.
cp -r "$WORK/storage" "$WORK/quit"
STORAGE=quit run quit --ticks 2825 --seed 2 --bot --input "$FIXTURES/input/playThroughMissions.txt"
grep -q "Popping all screens from layer: SCREEN_LAYER_GAME" "$WORK/quit.log" || { echo "the quit came at another time"; exit 1; }
STORAGE=quit run after-quit --headless --ticks 400
grep -q '"event":"sessionBegin".*"stats":{"botbucks":315,"qbits":10,"keys":6,"lives":5,"bots":1}' "$WORK/after-quit.log" ||
    { echo "the quit lost the mission:"; grep -o '"event":"sessionBegin".*' "$WORK/after-quit.log"; exit 1; }

run missions --ticks 6550 --seed 2 --bot --input "$FIXTURES/input/playThroughMissions.txt" \
    --screenshot-at 3280 "$WORK/store.png" --screenshot-at 3530 "$WORK/options.png"
follows "$(cat <<'ROAD'
Pushing screen: [object HomeScreen]
Swapping screen: [object WorldMapScreen]
Tutorial step completed: tutorial_map_unlock
Swapping screen: [object GameScreen]
gameOver {"botbucks":315,"qbits":10,"keys":6,"lives":5,"bots":1}
MISSION_RESULT won
Swapping screen: [object MissionSummaryScreen]
Tutorial step completed: tutorial_open_arms
Pushing screen: [object BotLabScreen]
Swapping screen: [object WorldMapScreen]
Pushing screen: [object BotLabScreen]
currency {"botbucks":195,"qbits":10,"keys":6,"lives":5,"bots":1}
with [object StoreScreen]
currency {"botbucks":695,"qbits":0,"keys":6,"lives":5,"bots":1}
with [object SettingsScreen]
Pushing screen: [object BotLabScreen]
Swapping screen: [object GameScreen]
gameOver {"botbucks":735,"qbits":0,"keys":9,"lives":5,"bots":1}
MISSION_RESULT won
Swapping screen: [object MissionSummaryScreen]
Swapping screen: [object WorldMapScreen]
ROAD
)" "$WORK/missions.log"
grep -q '"event":"gameOver".*"botLevel":4,.*"mission":"world_01_0_2","result":"won"' "$WORK/missions.log" ||
    { echo "the second mission did not bring the robot to level 4"; exit 1; }
grep -q '"event":"gameOver".*"botLevel":5,.*"mission":"world_01_0_3","result":"won"' "$WORK/missions.log" ||
    { echo "the third mission did not bring the robot to level 5"; exit 1; }
if grep -q "MISSION_RESULT lost" "$WORK/missions.log"; then echo "a mission was lost"; exit 1; fi

run second --ticks 460 --input "$FIXTURES/input/playThroughSecondStart.txt" --screenshot-at 440 "$WORK/stats.png"
if grep -q "tutorialIntroScreen\|Tutorial step active" "$WORK/second.log"; then
    echo "the second start ran the tutorial again"; grep "Tutorial step\|tutorialIntro" "$WORK/second.log"; exit 1
fi
grep -q "Pushing screen: \[object HomeScreen\] to layer: SCREEN_LAYER_MENU" "$WORK/second.log" ||
    { echo "the second start did not land on home"; exit 1; }
grep -q "Home shows $robot: Level 5 " "$WORK/second.log" ||
    { echo "home does not show the robot at level 5:"; grep "Home shows" "$WORK/second.log"; exit 1; }
grep -q '"event":"sessionBegin".*"stats":{"botbucks":735,"qbits":0,"keys":9,"lives":5,"bots":1}' "$WORK/second.log" ||
    { echo "the balances were not kept:"; grep -o '"event":"sessionBegin".*' "$WORK/second.log"; exit 1; }
# The settings file: two bytes of length, then the text.
tail -c +3 "$WORK/storage/settings.dat" |
    grep -qF '"gameSettings":{"musicVolume":0.0,"musicMute":true,"sfxVolume":1.0,"sfxMute":false}' ||
    { echo "the volumes were not kept: $(tail -c +3 "$WORK/storage/settings.dat")"; exit 1; }
"$COMPARE" "$WORK/store.png" "$FIXTURES/golden/play_through_store.png"
"$COMPARE" "$WORK/options.png" "$FIXTURES/golden/play_through_options.png"
"$COMPARE" "$WORK/stats.png" "$FIXTURES/golden/play_through_stats_kept.png"
echo "the tutorial, two missions won with level-ups, the store, the options and the Bot Lab, and a second start kept it all"
