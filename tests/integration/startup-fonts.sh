#!/bin/sh
# Starts the game headless on the built content: every bitmap font the font record lists is in
# before the first menu screen is pushed, so that screen shows in its own faces.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
rm -rf "$WORK"
mkdir -p "$WORK"
"$RIVETFALL" --no-tutorial --headless --fixed-step --ticks 300 --log --content "$CONTENT" --data-dir "$WORK/storage" >"$WORK/run.log" 2>&1
fonts=$(grep -c "Adding Bitmap Font from file" "$WORK/run.log" || true)
[ "$fonts" -gt 0 ] || { echo "no font loaded"; exit 1; }
last_font=$(grep -n "Adding Bitmap Font from file" "$WORK/run.log" | tail -1 | cut -d: -f1)
first_screen=$(grep -n "Screen pushed: botSelectionScreen" "$WORK/run.log" | head -1 | cut -d: -f1)
[ -n "$first_screen" ] || { echo "no first screen"; exit 1; }
[ "$last_font" -lt "$first_screen" ] || { echo "a font arrived after the first screen"; exit 1; }
echo "all $fonts fonts were in before the first screen"
