#!/bin/sh
# Starts the game headless on the built content with --log-file, twice: each run writes its own
# start-up lines to rivetfall.log in the storage folder (the second run replaces the first's),
# standard error gets none of them without --log, and no value of the settings file shows in
# the log. The first run behaves as a desktop, the second, with --mobile, as a mobile device.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
rm -rf "$WORK"
mkdir -p "$WORK"
LOG="$WORK/storage/rivetfall.log"

run() {
    "$RIVETFALL" --no-tutorial --headless --fixed-step --ticks 400 --log-file "$@" --content "$CONTENT" --data-dir "$WORK/storage" \
        >"$WORK/out.txt" 2>"$WORK/err.txt"
}
expect() {
    if ! grep -q -- "$1" "$LOG"; then
        echo "$run_name: no line in the log file with: $1"
        exit 1
    fi
}

run_name=desktop
run
expect "\[INFO\]\[TindrelProperties\] Behaving as a desktop"
for stage in 1 2 3 4 5 6; do
    expect "\[LoadingScreen\] Loading stage $stage$"
done
expect "Screen pushed: botSelectionScreen on SCREEN_LAYER_MENU"
if grep -q "\[INFO\]" "$WORK/err.txt"; then
    echo "log lines on standard error without --log"
    exit 1
fi
# Every text the settings file gives, its comment aside.
sed -n '/"comment"/d; s/^ *"[A-Za-z]*": *"\([^"][^"]*\)".*/\1/p' "$CONTENT/settings.json" >"$WORK/values.txt"
[ -s "$WORK/values.txt" ] || { echo "no settings values to look for"; exit 1; }
while IFS= read -r value; do
    if grep -qF -- "$value" "$LOG"; then
        echo "the log file shows a value of the settings file"
        exit 1
    fi
done <"$WORK/values.txt"

run_name=mobile
run --mobile
expect "\[INFO\]\[TindrelProperties\] Behaving as a mobile device"
if grep -q "Behaving as a desktop" "$LOG"; then
    echo "the log file still holds the first run's lines"
    exit 1
fi
echo "each run's start-up is in the log file, and no setting"
