#!/usr/bin/env bash
# A crash in the middle of a count, on a virtual X server: opens a picture,
# places 150 markers, kills the program with SIGKILL a second later, starts
# it again (which shows nothing new), opens the picture, and answers the
# question with Enter, which restores the count; exporting it gives the
# 150 markers placed and leaves no journal behind.
#
# Usage: recovery_e2e.sh PROGRAM
set -euo pipefail
# E2E_TRACE=1 traces every step with the seconds elapsed.
[ -n "${E2E_TRACE:-}" ] && PS4='+ $SECONDS ' && set -x
export LC_ALL=C

program=${1:?usage: recovery_e2e.sh PROGRAM}
source "$(dirname "$0")/../support/desktop_session.sh"
require_tools Xvfb xdotool import convert

# A 400 x 300 picture of one colour, (200, 180, 160), except its top-left
# pixel, (1, 2, 3), by which the picture is found on the screen.
picture="$work/cells.bmp"
convert -size 400x300 'xc:rgb(200,180,160)' -fill 'rgb(1,2,3)' -draw 'point 0,0' -type TrueColor "BMP3:$picture"
journals="$XDG_STATE_HOME/tallyra"

start_display
start_program "$program"
main=$(window_named '^\[Empty\] - ') || fail "the main window did not show"
focus "$main"
xdotool key ctrl+o
answer_file_dialog 'Open image' "$picture"
main=$(window_named "^$picture - ") || fail "the picture did not open"

find_picture() {
    import -window "$main" -crop 40x160+0+0 -depth 8 txt:"$work/shot.txt" &&
        grep -m 1 '#010203' "$work/shot.txt" | cut -d: -f1
}
retry 10 find_picture || fail "the picture is not shown"
IFS=, read -r ox oy <<<"$(find_picture)"
panel_y=$((oy - ox - 41))
xdotool mousemove --window "$main" --sync $((352 + 11)) $((panel_y + 19)) click 1 # the marker tool

# 15 columns, 10 rows, 25 and 28 pixels apart: no marker of 20 pixels
# covers the place of the next.
placed=()
for row in $(seq 0 9); do
    for column in $(seq 0 14); do
        x=$((15 + 25 * column))
        y=$((15 + 28 * row))
        xdotool mousemove --window "$main" --sync $((ox + x)) $((oy + y)) click 1
        placed+=("R $x $y")
    done
done

# The last marker placed a second ago has reached the journal.
sleep 1
kill -KILL "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
[ "$(ls "$journals" | wc -l)" -eq 1 ] || fail "the killed program left $(ls "$journals" | wc -l) journals"

start_program "$program"
main=$(window_named '^\[Empty\] - ') || fail "the main window did not show after the kill"
sleep 1
xdotool search --onlyvisible --name '^Tallyra$' >/dev/null && fail "a start without arguments asked something"
focus "$main"
xdotool key ctrl+o
answer_file_dialog 'Open image' "$picture"
question=$(window_named '^Tallyra$') || fail "opening the picture asked nothing about its unfinished count"
focus "$question"
xdotool key Return
retry 5 bash -c "! xdotool search --onlyvisible --name '^Tallyra\$'" || fail "Enter did not answer the question"
main=$(window_named "^$picture - ") || fail "the picture is not shown after the question"
focus "$main"

text="$work/count.txt"
xdotool key ctrl+e
answer_file_dialog 'Export markers to a text file' "$text"
retry 10 test -s "$text" || fail "the restored markers were not exported"
mapfile -t exported < <(tr -d '\r' <"$text" | grep -v '^;')
[ "${#exported[@]}" -eq 150 ] || fail "the restored count holds ${#exported[@]} markers, 150 were placed"
[ "${exported[*]}" = "${placed[*]}" ] || fail "the restored markers are not those placed"
retry 5 bash -c "[ -z \"\$(ls '$journals')\" ]" || fail "the exported count left its journal: $(ls "$journals")"
echo "passed: 150 markers placed, the program killed, started again, the count restored with Enter, exported whole, and no journal left"
