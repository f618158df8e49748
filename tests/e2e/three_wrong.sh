#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# 45 is never the secret angle. Three of them lose the game: three questions, then
# "Better luck next time!", then the reveal, and no fourth question. Entries the
# dialog refuses cost nothing.
source "$(dirname "$0")/lib.sh"

start_display
with_picture
start_game
find_main_window
hint=$(message_line)

answer_refused -1
answer_refused 181
answer_refused forty
answer 45
sleep 0.2
first=$(message_line)
[[ $first != "$hint" ]] || fail "the first wrong answer left the hint"
answer 45
sleep 0.2
second=$(message_line)
[[ $second != "$first" ]] || fail "the second wrong answer did not change the message"
answer 45
sleep 0.2
lost=$(message_line)
[[ $lost != "$second" ]] || fail "the third wrong answer did not change the message"
sleep 1.6
revealed=$(message_line)
[[ $revealed != "$lost" ]] || fail "the reveal did not follow 1.5 s later"
sleep 1.5
dialog >/dev/null && fail "a fourth question came"
kill -0 "$game" || fail "the game ended without its window being closed"

close_and_expect_exit_0
