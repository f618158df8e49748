#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# The window opens 700 x 550 in the middle of the screen with the title and the hint,
# the pointer rests pointing right, then turns to a multiple of 10; closing the window
# ends the game with 0.
source "$(dirname "$0")/lib.sh"

start_display
with_picture
started=$(now_ms)
start_game
await_main_window
# The rest lasts a second from after the start; later than that, the pointer may
# already be on its way.
looked_at=$(now_ms)
heading=$(pointer_heading)
if ((looked_at - started < 1000)); then
    [[ $heading == 0 ]] || fail "the pointer does not rest pointing right but shows $heading"
else
    echo "the window came too late to see the pointer's rest"
fi

[[ "$WIDTH x $HEIGHT" == "700 x 550" ]] || fail "window is $WIDTH x $HEIGHT"
# The game sets no title: the desktop names the window after the program.
title=$(xdotool getwindowname "$main")
[[ $title == "$(basename "$zirkova")" ]] || fail "the window is titled '$title'"
read -r centre_x centre_y < <(frame_centre)
((centre_x >= 639 && centre_x <= 641 && centre_y >= 511 && centre_y <= 513)) \
    || fail "the frame's centre is at $centre_x, $centre_y, not the screen's 640, 512"
# Looked at again if need be: the sweep to 180 passes through the message line. The
# title's box ends at row 55.
wait_for 2 shows_text "ZIRKOVA" Courier 30 bold 220 "the title" 0 55 || fail "the title is not as it should be"
wait_for 2 shows_text "(Hint: answer is a multiple of 10°)" Verdana 12 italic -260 "the hint" 470 549 \
    || fail "the message line does not show the hint"

heading=$(pointer_at_rest)
echo "the pointer turned to $heading"
# The first question comes 1.5 s after the pointer has stopped, and a question holds
# the window's close back: the close goes now.
close_and_expect_exit_0
