#!/bin/sh
# The Bot Lab's steps of the first-time tutorial in a window, through taps only. A save after the
# fourth mission (the steps before it done, a Rusty Visor owned, every attach point hidden): on
# the map the new-part dialog opens the head's equipment, where the visor's Equip completes the
# step; the fusion dialog that follows opens the shop at the Spark Gloves with their glow, and
# buying them completes that step; Done leads back to the map. A second start repeats neither
# step; a game saved between the two steps shows the fusion dialog once home is up, and the
# fifth mission's hint opens the shop at the left fist. Then a fight that unlocks the Bolt Arms (won by the fight bot): back on the map their
# new-equipment dialog leads to the shop at them, highlighted. Two frames are compared with
# golden images: the new-part dialog over the map and the highlighted gloves in the shop; two more
# show the shop at the left fist from the hint and the highlighted arms.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
FIXTURES="$4"
COMPARE="$5"
rm -rf "$WORK"
mkdir -p "$WORK/storage" "$WORK/fight"

# A plain save file (form flag 0) holding the text $2, in the folder $1.
save() {
    length=$(printf %s "$2" | wc -c)
    printf "\\000\\$(printf %03o $((length / 256)))\\$(printf %03o $((length % 256)))" >"$1/save.dat"
    printf %s "$2" >>"$1/save.dat"
}
done_steps='"tutorial": {"completedTutorialSteps": {"tutorial_intro": 1, "tutorial_meet_robot": 1,
    "tutorial_first_fight": 1, "tutorial_finish_1": 1, "tutorial_finish_2": 1, "tutorial_finish_3": 1,
    "tutorial_finish_4": 1, "tutorial_finish_5": 1, "tutorial_finish_6": 1, "tutorial_fight_end": 1,
    "tutorial_earn_keys": 1, "tutorial_map_unlock": 1}}'
beaten() { printf '{"key": "%s", "numTimesBeat": %s, "numTimePlayed": %s, "keysAttained": 1, "unlocked": true}' "$1" "$2" "$2"; }
save "$WORK/storage" '{"saveFormatVersion": 2, "timestamp": 1700000000000, "playerData": {"botBucks": 330,
    "qbits": 10, "lives": 5, "keys": 7, "robots": [{"id": 0, "dataKey": "basebot", "name": "Sparky", "level": 4,
    "totalXP": 10}], "activeBot": 0, "attachPointStatus": {}, '"$done_steps"', "missions": ['"$(beaten world_01_0_1 1),
    $(beaten world_01_0_2 1), $(beaten world_01_0_3 1), $(beaten world_01_0_4 1), $(beaten world_01_0_5 0)"'],
    "ownedEquipment": [{"equipmentId": "rustyVisor", "currentDurability": 20}], "currentWorldKey": "world_01"}}'

fail() {
    echo "$1"
    grep -E "Input line|Tutorial step|Pushing screen|Popping screen|Swapping screen|ERROR|TallyraCurrencyEvent" "$2" | tail -30
    exit 1
}

"$RIVETFALL" --fixed-step --draw-every 10 --ticks 1100 --log --content "$CONTENT" --data-dir "$WORK/storage" \
    --input "$FIXTURES/input/tutorialBotLab.txt" --screenshot-at 380 "$WORK/first_equip.png" \
    --screenshot-at 500 "$WORK/head.png" --screenshot-at 780 "$WORK/fusion_shop.png" >"$WORK/run.log" 2>&1 ||
    { echo "the tutorial run failed"; tail -20 "$WORK/run.log"; exit 1; }
log="$WORK/run.log"
# The new-part dialog is up on the map before its button is tapped.
sed -n '/on tick 400: press/q;p' "$log" | grep -q "Pushing screen: \[object SimpleGraphicDialog\] to layer: SCREEN_LAYER_DIALOG" ||
    fail "no new-part dialog on the map" "$log"
grep -q "Pushing screen: \[object BotLabScreen\] to layer: SCREEN_LAYER_MENU" "$log" || fail "the Bot Lab did not open" "$log"
grep -q "Tutorial step completed: tutorial_first_equip$" "$log" || fail "equipping the visor did not complete the step" "$log"
grep -q "Tutorial step active: tutorial_learn_fusion$" "$log" || fail "the fusion step did not follow" "$log"
event=$(grep "TallyraCurrencyEvent" "$log" | grep '"source":"BotLab"' | tail -1)
echo "$event" | grep -q '"amount":220,"source":"BotLab","subsource":"fistLeft","itemType":"equipment","itemSubtype":"","itemName":"sparkGloves"' ||
    fail "the Spark Gloves were not bought at the left fist" "$log"
grep -q "Tutorial step completed: tutorial_learn_fusion$" "$log" || fail "buying the gloves did not complete the step" "$log"
grep -q "Popping screen: \[object BotLabScreen\] from layer: SCREEN_LAYER_MENU" "$log" || fail "Done did not leave the Bot Lab" "$log"
"$COMPARE" "$WORK/first_equip.png" "$FIXTURES/golden/tutorial_first_equip_dialog.png" "$WORK" 2500
"$COMPARE" "$WORK/fusion_shop.png" "$FIXTURES/golden/tutorial_fusion_shop_glow.png" "$WORK" 2500

