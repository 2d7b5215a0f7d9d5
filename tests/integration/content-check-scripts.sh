#!/bin/sh
# The content check reads the tutorial's scripts: on a copy of the built content whose
# data/tutorial.json names an action kind the game does not have and a text id the texts lack
# (and a hidden message without one), it reports those two, by file and path.
set -eu
TOOL="$1"
CONTENT="$2"
WORK="$3"
SCRIPT="$4"
rm -rf "$WORK"
mkdir -p "$WORK"
cp -r "$CONTENT" "$WORK/content"
cp "$SCRIPT" "$WORK/content/data/tutorial.json"
if "$TOOL" content check "$WORK/content" >"$WORK/check.txt" 2>&1; then
    echo "the check passed"; exit 1
fi
cat "$WORK/check.txt"
