#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Without its picture, in a deleted folder, without a display, on a display it cannot
# paint on, without Qt's plugin for the display, or when the display goes away, the
# game says why in one line and ends with status 1: no window, no abort, no crash.
# Where this user cannot make a mount namespace, the plugin's case is skipped, and so,
# with status 77, is the test.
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

# Started in a folder that is gone by the time the picture is read.
mkdir "$work/gone"
(cd "$work/gone" && rmdir "$work/gone" && exec "$zirkova" >"$work/out" 2>"$work/err") &
game=$!
expect_one_line_and_1 "deleted folder" "in $work/gone, a folder that has been deleted"

# A display of our own, whose server this test ends; $1 is its depth.
own_display() {
    local number
    number=$(mktemp -p "$work")
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x$1 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    server=$!
    pids+=($server)
    wait_for 10 test -s "$number" || fail "Xvfb did not start at depth $1"
    export DISPLAY=":$(head -n 1 "$number")"
    wait_for 10 xdpyinfo >/dev/null || fail "Xvfb does not answer"
}

# Qt paints nothing on 256 colours, and would crash when the question opens.
own_display 8
with_picture
start_game
expect_one_line_and_1 "8-bit display" "cannot use the display \\(it shows 8 bits a pixel"

# The display's server ends: while the pointer rests, with the question open, and
# once the game is over.
for moment in resting asking over; do
    own_display 24
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for 10 wmctrl -m >/dev/null || fail "openbox did not start"
    start_game
    find_main_window
    if [[ $moment != resting ]]; then wait_for 10 dialog >/dev/null || fail "no guess dialog appeared"; fi
    if [[ $moment == over ]]; then
        answer Escape
        sleep 0.2
    fi
    kill "$server"
    expect_one_line_and_1 "display lost, $moment" "^zirkova: lost the display"
done

# The plugin's folder, seen empty by the game alone, in a mount namespace of its own,
# with a display there to be blamed wrongly.
start_display bare
plugins=$(dirname "$(find /usr/lib -path '*qt6/plugins/platforms/libqxcb.so' | head -n 1)")
mkdir "$work/no-plugins"
if unshare -m true 2>/dev/null; then
    with_picture
    (cd "$work" && exec unshare -m sh -c 'mount --bind "$1" "$2" && exec "$3"' - \
        "$work/no-plugins" "$plugins" "$zirkova" >"$work/out" 2>"$work/err") &
    game=$!
    expect_one_line_and_1 "no platform plugin" "platform plugin is missing.*\"xcb\""
    if grep -q display "$work/err"; then fail "no platform plugin: the display is blamed"; fi
else
    echo "SKIPPED: no platform plugin: this user cannot make a mount namespace"
    exit 77
fi
