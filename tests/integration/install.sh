#!/bin/sh
# Installs the build into a fresh prefix, as a packager or a player building from source does,
# and checks what a Linux desktop looks for there: the desktop entry, the icon in every size and
# the AppStream metadata, each valid. Then starts the installed game from another working folder
# with a fresh storage folder: it finds the content installed beside it, not the build tree's,
# and reaches the first menu screen.
# Takes CMAKE BUILD WORK VERSION ID ICON_SIZES (sizes separated by ";").
set -eu
CMAKE="$1"
BUILD="$2"
WORK="$3"
VERSION="$4"
ID="$5"
SIZES=$(echo "$6" | tr ';' ' ')
PREFIX="$WORK/prefix"
rm -rf "$WORK"
mkdir -p "$WORK/elsewhere"

fail() {
    echo "$1"
    exit 1
}

"$CMAKE" --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" || fail "cmake --install failed"
for program in rivetfall rivetfall-tool; do
    [ -x "$PREFIX/bin/$program" ] || fail "no $program in bin"
    # Nothing of the build machine's own folders is compiled into the programs.
    ! grep -Fqa "$BUILD/content" "$PREFIX/bin/$program" || fail "$program names the build tree's content folder"
    shown=$("$PREFIX/bin/$program" --version) || fail "$program --version failed"
    [ "$shown" = "$program $VERSION" ] || fail "$program --version printed: $shown"
done
# The whole content folder the build writes, as it is.
diff -rq "$BUILD/content" "$PREFIX/share/rivetfall/content" >"$WORK/content.diff" ||
    fail "the installed content is not the built content: $(head -3 "$WORK/content.diff")"

desktop="$PREFIX/share/applications/$ID.desktop"
[ -f "$desktop" ] || fail "no desktop entry $ID.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx "Icon=$ID" "$desktop" || fail "the desktop entry names another icon"
grep -qx "Exec=rivetfall" "$desktop" || fail "the desktop entry starts another program"

metainfo="$PREFIX/share/metainfo/$ID.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream metadata $ID.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$WORK/metainfo.log" 2>&1 || {
    cat "$WORK/metainfo.log"
    fail "the AppStream metadata is not valid"
}
grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "the AppStream metadata gives another release"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$metainfo" ||
    fail "the AppStream metadata launches another desktop entry"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
pngSide() {
    od -An -tu1 -j"$2" -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'
}
for size in $SIZES; do
    icon="$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ID.png"
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    [ "$(pngSide "$icon" 16)x$(pngSide "$icon" 20)" = "${size}x${size}" ] || fail "the ${size}x${size} icon has another size"
done

# A copy of the game with no content beside it says where it looked.
mkdir -p "$WORK/lone/bin"
cp "$PREFIX/bin/rivetfall" "$WORK/lone/bin/"
if "$WORK/lone/bin/rivetfall" --headless --ticks 1 --data-dir "$WORK/lone-storage" >"$WORK/lone.log" 2>&1; then
    fail "the game started without content"
fi
said=$(cat "$WORK/lone.log")
case "$said" in
"rivetfall: No content folder found; looked in ["*"] and [$WORK/lone/share/rivetfall/content]. Name one with --content DIR") ;;
*) fail "the game without content said: $said" ;;
esac

cd "$WORK/elsewhere"
"$PREFIX/bin/rivetfall" --no-tutorial --headless --fixed-step --ticks 200 --log --data-dir "$WORK/storage" >"$WORK/run.log" 2>&1 ||
    fail "the installed game failed: $(tail -3 "$WORK/run.log")"
grep -Fq "Content from $PREFIX/share/rivetfall/content" "$WORK/run.log" || fail "the installed game read other content"
grep -q "Screen pushed: botSelectionScreen" "$WORK/run.log" || fail "the installed game showed no first screen"
echo "the installed game started from its own content"
