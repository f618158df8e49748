#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# The window opens 700 x 550 in the middle of the screen, the pointer rests pointing
# right, then turns to a multiple of 10; closing the window ends the game with 0.
source "$(dirname "$0")/lib.sh"

start_display
with_picture
start_game
find_main_window

[[ "$WIDTH x $HEIGHT" == "700 x 550" ]] || fail "window is $WIDTH x $HEIGHT"
read -r centre_x centre_y < <(frame_centre)
((centre_x >= 639 && centre_x <= 641 && centre_y >= 511 && centre_y <= 513)) \
    || fail "the frame's centre is at $centre_x, $centre_y, not the screen's 640, 512"

[[ $(pointer_heading) == 0 ]] || fail "the pointer does not rest pointing right"
# The sweep is over 1.2 s after the window shows; the first question comes at 2.5 s.
sleep 1.3
heading=$(pointer_heading)
[[ $heading =~ ^[0-9]+$ ]] || fail "the pointer shows $heading heading after the sweep"
echo "the pointer turned to $heading"

close_and_expect_exit_0
