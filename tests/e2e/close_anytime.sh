#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Closing the window ends the game at once, whatever it is doing, the question open
# too: within half a second, with status 0, and with no question after it.
source "$(dirname "$0")/lib.sh"

start_display
with_picture

play_until() {
    case "$1" in
        "the first rest") sleep 0.3 ;;
        # Until the pointer leaves 0; a secret angle of 0 never does, and the pause
        # after it is closed in instead, before the question at 2.5 s.
        "the sweep") local until=$(($(date +%s%N) + 1600000000))
                     while [[ $(pointer_heading) == 0 ]] && (($(date +%s%N) < until)); do :; done ;;
        "the pause before the first question") sleep 1.7 ;;
        "the first question") wait_for 10 dialog >/dev/null || fail "no question came" ;;
        "the third question, after refusals") answer 45; answer 45; answer_refused abc ;;
        "the pause after a wrong answer") answer 45; sleep 0.5 ;;
        "the pause before the reveal") answer 45; answer 45; answer 45; sleep 0.5 ;;
        "the end of a won game") sleep 1.4; answer "$(pointer_heading)"; sleep 0.5 ;;
        "the end of a lost game") answer 45; answer 45; answer 45; sleep 2 ;;
        "the end of a cancelled game") answer Escape; sleep 0.5 ;;
    esac
}

for phase in "the first rest" "the sweep" "the pause before the first question" \
    "the first question" "the third question, after refusals" \
    "the pause after a wrong answer" "the pause before the reveal" \
    "the end of a won game" "the end of a lost game" "the end of a cancelled game"; do
    start_game
    find_main_window
    play_until "$phase"
    echo -n "$phase: "
    close_and_expect_exit_0 500
done
