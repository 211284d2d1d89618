#!/usr/bin/env bash
# Drives the built program as a user would, on a virtual X server: opens a
# picture through the file dialog, counts objects in four classes with the
# marker tool, drags one marker, deletes one, undoes and redoes, exports the
# markers and saves the picture, then checks both files.
#
# Usage: desktop_e2e.sh PROGRAM
set -euo pipefail
# E2E_TRACE=1 traces every step with the seconds elapsed.
[ -n "${E2E_TRACE:-}" ] && PS4='+ $SECONDS ' && set -x
export LC_ALL=C

program=${1:?usage: desktop_e2e.sh PROGRAM}
source "$(dirname "$0")/../support/desktop_session.sh"
require_tools Xvfb xdotool import

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }

# A 400 x 300 picture of one colour, (200, 180, 160), except its top-left
# pixel, (1, 2, 3), by which the picture is found on the screen.
width=400
height=300
picture="$work/cells.bmp"
printf -v row '\xa0\xb4\xc8%.0s' $(seq $width)
{
    printf 'BM'; le32 $((54 + width * height * 3)); le32 0; le32 54
    le32 40; le32 $width; le32 $height; le16 1; le16 24; le32 0; le32 $((width * height * 3))
    le32 2835; le32 2835; le32 0; le32 0
    for ((y = 1; y < height; y++)); do printf '%s' "$row"; done
    printf '\x03\x02\x01%s' "${row:3}"
} >"$picture"

start_display
start_program "$program"

main=$(window_named '^\[Empty\] - ') || fail "the main window did not show"

focus "$main"
xdotool key ctrl+o
answer_file_dialog 'Open image' "$picture"
window_named "^$picture - " >/dev/null || fail "the picture did not open"

# The picture's top-left pixel on the window gives the view's place; the
# tool panel, 41 pixels high, lies right above the view's frame. Only the
# window's top-left corner is searched: the picture starts below the menu
# bar and the panel, just inside the view's frame.
find_picture() {
    import -window "$main" -crop 40x160+0+0 -depth 8 txt:"$work/shot.txt" &&
        grep -m 1 '#010203' "$work/shot.txt" | cut -d: -f1
}
retry 10 find_picture || fail "the picture is not shown"
IFS=, read -r ox oy <<<"$(find_picture)"
panel_y=$((oy - ox - 41))

click() { xdotool mousemove --window "$main" --sync "$1" "$2" click "${3:-1}"; }
at_picture() { click $((ox + $1)) $((oy + $2)) "${3:-1}"; }
# A counter's letter ends 3 pixels left of its number, which starts at 72, 136, 200, 264.
choose_class() { click $((72 + 64 * $1 - 6)) $((panel_y + 18)); }

click $((352 + 11)) $((panel_y + 19)) # the marker tool

expected=()
place() {
    at_picture "$2" "$3"
    expected+=("$1 $2 $3")
}
for i in 0 1 2 3 4 5 6 7; do place R $((30 + 45 * i)) 40; done
choose_class 1
for i in 0 1 2 3 4 5 6; do place G $((30 + 45 * i)) 120; done
choose_class 2
for i in 0 1 2 3 4; do place B $((30 + 45 * i)) 200; done

# Drag the first marker by its centre to (100, 260).
xdotool mousemove --window "$main" --sync $((ox + 30)) $((oy + 40)) mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --window "$main" --sync $((ox + 30 + 70 * step / 4)) $((oy + 40 + 220 * step / 4))
done
xdotool mouseup 1
expected[0]="R 100 260"

# Delete the third green marker with a right click.
at_picture $((30 + 45 * 2)) 120 3
unset 'expected[10]'
expected=("${expected[@]}")

# Key 4 chooses K; three placed, two undone, one redone.
xdotool key 4
for x in 300 340 380; do at_picture $x 260; done
xdotool key ctrl+z ctrl+z ctrl+y
expected+=("K 300 260" "K 340 260")

text="$work/count.txt"
xdotool key ctrl+e
answer_file_dialog 'Export markers to a text file' "$text"
retry 10 test -s "$text" || fail "the markers were not exported"

saved="$work/saved.bmp"
xdotool key ctrl+s
answer_file_dialog 'Save image' "$saved"
retry 10 test -s "$saved" || fail "the picture was not saved"

