#!/bin/sh
# Runs a test binary with an empty temporary folder of its own (TMPDIR) and fails when the run
# leaves anything in it.
dir=$(mktemp -d) || exit 2
TMPDIR="$dir" "$@"
status=$?
if [ -n "$(ls -A "$dir")" ]; then
    echo "The run left in the temporary folder:"
    find "$dir" -maxdepth 3 | head -20
    status=1
fi
rm -rf "$dir"
exit $status
