#!/bin/sh
# A first start in a window with an empty storage folder: the first-robot screen's introduction,
# a tap on Select through --input, the robot given with id 0, and the home screen with the
# robot's name, level and experience in the log and in a frame.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
INPUT="$4"
CHECK="$5"
GOLDEN="$6"
EMPTY="$7"
rm -rf "$WORK"
mkdir -p "$WORK"
"$RIVETFALL" --no-tutorial --fixed-step --ticks 700 --log --content "$CONTENT" --data-dir "$WORK/storage" --input "$INPUT" \
    --screenshot-at 690 "$WORK/home.png" >"$WORK/run.log" 2>&1
fail() { echo "$1"; cat "$WORK/run.log" | grep -v "^\[INFO\]\[Layout\]" | tail -40; exit 1; }
grep -q "Screen pushed: botSelectionScreen on SCREEN_LAYER_MENU" "$WORK/run.log" || fail "no first-robot screen"
given=$(grep -o "Robot given: [A-Za-z]* (basebot), id 0" "$WORK/run.log" | head -1)
[ -n "$given" ] || fail "no robot given with id 0"
name=$(echo "$given" | sed 's/Robot given: \([A-Za-z]*\) .*/\1/')
grep -q '"event":"activeBotChanged".*"botType":"basebot","botLevel":1' "$WORK/run.log" || fail "no activeBotChanged"
grep -q "Swapping screen: \[object HomeScreen\] on layer: SCREEN_LAYER_MENU" "$WORK/run.log" || fail "no home screen"
grep -q "Home shows $name: Level 1 Brawler, 0 / 5" "$WORK/run.log" || fail "home does not show $name at level 1"
if grep -q "BOT_SELECTION_COMPLETE" "$WORK/run.log"; then fail "the tutorial's hand-over ran without a tutorial"; fi
"$CHECK" "$WORK/home.png" "$GOLDEN" "$EMPTY"
echo "home shows $name"
