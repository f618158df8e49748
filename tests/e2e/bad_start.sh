#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Without its picture, without a display, or without Qt's plugin for the display, the
# game says why in one line and ends with status 1: no window, no abort. Where this
# user cannot make a mount namespace, the plugin's case is skipped, and so, with status
# 77, is the test.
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

# The plugin's folder, seen empty by the game alone, in a mount namespace of its own.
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
