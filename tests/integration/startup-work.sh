# Sourced by the start-up scripts, which take RIVETFALL CONTENT FIXTURE WORK: makes a fresh WORK
# folder holding a copy of the built content with the fixture layouts that the start-up loads.
RIVETFALL="$1"
CONTENT="$2"
FIXTURE="$3"
WORK="$4"
rm -rf "$WORK"
mkdir -p "$WORK"
cp -R "$CONTENT" "$WORK/content"
cp -R "$FIXTURE"/. "$WORK/content/"
