#!/bin/sh
# Starts the game in a window on the built content and saves frames from the splash to the
# first menu screen: none is black, and the loading bar rises over the intro's last picture.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
CHECK="$4"
rm -rf "$WORK"
mkdir -p "$WORK"
set --
tick=1
while [ $tick -le 160 ]; do
    set -- "$@" --screenshot-at $tick "$WORK/frame-$(printf %03d $tick).png"
    if [ $tick -lt 8 ]; then tick=$((tick + 1)); elif [ $tick -lt 80 ]; then tick=$((tick + 8)); else tick=$((tick + 2)); fi
done
"$RIVETFALL" --no-tutorial --fixed-step --ticks 165 --content "$CONTENT" --data-dir "$WORK/storage" "$@" >"$WORK/run.log" 2>&1
"$CHECK" "$WORK"/frame-*.png
