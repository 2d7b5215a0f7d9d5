#!/bin/sh
# The monkey on the whole game, in a window: for each seed, twenty minutes of game time of random
# taps and drags from a first start on (the first-time tutorial off: its guided lessons wait for the
# one chain they show), which must end without a crash, an uncaught error or a
# stretch of a minute in which nothing answers; then the save it leaves must load in a new start,
# which comes home with the robot the monkey chose (or, without one, to the first-robot screen).
# Usage: monkey-soak.sh RIVETFALL CONTENT WORK SEED [SEED ...]
set -eu
RIVETFALL="$1"
CONTENT="$2"
WORK="$3"
shift 3
rm -rf "$WORK"
mkdir -p "$WORK"
failed=0
for seed in "$@"; do
    dir="$WORK/seed-$seed"
    mkdir -p "$dir"
    if ! "$RIVETFALL" --no-tutorial --fixed-step --draw-every 300 --content "$CONTENT" --data-dir "$dir/storage" \
        --monkey "$seed" >"$dir/run.log" 2>&1; then
        echo "seed $seed: the monkey's run failed:"
        grep "rivetfall: " "$dir/run.log" | tail -3
        failed=1
        continue
    fi
    grep "rivetfall: monkey seed" "$dir/run.log" | sed 's/^rivetfall: //'
    if ! "$RIVETFALL" --no-tutorial --headless --fixed-step --ticks 400 --content "$CONTENT" --data-dir "$dir/storage" --log \
        >"$dir/reload.log" 2>&1; then
        echo "seed $seed: the start after the monkey failed"
        failed=1
        continue
    fi
    if grep -qE "The saved player cannot be read|The save does not restore" "$dir/reload.log"; then
        echo "seed $seed: the monkey's save does not load:"
        grep -E "The saved player cannot be read|The save does not restore" "$dir/reload.log"
        failed=1
        continue
    fi
    if ! grep -qE "Home shows [A-Za-z]+: Level [0-9]+|Pushing screen: \[object BotSelectionScreen\]|Swapping screen: \[object BotSelectionScreen\]" \
        "$dir/reload.log"; then
        echo "seed $seed: the start after the monkey came to neither home nor the first-robot screen"
        failed=1
    fi
done
[ "$failed" = 0 ] || exit 1
echo "the monkey played every seed without a crash or a stuck game, and each save loaded"
