#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# The window on desktops that ask more of it: two monitors, a request for full
# screen, a resize forced on it, a window minimised when a question comes.
source "$(dirname "$0")/lib.sh"

# Waits for the window to settle where it was first placed, at 700 x 550, centred
# at $1 $2, with the pointer at rest where it belongs.
expect_centred_at() {
    find_main_window
    local x y
    read -r x y < <(frame_centre)
    [[ "$WIDTH x $HEIGHT" == "700 x 550" ]] || fail "$case: the window is $WIDTH x $HEIGHT"
    ((x >= $1 - 1 && x <= $1 + 1 && y >= $2 - 1 && y <= $2 + 1)) \
        || fail "$case: the window's centre is at $x, $y, not $1, $2"
    [[ $(pointer_heading) =~ ^[0-9]+$ ]] || fail "$case: the pointer is not where it belongs"
}

case="two monitors, the right one primary"
SCREEN_SIZE=2560x1024 start_display
xrandr --setmonitor left 1280/338x1024/270+0+0 none >/dev/null
xrandr --setmonitor '*right' 1280/338x1024/270+1280+0 none >/dev/null
with_picture
start_game
expect_centred_at 1920 512
echo "$case: centred on the primary monitor"
close_and_expect_exit_0
kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null || true; pids=()

start_display
case="full screen asked of the window manager"
start_game
find_main_window
sleep 1.3 # the pointer has come to rest
wmctrl -i -r "$main" -b add,fullscreen
sleep 0.5
xprop -id "$main" _NET_WM_STATE | grep -q FULLSCREEN && fail "$case: the window went full screen"
expect_centred_at 640 512
echo "$case: refused, still centred"
answer Escape
close_and_expect_exit_0

case="minimised before the first question"
start_game
find_main_window
xdotool windowminimize "$main"
wait_for 5 dialog >/dev/null || fail "$case: no question came"
sleep 0.3
viewable "$(dialog)" || fail "$case: the dialog is not on screen"
viewable "$main" || fail "$case: the dialog came without its window"
echo "$case: the dialog came with its window"
answer Escape
close_and_expect_exit_0
kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null || true; pids=()

case="a resize forced without a window manager"
start_display bare
start_game
find_main_window
sleep 1.3 # the pointer has come to rest, so that it can be read afterwards
before="$main_x $main_y"
xdotool windowsize "$main" 1000 800
sleep 0.5
expect_centred_at 640 512
[[ "$main_x $main_y" == "$before" ]] || fail "$case: the window moved from $before to $main_x $main_y"
echo "$case: undone, in place"
