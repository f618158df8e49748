#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Escape at the first question ends the game: "Game cancelled." replaces the hint, no
# further question comes, and the window stays until it is closed.
source "$(dirname "$0")/lib.sh"

start_display
with_picture
start_game
await_main_window

answer Escape
expect_message 2 "Game cancelled."
# Nothing follows a cancel; a question would come 1.5 s after it.
sleep 2
dialog >/dev/null && fail "a question came after the cancel"
message_says "Game cancelled." || fail "the message line changed after the cancel"
kill -0 "$game" || fail "the game ended without its window being closed"

close_and_expect_exit_0
