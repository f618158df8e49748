#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Escape at the first question ends the game: the message line changes, no further
# question comes, and the window stays until it is closed.
source "$(dirname "$0")/lib.sh"

start_display
with_picture
start_game
find_main_window
hint=$(message_line)

answer Escape
sleep 0.2
[[ $(message_line) != "$hint" ]] || fail "the message line still shows the hint"
sleep 2
dialog >/dev/null && fail "a question came after the cancel"
kill -0 "$game" || fail "the game ended without its window being closed"

close_and_expect_exit_0
