#!/bin/sh
# Plays a mission twice on one seed: on the battle screen in a window, the fight bot at the mouse,
# and headless with the tool. Both runs write the same decision lines, ending in the same result.
set -eu
RIVETFALL="$1"
TOOL="$2"
CONTENT="$3"
WORK="$4"
MISSION="$5"
SEED="$6"
rm -rf "$WORK"
mkdir -p "$WORK"
"$TOOL" fight --content "$CONTENT" --mission "$MISSION" --seed "$SEED" --log >"$WORK/tool.log"
grep -E '^(DECISION|MISSION_RESULT) ' "$WORK/tool.log" >"$WORK/headless.txt"
"$RIVETFALL" --no-tutorial --fixed-step --draw-every 30 --ticks 9000 --content "$CONTENT" --data-dir "$WORK/storage" \
    --mission "$MISSION" --seed "$SEED" --bot --log >"$WORK/run.log" 2>&1
grep -oE '(DECISION|MISSION_RESULT) .*' "$WORK/run.log" >"$WORK/screen.txt" || true
if ! diff "$WORK/headless.txt" "$WORK/screen.txt" >"$WORK/diff.txt"; then
    echo "the screen's decisions differ from the headless fight's:"
    head -20 "$WORK/diff.txt"
    exit 1
fi
echo "same $(wc -l <"$WORK/headless.txt") decision lines, $(tail -1 "$WORK/headless.txt")"
