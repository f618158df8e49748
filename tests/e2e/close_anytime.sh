#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Closing the window ends the game at once, whatever it is doing, the question open
# too: within half a second, with status 0, and with no question after it.
source "$(dirname "$0")/lib.sh"

start_display
with_picture

# Plays until the phase named has begun, as the screen shows it.
play_until() {
    local turn
    case "$1" in
        "the first rest") ;;
        # Until the pointer leaves 0; a secret angle of 0 never does, and the pause
        # after it is closed in instead, before the question at 2.5 s.
        "the sweep") local until=$(($(date +%s%N) + 1600000000))
                     while [[ $(pointer_heading) == 0 ]] && (($(date +%s%N) < until)); do :; done ;;
        "the pause before the first question") pointer_at_rest >/dev/null ;;
        "the first question") wait_for 10 dialog >/dev/null || fail "no question came" ;;
        "the third question, after refusals") answer 45; answer 45; answer_refused abc ;;
        "the pause after a wrong answer") answer 45; expect_message 1 "❌ Try again! Lives left: 2" ;;
        "the pause before the reveal") answer 45; answer 45; answer 45
                                       expect_message 1 "Better luck next time!" ;;
        "the end of a won game") turn=$(pointer_at_rest); answer "$turn"
                                 expect_message 2 "✅ Correct! The angle was $turn°" ;;
        "the end of a lost game") turn=$(pointer_at_rest); answer 45; answer 45; answer 45
                                  expect_message 4 "The correct angle was $turn°" ;;
        "the end of a cancelled game") answer Escape; expect_message 2 "Game cancelled." ;;
    esac
}

for phase in "the first rest" "the sweep" "the pause before the first question" \
    "the first question" "the third question, after refusals" \
    "the pause after a wrong answer" "the pause before the reveal" \
    "the end of a won game" "the end of a lost game" "the end of a cancelled game"; do
    start_game
    await_main_window
    play_until "$phase"
    echo -n "$phase: "
    close_and_expect_exit_0 500
done