{
    printf '; %s\r\n' "$picture"
    printf '; Total markers: 21\r\n; R markers: 8\r\n; G markers: 6\r\n; B markers: 5\r\n; K markers: 2\r\n'
    printf '; Color   X   Y\r\n'
    printf '%s\r\n' "${expected[@]}"
} >"$work/expected.txt"
cmp -s "$work/expected.txt" "$text" ||
    fail "the exported markers differ: $(diff <(tr -d '\r' <"$work/expected.txt") <(tr -d '\r' <"$text"))"

size=$(stat -c %s "$saved")
[ "$size" -eq $((54 + width * height * 3)) ] || fail "the saved picture has $size bytes"
[ "$(head -c 2 "$saved")" = BM ] || fail "the saved picture is no bitmap"
# Blue, green, red bytes of the saved pixel at (x, y); rows are stored bottom up.
pixel() {
    od -An -tu1 -j $((54 + (height - 1 - $2) * width * 3 + $1 * 3)) -N3 "$saved" | tr -s ' ' | sed 's/^ //'
}
[ "$(pixel 100 260)" = "0 0 255" ] || fail "no red marker where it was dragged to: $(pixel 100 260)"
[ "$(pixel 30 40)" = "160 180 200" ] || fail "the dragged marker stayed: $(pixel 30 40)"
[ "$(pixel 120 120)" = "160 180 200" ] || fail "the deleted marker stayed: $(pixel 120 120)"
[ "$(pixel 165 120)" = "0 128 0" ] || fail "no green marker: $(pixel 165 120)"
[ "$(pixel 30 200)" = "255 0 0" ] || fail "no blue marker: $(pixel 30 200)"
[ "$(pixel 340 260)" = "0 0 0" ] || fail "no black marker: $(pixel 340 260)"
[ "$(pixel 380 260)" = "160 180 200" ] || fail "the undone marker stayed: $(pixel 380 260)"

# A picture larger than the view: Ctrl+0 fits it, three clicks place
# markers on what is shown, Ctrl+1 returns to 100 %, and the export holds
# the picture positions clicked (to within the picture pixels one screen
# pixel covers at the fitting scale).
large="$work/large.bmp"
convert -size 3000x2000 'xc:rgb(200,180,160)' -type TrueColor "BMP3:$large"
xdotool key ctrl+o
answer_file_dialog 'Open image' "$large"
window_named "^$large - " >/dev/null || fail "the large picture did not open"
# The view is 710 x 391 inside its frame; the fitting scale is set by the
# picture's height, and the narrower picture sits centred across.
fitted_left=$(((710 - (3000 * 391 + 1999) / 2000) / 2))
# Fitted once the view shows a margin left of the picture, where at 100 % it
# showed the picture's colour.
margin_shown() {
    local shot
    shot=$(import -window "$main" -crop "1x1+$((ox + fitted_left - 3))+$((oy + 100))" -depth 8 txt:-) &&
        ! grep -q '#C8B4A0' <<<"$shot"
}
margin_shown && fail "the large picture shows no colour left of where it will fit"
xdotool key ctrl+0
retry 10 margin_shown || fail "Ctrl+0 did not fit the large picture"
targets=("500 400" "1500 1000" "2600 1700")
for target in "${targets[@]}"; do
    read -r px py <<<"$target"
    at_picture $((fitted_left + px * 391 / 2000)) $((py * 391 / 2000))
done
xdotool key ctrl+1
large_text="$work/large.txt"
xdotool key ctrl+e
answer_file_dialog 'Export markers to a text file' "$large_text"
retry 10 test -s "$large_text" || fail "the markers on the large picture were not exported"
mapfile -t lines < <(tr -d '\r' <"$large_text" | grep -v '^;')
[ "${#lines[@]}" -eq 3 ] || fail "the large picture has ${#lines[@]} markers: ${lines[*]}"
for i in 0 1 2; do
    read -r _ x y <<<"${lines[$i]}"
    read -r px py <<<"${targets[$i]}"
    [ $((x - px)) -le 8 ] && [ $((px - x)) -le 8 ] && [ $((y - py)) -le 8 ] && [ $((py - y)) -le 8 ] ||
        fail "marker $i at $x $y, clicked at $px $py"
done
echo "passed: 23 markers placed in four classes, one dragged, one deleted, two undone, one redone, exported and saved; three placed on a fitted large picture"
