#!/bin/sh
# Takes STATUS MESSAGE COMMAND ARGUMENT...: the command ends with that exit status and writes
# exactly the message, one line, to standard error; for status 2 (bad usage), followed by the
# line that points to --help.
set -u
want_status="$1"
want_message="$2"
shift 2
if [ "$want_status" = 2 ]; then
    want_message="$want_message
Run with --help for more information."
fi
message=$("$@" 2>&1 >/dev/null)
status=$?
if [ "$status" != "$want_status" ] || [ "$message" != "$want_message" ]; then
    printf 'wanted status %s and:\n%s\ngot status %s and:\n%s\n' "$want_status" "$want_message" "$status" "$message"
    exit 1
fi
echo "refused with status $status"
