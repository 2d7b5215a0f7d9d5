#!/bin/sh
# Takes RIVETFALL_TOOL LOOPBACK_STORE WORK. A storage folder holding one refreshed file and its
# catalog is refreshed against a store that refuses the connection and against one whose
# "versions.json" is not JSON: neither answer is an answer, so the file and the catalog stay as
# they were.
set -eu
TOOL="$1"
STORE="$2"
WORK="$3"
rm -rf "$WORK"
mkdir -p "$WORK/store/prod" "$WORK/storage/data"
printf '{oops' >"$WORK/store/prod/versions.json"
printf 'refreshed' >"$WORK/storage/data/a.json"
printf '[{"path":"data/a.json","baseUrl":"https://store.example/prod/","cachedPath":"file://%s/storage/data/a.json","size":9,"version":"1.0.392r3"}]' \
    "$WORK" >"$WORK/storage/cachecat.dat"
cp "$WORK/storage/cachecat.dat" "$WORK/catalog.before"

check() {
    test "$(cat "$WORK/storage/data/a.json")" = refreshed || { echo "$1: the refreshed file is gone"; exit 1; }
    cmp -s "$WORK/storage/cachecat.dat" "$WORK/catalog.before" || { echo "$1: the catalog changed"; exit 1; }
}
# Port 1 of the loopback address: nothing listens there, so the connection is refused.
"$TOOL" cache refresh --base http://127.0.0.1:1/prod/ --storage "$WORK/storage" >"$WORK/refused.log" 2>&1
check "connection refused"
"$STORE" "$WORK/store" -- "$TOOL" cache refresh --base @BASE@prod/ --storage "$WORK/storage" >"$WORK/bad.log" 2>&1
grep -q "GET /prod/versions.json 200" "$WORK/bad.log" || { echo "the store was not asked"; exit 1; }
check "a reply that is not JSON"
echo "the cache is kept without an answer"
