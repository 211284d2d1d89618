# Sourced by the tests that start the real program on a virtual X server:
# a scratch folder that goes with the test, the programs started stopped on
# the way out, an Xvfb display and the program started on it.

# Skips the test (exit 0 with "skipped:") unless every named tool is there.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed"
            exit 0
        fi
    done
}

work=$(mktemp -d)
xvfb_pid=
program_pid=
finish() {
    local pid
    for pid in $program_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/program.log" ] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}

# Starts Xvfb on a free display and makes it the DISPLAY.
start_display() {
    local display
    mkfifo "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/displayfd" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    read -r -t 10 display <"$work/displayfd" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$display"
}

# The journals of the program's counts go here, not to the user's own.
export XDG_STATE_HOME="$work/state"

# Starts PROGRAM with its ARGUMENTS on the display with settings of its own,
# output in program.log. Started again, it finds its journals as they were.
start_program() {
    mkdir -p -m 700 "$work/runtime"
    XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
        QT_QPA_PLATFORM=xcb "$@" >"$work/program.log" 2>&1 &
    program_pid=$!
}

# Runs a command until it succeeds or `seconds` have passed.
retry() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# The window whose name matches, once it is shown. A window that goes while
# xdotool looks at it (a dialog closing) fails that search: it looks again.
window_named() {
    local deadline=$((SECONDS + ${2:-10})) found
    until found=$(timeout "${2:-10}" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1) &&
        [ -n "$found" ]; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
    echo "$found"
}

focus() { timeout 5 xdotool windowfocus --sync "$1" || xdotool windowfocus "$1"; }

# Types a path into the file dialog of that title and accepts it, then
# gives the focus back to the window $main. A path typed into Qt's dialog
# may raise its completion list, which takes the first Enter; the dialog is
# gone once the path has been taken.
answer_file_dialog() {
    local title=$1 path=$2 dialog
    dialog=$(window_named "^$title\$") || fail "the \"$title\" dialog did not show"
    focus "$dialog"
    xdotool type --delay 5 "$path"
    for _ in 1 2 3; do
        xdotool key Return
        if retry 3 bash -c "! xdotool search --onlyvisible --name '^$title\$'"; then
            focus "$main"
            return
        fi
    done
    fail "the \"$title\" dialog did not take $path"
}
