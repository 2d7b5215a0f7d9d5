#!/bin/sh
# The Bot Lab's shop in a window, through input scripts only: from the home screen the world
# map's Bot Lab button opens the Bot Lab; on the Shop tab a tap on the gear visor and Buy charge
# 160 bot bucks and the robot wears the visor at once (its head turns gold in the frame). A
# second start on the same storage folder shows the robot still wearing it.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
FIXTURES="$4"
FRAMES="$5"
rm -rf "$WORK"
mkdir -p "$WORK/storage"
# A plain save file (form flag 0): a robot, 500 bot bucks, the head unlocked and the mission that
# opens the gear visor beaten.
text='{"saveFormatVersion": 2, "timestamp": 1700000000000, "playerData": {"botBucks": 500, "qbits": 5, "lives": 5,
    "keys": 3, "robots": [{"id": 0, "dataKey": "basebot", "name": "Sparky", "level": 2, "totalXP": 4}], "activeBot": 0,
    "attachPointStatus": {"head": 2},
    "missions": [{"key": "world_01_0_4", "numTimesBeat": 1, "numTimePlayed": 1, "keysAttained": 1, "unlocked": true}]}}'
length=$(printf %s "$text" | wc -c)
printf "\\000\\$(printf %03o $((length / 256)))\\$(printf %03o $((length % 256)))" >"$WORK/storage/save.dat"
printf %s "$text" >>"$WORK/storage/save.dat"

fail() {
    echo "$1"
    grep -E "Input line|Pushing screen|Popping screen|Swapping screen|ERROR|TallyraCurrencyEvent" "$2" | tail -20
    exit 1
}

"$RIVETFALL" --no-tutorial --fixed-step --draw-every 10 --ticks 600 --content "$CONTENT" --data-dir "$WORK/storage" \
    --input "$FIXTURES/input/botLabShopPurchase.txt" --screenshot-at 430 "$WORK/shop.png" \
    --screenshot-at 470 "$WORK/dialog.png" --screenshot-at 560 "$WORK/bought.png" --log >"$WORK/run.log" 2>&1 ||
    { echo "the first run failed"; tail -20 "$WORK/run.log"; exit 1; }
grep -q "Pushing screen: \[object BotLabScreen\] to layer: SCREEN_LAYER_MENU" "$WORK/run.log" ||
    fail "the Bot Lab did not open" "$WORK/run.log"
grep -q "Swapping screen: \[object ProxyScreen\] with \[object BotLabStoreInfoScreen\] on layer: SCREEN_LAYER_DIALOG" \
    "$WORK/run.log" || fail "the visor's tile opened no purchase dialog" "$WORK/run.log"
event=$(grep "TallyraCurrencyEvent" "$WORK/run.log" | grep '"source":"BotLab"' | tail -1)
[ -n "$event" ] || fail "nothing was bought" "$WORK/run.log"
echo "$event" | grep -q '"currencyName":"botbucks","amount":160,"source":"BotLab","subsource":"head","itemType":"equipment","itemSubtype":"","itemName":"gearVisor"' ||
    fail "the visor was not bought for 160 bot bucks at the head" "$WORK/run.log"
echo "$event" | grep -q '"botbucks":340' || fail "the balance did not fall to 340" "$WORK/run.log"
grep -q "Popping screen: null from layer: SCREEN_LAYER_DIALOG" "$WORK/run.log" ||
    fail "the purchase dialog stayed open" "$WORK/run.log"

"$RIVETFALL" --no-tutorial --fixed-step --draw-every 10 --ticks 480 --content "$CONTENT" --data-dir "$WORK/storage" \
    --input "$FIXTURES/input/botLabAfterRestart.txt" --screenshot-at 470 "$WORK/restarted.png" \
    --log >"$WORK/restart.log" 2>&1 || { echo "the second run failed"; tail -20 "$WORK/restart.log"; exit 1; }
grep -q "Pushing screen: \[object BotLabScreen\] to layer: SCREEN_LAYER_MENU" "$WORK/restart.log" ||
    fail "the Bot Lab did not open after the restart" "$WORK/restart.log"
"$FRAMES" "$WORK/shop.png=no" "$WORK/bought.png=yes" "$WORK/restarted.png=yes"
echo "the shop sold the visor, the robot wore it at once and still wears it after a restart"
