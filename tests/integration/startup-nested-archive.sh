#!/bin/sh
# Starts the game on the built content with an audio archive of archives in place of the game's
# own (made here with CMAKE, three levels of two copies): the archive is refused with one error
# naming the archive inside it, and the start-up goes on to the first-robot screen without its
# sounds.
set -eu
CMAKE="$5"
. "$(dirname "$0")/startup-work.sh"
mkdir -p "$WORK/nest"
cd "$WORK/nest"
printf 'not a sound' > tile_drop.mp3
inner=tile_drop.mp3
for level in 3 2 1; do
    mkdir "level$level"
    cp "$inner" "level$level/a_$inner"
    cp "$inner" "level$level/b_$inner"
    (cd "level$level" && "$CMAKE" -E tar cf "../level$level.zip" --format=zip "a_$inner" "b_$inner")
    inner="level$level.zip"
done
cp level1.zip "$WORK/content/sounds/game_audio.zip"
cd "$WORK"
"$RIVETFALL" --no-tutorial --headless --fixed-step --ticks 400 --log --content "$WORK/content" --data-dir "$WORK/storage" \
    >"$WORK/run.log" 2>&1
test "$(grep -c "Failed converting asset sounds/game_audio.zip: Invalid zip archive: archive inside an archive: a_level2.zip$" "$WORK/run.log")" = 1 ||
    { echo "the archive is not refused once"; exit 1; }
grep -q "Screen pushed: botSelectionScreen on SCREEN_LAYER_MENU" "$WORK/run.log" || { echo "the start-up stopped"; exit 1; }
echo "the archive of archives is refused and the start-up goes on"
