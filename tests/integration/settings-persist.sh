#!/bin/sh
# The pause over a fight, in a window through an input script: it pauses the fight, its sliders
# set the volumes, Resume lets the fight go on (a chain drawn after it is played) and the volumes
# are written. A second start on the same storage folder opens the pause again and leaves it: the
# settings it writes then are the ones the first run left, so the game started with them.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
FIXTURES="$4"
rm -rf "$WORK"
mkdir -p "$WORK/storage"
run() {
    "$RIVETFALL" --no-tutorial --fixed-step --draw-every 30 --ticks "$1" --content "$CONTENT" --data-dir "$WORK/storage" \
        --mission world_01_0_1 --seed 3 --input "$FIXTURES/$2" --log >"$WORK/$2.log" 2>&1 ||
        { echo "the run of $2 failed"; tail -20 "$WORK/$2.log"; exit 1; }
}
settings() {
    # The settings file: two bytes of length, then the text.
    tail -c +3 "$WORK/storage/settings.dat"
}
wanted='"gameSettings":{"musicVolume":0.0,"musicMute":true,"sfxVolume":1.0,"sfxMute":false}'

run 1450 pauseVolumes.txt
log="$WORK/pauseVolumes.txt.log"
grep -q "with \[object SettingsScreen\] on layer: SCREEN_LAYER_MENU" "$log" || { echo "no pause was shown"; exit 1; }
grep -q "Popping screen: \[object SettingsScreen\] from layer: SCREEN_LAYER_MENU" "$log" || { echo "the pause stayed"; exit 1; }
grep -q "DECISION fight=1 turn=1 side=player chain type=0" "$log" || { echo "the fight did not go on after the pause"; exit 1; }
settings | grep -qF "$wanted" || { echo "the volumes were not written: $(settings)"; exit 1; }

run 1350 pauseAndResume.txt
grep -q "Popping screen: \[object SettingsScreen\]" "$WORK/pauseAndResume.txt.log" || { echo "the second pause stayed"; exit 1; }
settings | grep -qF "$wanted" || { echo "the second start lost the volumes: $(settings)"; exit 1; }
echo "the pause paused the fight, set the volumes and a second start kept them"
