#!/usr/bin/env bash
# Without its picture, or without a display, the game says why in one line and ends
# with status 1: no window, no abort.
source "$(dirname "$0")/lib.sh"

expect_one_line_and_1() { # what, pattern
    local status=0
    wait "$game" || status=$?
    ((status == 1)) || fail "$1: status $status, not 1"
    [[ $(wc -l <"$work/err") -eq 1 ]] || fail "$1: not one line: $(cat "$work/err")"
    grep -q -E "$2" "$work/err" || fail "$1: '$(cat "$work/err")' does not match '$2'"
    echo "$1: $(cat "$work/err")"
}

(
    unset DISPLAY WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    start_game
    expect_one_line_and_1 "no display" "cannot open the display"
)

start_display bare
start_game
expect_one_line_and_1 "no picture" "angle\\.png.*$work"
