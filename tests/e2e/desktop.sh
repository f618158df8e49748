#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# The window on desktops that ask more of it: two monitors, full screen, maximised, a
# resize forced on it, a window minimised when a question comes. Larger, the window
# shows the scene centred, one to one, and asks its question there.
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
    # Read at rest, before or after the sweep.
    wait_for 2 eval '[[ $(pointer_heading) =~ ^[0-9]+$ ]]' || fail "$case: the pointer is not where it belongs"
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

# Waits for the window to take the size $1 and show the pointer at rest in the middle
# of it, then for the question in the middle too.
expect_scene_centred_in() {
    local size
    for _ in $(seq 20); do
        find_main_window
        [[ "$WIDTH x $HEIGHT" == "$1" ]] && break
        sleep 0.1
    done
    [[ "$WIDTH x $HEIGHT" == "$1" ]] || fail "$case: the window is $WIDTH x $HEIGHT, not $1"
    wait_for 2 eval '[[ $(pointer_heading) =~ ^[0-9]+$ ]]' \
        || fail "$case: the pointer is not in the middle of the window"
    wait_for 10 dialog >/dev/null || fail "$case: no question in the middle of the window"
}

start_display
for request in fullscreen maximized_vert,maximized_horz; do
    case="$request asked of the window manager"
    start_game
    find_main_window
    sleep 1.3 # the pointer has come to rest
    wmctrl -i -r "$main" -b add,$request
    # openbox keeps its title bar above a maximised window: the work area's height less it.
    if [[ $request == fullscreen ]]; then expect_scene_centred_in "1280 x 1024"
    else find_main_window; expect_scene_centred_in "1280 x $HEIGHT"; fi
    xprop -id "$main" _NET_WM_STATE | grep -q -i "${request%%_*}" || fail "$case: refused"
    echo "$case: $WIDTH x $HEIGHT, the scene and the question in the middle"
    answer Escape
    close_and_expect_exit_0
done

case="minimised before the first question"
start_game
find_main_window
xdotool windowminimize "$main"
wait_for 5 viewable "$main" || fail "$case: the question came without its window"
wait_for 5 dialog >/dev/null || fail "$case: no question came"
echo "$case: the question came with its window"
answer Escape
close_and_expect_exit_0
kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null || true; pids=()

case="a screen smaller than the window, 640 x 480"
SCREEN_SIZE=640x480 start_display
start_game
find_main_window
read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | tr -dc '0-9 ' | awk '{print $1, $2, $3, $4}')
((main_x - left >= 0 && main_y - top >= 0 && main_x + WIDTH + right <= 640 && main_y + HEIGHT + bottom <= 480)) \
    || fail "$case: the window, $WIDTH x $HEIGHT at $main_x, $main_y inside a frame of $left $right $top $bottom, is not all on screen"
echo "$case: made $WIDTH x $HEIGHT, frame and title bar on screen"
close_and_expect_exit_0
kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null || true; pids=()

case="a resize forced without a window manager"
start_display bare
start_game
find_main_window
sleep 1.3 # the pointer has come to rest, so that it can be read afterwards
before="$main_x $main_y"
xdotool windowsize "$main" 1000 800
sleep 0.3
expect_scene_centred_in "1000 x 800"
[[ "$main_x $main_y" == "$before" ]] || fail "$case: the window moved from $before to $main_x $main_y"
echo "$case: followed, in place, the scene in the middle"
answer Escape
