#!/bin/sh
# Starts the game on storage folders that a cut-off save, a damaged file or a save that does not
# restore can leave, and checks that each start takes the last completed save (or the complete
# new one beside it), never an older save and never a new player. The saves are plain save files
# (form flag 0), which every build reads; each is told apart by its timestamp.
set -eu
. "$(dirname "$0")/startup-work.sh"

OLDER=1700000001000
LAST=1700000002000
NEWER=1700000003000

# save FILE TIMESTAMP [PLAYER]: a plain save file of a player saved at TIMESTAMP.
save() {
    text="{\"saveFormatVersion\": 2, \"timestamp\": $2, \"playerData\": ${3:-{\"botBucks\": 300\}}}"
    length=$(printf %s "$text" | wc -c)
    printf "\\000\\$(printf %03o $((length / 256)))\\$(printf %03o $((length % 256)))" >"$1"
    printf %s "$text" >>"$1"
}

# start NAME EXPECTED_FILE EXPECTED_TIMESTAMP: starts the game on the folder NAME.
start() {
    "$RIVETFALL" --no-tutorial --headless --fixed-step --ticks 400 --log --content "$WORK/content" --data-dir "$WORK/$1" \
        >"$WORK/$1.log" 2>&1 || { echo "$1: the game failed"; cat "$WORK/$1.log"; exit 1; }
    grep -q -- "Loading the player from \[$2\], saved at $3$" "$WORK/$1.log" ||
        { echo "$1: did not load $2 saved at $3"; grep "Loading the player\|Returning\|New player" "$WORK/$1.log"; exit 1; }
    grep -q -- "\[Rivetfall\] Returning player" "$WORK/$1.log" || { echo "$1: no returning player"; exit 1; }
    if grep -q -- "\[Rivetfall\] New player" "$WORK/$1.log"; then
        echo "$1: started a new player"
        exit 1
    fi
    test -s "$WORK/$1/save.dat" || { echo "$1: no save.dat after the start"; exit 1; }
    if [ -e "$WORK/$1/save_tmp.dat" ]; then
        echo "$1: save_tmp.dat is still there"
        exit 1
    fi
}

folder() {
    mkdir -p "$WORK/$1"
}

# Cut while the new save was being written beside the pair.
folder writing
save "$WORK/writing/save.dat" $LAST
save "$WORK/writing/save_bck.dat" $OLDER
printf '\000\001{"saveForm' >"$WORK/writing/save_tmp.dat"
start writing save.dat $LAST

# Cut once the new save was complete, before it took its place.
folder written
save "$WORK/written/save.dat" $LAST
save "$WORK/written/save_bck.dat" $OLDER
save "$WORK/written/save_tmp.dat" $NEWER
start written save.dat $LAST

# Cut between moving the save to the backup and moving the new one into place.
folder renaming
save "$WORK/renaming/save_bck.dat" $LAST
save "$WORK/renaming/save_tmp.dat" $NEWER
start renaming save_tmp.dat $NEWER

# A damaged sibling beside a lone save, and beside the pair.
folder sibling
save "$WORK/sibling/save.dat" $LAST
printf 'garbage' >"$WORK/sibling/save_tmp.dat"
start sibling save.dat $LAST
folder sibling-pair
save "$WORK/sibling-pair/save.dat" $LAST
save "$WORK/sibling-pair/save_bck.dat" $OLDER
: >"$WORK/sibling-pair/save_tmp.dat"
start sibling-pair save.dat $LAST

# A save that reads but does not restore, with a good backup: the backup, and the bad save kept.
folder unrestorable
save "$WORK/unrestorable/save.dat" $NEWER '{"botBucks": 9, "robots": {"id": 0}}'
save "$WORK/unrestorable/save_bck.dat" $LAST
start unrestorable save_bck.dat $LAST
test -s "$WORK/unrestorable/save_bad.dat" || { echo "unrestorable: the bad save was not kept"; exit 1; }

# The folder a recovery left starts as it is the next time.
start renaming save.dat $NEWER
echo "every storage folder started from its last completed save"
