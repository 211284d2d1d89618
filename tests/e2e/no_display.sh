#!/bin/sh
# Started with no display, the program says so in one line and exits 1.
program="$1"
expected="tallyra: no display: start it from a desktop session, or under Xvfb"
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
status=$?
if [ "$status" -ne 1 ] || [ "$output" != "$expected" ]; then
    echo "exit status $status, output:"
    echo "$output"
    exit 1
fi
echo "passed"
