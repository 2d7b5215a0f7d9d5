#!/bin/sh
# A fight in a window that is resized, loses the focus for five seconds and then its GL context
# (and later the context and the focus at once):
# the stage is drawn at the new size, the fight stands still while the window has no focus and
# goes on when it comes back, and after the lost context every texture is back: the frame is the
# golden one, and it is the frame a run that kept its context draws at the same tick but for what
# moves (the game loop's first tick after the reload passes the time it took, so falling tiles
# are a little further on); a texture that did not come back would blank a large part of it. The bot wins the
# mission all the same, and a new start comes home with the robot at level 2.
# Usage: fight-window-events.sh RIVETFALL CONTENT WORK FIXTURES FRAME_COMPARE
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
FIXTURES="$4"
COMPARE="$5"
rm -rf "$WORK"
mkdir -p "$WORK/lost" "$WORK/kept"
run() {
    "$RIVETFALL" --no-tutorial --fixed-step --draw-every 30 --ticks 3000 --content "$CONTENT" --data-dir "$1/storage" \
        --mission world_01_0_1 --seed 3 --bot --input "$2" --log \
        --screenshot-at 620 "$1/resized.png" --screenshot-at 720 "$1/restored.png" >"$1/run.log" 2>&1 ||
        { echo "the run in $1 failed"; tail -20 "$1/run.log"; exit 1; }
}
run "$WORK/lost" "$FIXTURES/input/fightWindowEvents.txt"
run "$WORK/kept" "$FIXTURES/input/fightWindowEventsKeepingContext.txt"
log="$WORK/lost/run.log"
grep -q "Input line [0-9]* on tick 600: window resized to 1024x640" "$log" || { echo "the window was not resized"; exit 1; }
# No game-loop tick passes while the window has no focus: the fight stands still.
grep -q "Focus back after 5000 ms away, left on tick 640, back on tick 640" "$log" ||
    { echo "the game went on without the focus:"; grep "Focus back" "$log"; exit 1; }
grep -q "CONTEXT_RELOADING_FINISHED" "$log" || { echo "the textures were not reloaded"; exit 1; }
# Textures that are back while the window is away do not start the game again before it returns.
grep -q "Focus back after 3000 ms away, left on tick 760, back on tick 760" "$log" ||
    { echo "the game went on without the focus once the textures were back:"; grep "Focus back" "$log"; exit 1; }
# The fight goes on after the return: the player's decisions after it, and the mission is won.
awk '/Focus back/ { back = 1 } back && / DECISION .* side=player / { n++ } END { exit n > 0 ? 0 : 1 }' "$log" ||
    { echo "no move was made after the focus came back"; exit 1; }
grep -q "MISSION_RESULT won" "$log" || { echo "the mission was not won"; exit 1; }
for frame in resized restored; do
    "$COMPARE" "$WORK/lost/$frame.png" "$FIXTURES/golden/fight_window_$frame.png"
done
"$COMPARE" "$WORK/lost/restored.png" "$WORK/kept/restored.png" 8
"$RIVETFALL" --no-tutorial --headless --fixed-step --ticks 400 --content "$CONTENT" --data-dir "$WORK/lost/storage" --log \
    >"$WORK/second.log" 2>&1 || { echo "the second start failed"; exit 1; }
grep -q "Home shows [A-Za-z]*: Level 2 " "$WORK/second.log" || { echo "home does not show the robot at level 2"; exit 1; }
# The mission's rewards are in the save: bot bucks, qbits and keys, lives untouched.
grep -q '"event":"sessionBegin".*"stats":{"botbucks":300,"qbits":10,"keys":3,"lives":5,"bots":1}' "$WORK/second.log" ||
    { echo "the balances are not the won mission's:"; grep -o '"event":"sessionBegin".*"bots":[0-9]*' "$WORK/second.log"; exit 1; }
echo "the fight was resized, paused without the focus, got every texture back after a lost context, and was won"
