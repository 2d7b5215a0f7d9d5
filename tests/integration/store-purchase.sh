#!/bin/sh
# Opens the store from the currency HUD in a window through an input script and buys a pack of
# bot bucks with qbits: the store comes up on the HUD's tab, the purchase charges and grants, and
# the store closes. The HUD sits on a screen of its own, pushed by the screen demo.
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
SCRIPT="$4"
HUD_SCREEN="$5"
rm -rf "$WORK"
mkdir -p "$WORK/storage"
# A plain save file (form flag 0): 30 qbits and 250 bot bucks, no robot yet.
text='{"saveFormatVersion": 2, "timestamp": 1700000000000, "playerData": {"botBucks": 250, "qbits": 30, "lives": 5}}'
length=$(printf %s "$text" | wc -c)
printf "\\000\\$(printf %03o $((length / 256)))\\$(printf %03o $((length % 256)))" >"$WORK/storage/save.dat"
printf %s "$text" >>"$WORK/storage/save.dat"

"$RIVETFALL" --no-tutorial --fixed-step --draw-every 10 --ticks 260 --content "$CONTENT" --data-dir "$WORK/storage" \
    --screen-demo "$HUD_SCREEN" --input "$SCRIPT" --screenshot-at 222 "$WORK/store.png" --log >"$WORK/run.log" 2>&1 ||
    { echo "the run failed"; tail -20 "$WORK/run.log"; exit 1; }

fail() {
    echo "$1"
    grep -E "Input line|StoreScreen|TallyraCurrencyEvent" "$WORK/run.log" | tail -20
    exit 1
}
grep -q "Swapping screen: \[object ProxyScreen\] with \[object StoreScreen\]" "$WORK/run.log" ||
    fail "the HUD's button opened no store"
event=$(grep "TallyraCurrencyEvent" "$WORK/run.log" | grep '"source":"storeScreen"' | tail -1)
[ -n "$event" ] || fail "nothing was bought"
echo "$event" | grep -q '"currencyOut":\[{"currencyName":"qbits","amount":10,' || fail "the pack did not cost 10 qbits"
echo "$event" | grep -q '"botbucks":750,"qbits":20' || fail "the balances did not change to 750 bot bucks and 20 qbits"
grep -q "Popping screen: \[object StoreScreen\]" "$WORK/run.log" || fail "the store stayed open"
[ -s "$WORK/store.png" ] || fail "no frame of the store"
echo "the store opened from the HUD and a pack of bot bucks was bought for qbits"
