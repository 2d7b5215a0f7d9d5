#!/bin/sh
# Plays the first fight of the campaign's first mission on the battle screen in a window through
# an input script alone (no bot): a player who owns a power-up slot draws chains over the board's
# tiles, spends the charged repair meter, starts kelvo mode from the full kelvo meter and opens the
# pause screen and resumes. The decision lines and the screens' lines of the log show each state
# reached, in the script's order.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
SCRIPT="$4"
rm -rf "$WORK"
mkdir -p "$WORK/storage"
# A plain save file (form flag 0): one power-up slot owned, two repairs, no robot yet.
text='{"saveFormatVersion": 2, "timestamp": 1700000000000, "playerData": {"botBucks": 250, "qbits": 10, "lives": 5, "numPowerUpSlotsOwned": 1, "numPowerUpSlotsUnlocked": 1, "powerUpsOwned": [0, 2, 0, 0, 0, 0, 0]}}'
length=$(printf %s "$text" | wc -c)
printf "\\000\\$(printf %03o $((length / 256)))\\$(printf %03o $((length % 256)))" >"$WORK/storage/save.dat"
printf %s "$text" >>"$WORK/storage/save.dat"

"$RIVETFALL" --no-tutorial --fixed-step --draw-every 30 --ticks 2450 --content "$CONTENT" --data-dir "$WORK/storage" \
    --mission world_01_0_1 --seed 3 --input "$SCRIPT" --log >"$WORK/run.log" 2>&1 ||
    { echo "the run failed"; tail -20 "$WORK/run.log"; exit 1; }
grep -E "DECISION |Input line [0-9]+ on tick [0-9]+: press|\[object SettingsScreen\]" "$WORK/run.log" >"$WORK/states.txt" || true

# Each state, in order: a pattern the next matching line must hold.
status=0
awk -v wanted="$(cat <<'STATES'
Input line 7 on tick 1200: press at 370,310
DECISION fight=1 turn=1 side=player chain type=0 strength=[0-9]+ tiles=9 damage=[1-9]
Input line 9 on tick 1400: press
DECISION fight=1 turn=2 side=player chain type=3 strength=[0-9]+ tiles=3 damage=0
Input line 10 on tick 1600: press
DECISION fight=1 turn=3 side=player powerup=HEALTH strength=
Input line 12 on tick 1700: press
DECISION fight=1 turn=4 side=player chain type=1 strength=[0-9]+ tiles=11 damage=[1-9]
DECISION fight=1 turn=1 side=enemy
Input line 14 on tick 2000: press
Input line 15 on tick 2100: press
with \[object SettingsScreen\] on layer: SCREEN_LAYER_MENU
Input line 16 on tick 2200: press
Popping screen: \[object SettingsScreen\] from layer: SCREEN_LAYER_MENU
Input line 18 on tick 2300: press
DECISION fight=1 turn=5 side=player chain type=3 strength=[0-9]+ tiles=3 kelvo damage=0
STATES
)" 'BEGIN { n = split(wanted, want, "\n"); i = 1 }
    i <= n && $0 ~ want[i] { i++ }
    END { if (i <= n) { print "not reached: " want[i]; exit 1 } }' "$WORK/states.txt" || status=1
if [ "$status" -ne 0 ]; then
    echo "the scripted fight went otherwise:"
    cat "$WORK/states.txt"
    exit 1
fi
echo "the scripted fight reached its $(grep -c "DECISION" "$WORK/states.txt") decisions, the pause screen and kelvo mode"
