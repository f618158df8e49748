#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# 45 is never the secret angle. Three of them lose the game: three questions 1.5 s
# apart, each wrong answer told with the lives left, then "Better luck next time!",
# 1.5 s later the secret angle, and no fourth question. Entries the dialog refuses
# cost nothing.
source "$(dirname "$0")/lib.sh"

start_display
with_picture
start_game
await_main_window
turn=$(pointer_at_rest)

answer_refused -1
answer_refused 181
answer_refused forty
answer 45
expect_message 2 "❌ Try again! Lives left: 2"
wait_until 5 dialog || fail "no second question"
expect_wait "$sent_at" "$came_at" 1500 "the second question"
answer 45
expect_message 2 "❌ Try again! Lives left: 1"
wait_until 5 dialog || fail "no third question"
expect_wait "$sent_at" "$came_at" 1500 "the third question"
answer 45
expect_message 1 "Better luck next time!"
lost=$(message_print)
wait_until 5 message_changed_from "$lost" || fail "the secret angle was not told"
expect_wait "$sent_at" "$came_at" 1500 "the secret angle"
expect_message 1 "The correct angle was $turn°"
# A fourth question would come 1.5 s after the reveal.
sleep 2
dialog >/dev/null && fail "a fourth question came"
kill -0 "$game" || fail "the game ended without its window being closed"

close_and_expect_exit_0
