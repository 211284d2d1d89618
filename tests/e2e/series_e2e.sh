#!/usr/bin/env bash
# Counts a folder of three pictures as a lab would, on a virtual X server:
# starts the program with the folder, places markers on the first picture
# (a JPEG), goes on with Ctrl+Page Down and answers the question with Enter
# twice, which exports the count beside the picture; the second picture (a
# PNG) arrives with the count beside it, taken as exported, so the next
# Ctrl+Page Down asks nothing; the third (a 16-bit TIFF of a 12-bit camera)
# shows its cells bright.
#
# Usage: series_e2e.sh PROGRAM PYTHON
set -euo pipefail
# E2E_TRACE=1 traces every step with the seconds elapsed.
[ -n "${E2E_TRACE:-}" ] && PS4='+ $SECONDS ' && set -x
export LC_ALL=C

program=${1:?usage: series_e2e.sh PROGRAM PYTHON}
python=${2:?usage: series_e2e.sh PROGRAM PYTHON}
source "$(dirname "$0")/../support/desktop_session.sh"
require_tools Xvfb xdotool import "$python"
"$python" -c 'import numpy, tifffile, PIL' 2>/dev/null || { echo "skipped: $python lacks numpy, tifffile or Pillow"; exit 0; }

# Each 400 x 300. The JPEG and the PNG are one colour, (200, 180, 160), with
# a magenta square at the top left by which the picture is found on the
# screen. The TIFF holds 12-bit samples: a dim background and three bright
# round cells across its middle.
folder="$work/experiment"
mkdir "$folder"
"$python" - "$folder" <<'EOF'
import sys
import numpy as np
import tifffile
from PIL import Image

folder = sys.argv[1]
photo = np.zeros((300, 400, 3), np.uint8)
photo[:] = (200, 180, 160)
photo[:16, :16] = (255, 0, 255)
Image.fromarray(photo).save(f"{folder}/a.jpg", quality=100, subsampling=0)
Image.fromarray(photo).save(f"{folder}/b.png")
y, x = np.mgrid[:300, :400]
cells = np.full((300, 400), 300, np.uint16)
for cx in (100, 200, 300):
    cells[(x - cx) ** 2 + (y - 150) ** 2 <= 12 ** 2] = 3000
tifffile.imwrite(f"{folder}/c.tif", cells, photometric="minisblack")
EOF
printf '; %s\r\nR 100 60\r\nG 150 60\r\n' "$folder/b.png" >"$folder/b.txt"

start_display
start_program "$program" "$folder"

main=$(window_named "^$folder/a.jpg - ") || fail "the first picture of the folder did not open"
focus "$main"

# The colour of the window's pixel at (x, y), as RRGGBB.
colour_at() {
    import -window "$main" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o -m 1 '#[0-9A-F]\{6\}' | tr -d '#'
}
# Whether the window's pixel at (x, y) has the colour RRGGBB.
colour_is() { [ "$(colour_at "$1" "$2")" = "$3" ]; }

# The picture's top-left corner on the window: the first near-magenta pixel
# of the window's top-left corner, where the view starts below the menu bar
# and the tool panel, 41 pixels high.
find_picture() {
    import -window "$main" -crop 40x160+0+0 -depth 8 txt:"$work/shot.txt" &&
        grep -m 1 -E '#[EF][0-9A-F]0[0-9A-F][EF][0-9A-F]' "$work/shot.txt" | cut -d: -f1
}
retry 10 find_picture || fail "the JPEG is not shown"
IFS=, read -r ox oy <<<"$(find_picture)"
panel_y=$((oy - ox - 41))

click() { xdotool mousemove --window "$main" --sync "$1" "$2" click 1; }
click $((352 + 11)) $((panel_y + 19)) # the marker tool
placed=("R 100 100" "R 200 100" "R 300 200")
for marker in "${placed[@]}"; do
    read -r _ x y <<<"$marker"
    click $((ox + x)) $((oy + y))
done

xdotool key ctrl+Next
question=$(window_named '^Tallyra$') || fail "leaving the counted JPEG asked nothing"
focus "$question"
xdotool key Return
dialog=$(window_named '^Export markers to a text file$') || fail "Export did not open the export dialog"
focus "$dialog"
# The dialog proposes a.txt beside the picture: Enter takes it.
for _ in 1 2 3; do
    xdotool key Return
    retry 3 bash -c "! xdotool search --onlyvisible --name '^Export markers to a text file\$'" && break
done
retry 10 test -s "$folder/a.txt" || fail "no count beside the first picture: $(ls "$folder")"
[ "$(head -n 1 "$folder/a.txt" | tr -d '\r')" = "; $folder/a.jpg" ] ||
    fail "the count names another picture: $(head -n 1 "$folder/a.txt")"
mapfile -t exported < <(tr -d '\r' <"$folder/a.txt" | grep -v '^;')
[ "${exported[*]}" = "${placed[*]}" ] || fail "the count holds ${exported[*]}, placed were ${placed[*]}"

main=$(window_named "^$folder/b.png - ") || fail "the PNG did not follow the JPEG"
focus "$main"
retry 10 colour_is $((ox + 100)) $((oy + 60)) FF0000 ||
    fail "no red marker from b.txt on the PNG: $(colour_at $((ox + 100)) $((oy + 60)))"
retry 10 colour_is $((ox + 150)) $((oy + 60)) 008000 ||
    fail "no green marker from b.txt on the PNG: $(colour_at $((ox + 150)) $((oy + 60)))"

# The count that came with the PNG is exported already: no question.
xdotool key ctrl+Next
main=$(window_named "^$folder/c.tif - ") || {
    xdotool search --onlyvisible --name '^Tallyra$' >/dev/null && fail "the imported count was taken as unexported"
    fail "the TIFF did not follow the PNG"
}
focus "$main"
# Stretched as tallyra-batch convert --stretch does, the cells are white and
# the background black; as stored (a sixteenth of 16 bits) all would be dark.
bright() { local c; c=$(colour_at "$1" "$2") && [ $((16#${c:0:2})) -ge 200 ]; }
for cx in 100 200 300; do
    retry 10 bright $((ox + cx)) $((oy + 150)) ||
        fail "the cell at $cx, 150 of the TIFF is dark: $(colour_at $((ox + cx)) $((oy + 150)))"
done
echo "passed: three markers exported beside a.jpg by Ctrl+Page Down, Enter, Enter; b.png came with its two markers as exported; c.tif shows its cells"
