#!/bin/sh
# Takes PROGRAM NAME VERSION: --help ends with status 0 and the usage on standard output,
# --version with status 0 and "NAME VERSION", an unknown flag with status 2 and the error line
# that names it and points to --help.
set -u
program="$1"
name="$2"
version="$3"
fail() {
    echo "$name: $1"
    exit 1
}
help=$("$program" --help) || fail "--help ended with status $?"
printf '%s\n' "$help" | grep -q "^Usage: $name " || fail "--help printed no usage: $help"
shown=$("$program" --version) || fail "--version ended with status $?"
[ "$shown" = "$name $version" ] || fail "--version printed: $shown"
refused=$("$program" --bogus 2>&1 >/dev/null)
status=$?
[ "$status" = 2 ] || fail "an unknown flag ended with status $status"
[ "$refused" = "$name: The following argument was not expected: --bogus
Run with --help for more information." ] || fail "an unknown flag was refused with: $refused"
echo "$name ends alike"