"$RIVETFALL" --headless --fixed-step --ticks 300 --log --content "$CONTENT" --data-dir "$WORK/storage" \
    >"$WORK/second.log" 2>&1 || { echo "the second start failed"; tail -20 "$WORK/second.log"; exit 1; }
if grep -q "Tutorial step active" "$WORK/second.log"; then
    fail "the second start ran a Bot Lab step again" "$WORK/second.log"
fi

# A game saved between the two steps: at the next start the fusion dialog waits for the first
# screen and its button opens the shop at the gloves. Left without them, the fifth mission's
# hint opens the shop at the left fist.
mkdir -p "$WORK/between"
save "$WORK/between" '{"saveFormatVersion": 2, "timestamp": 1700000000000, "playerData": {"botBucks": 330,
    "qbits": 10, "lives": 5, "keys": 7, "robots": [{"id": 0, "dataKey": "basebot", "name": "Sparky", "level": 4,
    "totalXP": 10}], "activeBot": 0, "attachPointStatus": {"head": 2}, '"$(echo "$done_steps" |
    sed 's/"tutorial_map_unlock": 1/"tutorial_map_unlock": 1, "tutorial_first_equip": 1/')"', "missions": ['"$(beaten world_01_0_1 1),
    $(beaten world_01_0_2 1), $(beaten world_01_0_3 1), $(beaten world_01_0_4 1), $(beaten world_01_0_5 0)"'],
    "currentWorldKey": "world_01"}}'
"$RIVETFALL" --fixed-step --draw-every 10 --ticks 1150 --log --content "$CONTENT" --data-dir "$WORK/between" \
    --input "$FIXTURES/input/fusionStepAfterRestart.txt" --screenshot-at 1140 "$WORK/hint_shop.png" \
    >"$WORK/between.log" 2>&1 || { echo "the start between the steps failed"; tail -20 "$WORK/between.log"; exit 1; }
! grep -q "TallyraErrorEvent" "$WORK/between.log" || fail "the start between the steps raised an error" "$WORK/between.log"
sed -n '/Pushing screen: \[object HomeScreen\]/,$p' "$WORK/between.log" |
    grep -q "Pushing screen: \[object SimpleGraphicDialog\] to layer: SCREEN_LAYER_DIALOG" ||
    fail "the fusion dialog did not wait for the first screen" "$WORK/between.log"
sed -n '/on tick 300: press/,/on tick 450: press/p' "$WORK/between.log" |
    grep -q "Pushing screen: \[object BotLabScreen\] to layer: SCREEN_LAYER_MENU" ||
    fail "the fusion dialog's button did not open the Bot Lab" "$WORK/between.log"
sed -n '/on tick 900: press/,/on tick 1000: press/p' "$WORK/between.log" |
    grep -q "Pushing screen: \[object DialogBase\] to layer: SCREEN_LAYER_DIALOG" ||
    fail "the fifth mission gave no hint about the left fist" "$WORK/between.log"
! grep -q "Swapping screen: \[object GameScreen\]" "$WORK/between.log" || fail "the fifth mission started" "$WORK/between.log"
"$COMPARE" "$WORK/hint_shop.png" "$FIXTURES/golden/tutorial_fusion_hint_shop.png" "$WORK" 2500

save "$WORK/fight" '{"saveFormatVersion": 2, "timestamp": 1700000000000, "playerData": {"botBucks": 300, "qbits": 10,
    "lives": 5, "keys": 2, "robots": [{"id": 0, "dataKey": "basebot", "name": "Sparky", "level": 5, "totalXP": 3}],
    "activeBot": 0, "attachPointStatus": {"armRight": 2, "armLeft": 2}, '"$done_steps"', "missions": ['"$(beaten world_01_0_1 1),
    $(beaten world_01_0_2 0)"'], "currentWorldKey": "world_01"}}'
"$RIVETFALL" --fixed-step --draw-every 10 --ticks 3600 --seed 2 --bot --log --content "$CONTENT" \
    --data-dir "$WORK/fight" --input "$FIXTURES/input/newEquipmentToShop.txt" --screenshot-at 3580 "$WORK/arms.png" \
    >"$WORK/fight.log" 2>&1 || { echo "the fight run failed"; tail -20 "$WORK/fight.log"; exit 1; }
grep -q "MISSION_RESULT won" "$WORK/fight.log" || fail "the bot did not win the second mission" "$WORK/fight.log"
sed -n '/MISSION_RESULT won/,$p' "$WORK/fight.log" |
    grep -q "Swapping screen: \[object ProxyScreen\] with \[object EquipmentUnlockDialog\] on layer: SCREEN_LAYER_DIALOG" ||
    fail "no new-equipment dialog after the fight" "$WORK/fight.log"
sed -n '/on tick 3400: press/,$p' "$WORK/fight.log" | grep -q "Pushing screen: \[object BotLabScreen\] to layer: SCREEN_LAYER_MENU" ||
    fail "To Bot Lab did not open the Bot Lab" "$WORK/fight.log"
"$COMPARE" "$WORK/arms.png" "$FIXTURES/golden/new_equipment_shop_glow.png" "$WORK" 2500
echo "the Bot Lab's tutorial steps ran by taps and were saved, and a new piece's dialog led to the shop"
