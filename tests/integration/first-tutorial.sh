#!/bin/sh
# A first start in a window with an empty storage folder, the tutorial on as shipped and driven
# by taps only where it asks for them: the intro, the first robot, the first fight won by the
# chains its hand shows, the keys of the summary, and the map, where the tap on the open second
# mission starts it. Every step is saved as it completes: a second start in the same folder
# repeats none of it and comes home. Three frames are compared with golden images: the first
# robot's greeting in its speech bubble, the first lesson's spotlight over the board with its hand
# and message, and the keys' spotlight on the summary.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
INPUT="$4"
COMPARE="$5"
GOLDEN="$6"
rm -rf "$WORK"
mkdir -p "$WORK"
"$RIVETFALL" --fixed-step --draw-every 4 --ticks 4500 --seed 3 --log --content "$CONTENT" \
    --data-dir "$WORK/storage" --input "$INPUT" \
    --screenshot-at 330 "$WORK/speech.png" --screenshot-at 576 "$WORK/first_lesson.png" --screenshot-at 2740 "$WORK/keys.png" >"$WORK/run.log" 2>&1
fail() { echo "$1"; grep -E "Tutorial step|Swapping screen|MISSION_RESULT|Input line|rror" "$WORK/run.log" | tail -40; exit 1; }
grep -q "Screen pushed: tutorialIntroScreen on SCREEN_LAYER_GAME" "$WORK/run.log" || fail "no intro"
grep -q "Robot given: [A-Za-z]* (basebot), id 0" "$WORK/run.log" || fail "no first robot"
grep -q "MISSION_RESULT won" "$WORK/run.log" || fail "the first fight was not won"
for step in tutorial_intro tutorial_meet_robot tutorial_first_fight tutorial_fight_end tutorial_earn_keys \
    tutorial_map_unlock; do
    grep -q "Tutorial step completed: $step\$" "$WORK/run.log" || fail "step $step did not complete"
done
# The map came, and its second mission started.
grep -q "Swapping screen: \[object WorldMapScreen\] on layer: SCREEN_LAYER_MENU" "$WORK/run.log" || fail "no map"
[ "$(grep -c "Swapping screen: \[object GameScreen\] on layer: SCREEN_LAYER_GAME" "$WORK/run.log")" -eq 2 ] ||
    fail "the second mission did not start"
"$COMPARE" "$WORK/speech.png" "$GOLDEN/tutorial_first_robot_speech.png" "$WORK" 2500
"$COMPARE" "$WORK/first_lesson.png" "$GOLDEN/tutorial_first_lesson.png" "$WORK" 2500
"$COMPARE" "$WORK/keys.png" "$GOLDEN/tutorial_summary_keys.png" "$WORK" 2500

"$RIVETFALL" --headless --fixed-step --ticks 400 --log --content "$CONTENT" --data-dir "$WORK/storage" \
    >"$WORK/second.log" 2>&1
if grep -q "tutorialIntroScreen\|Tutorial step active" "$WORK/second.log"; then
    echo "the second start ran the tutorial again"; grep "Tutorial step\|tutorialIntro" "$WORK/second.log"; exit 1
fi
grep -q "Swapping screen: \[object HomeScreen\] on layer: SCREEN_LAYER_MENU\|Screen pushed: homeScreen" \
    "$WORK/second.log" || { echo "the second start did not come home"; tail -20 "$WORK/second.log"; exit 1; }
echo "the first-time tutorial ran to the map and the second start came home"
