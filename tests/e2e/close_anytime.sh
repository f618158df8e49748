#!/usr/bin/env bash
# Closing the window ends the game at once, whatever it is doing: within half a
# second, with status 0, and with no question after it.
source "$(dirname "$0")/lib.sh"

start_display
with_picture

play_until() {
    case "$1" in
        "the first rest") sleep 0.3 ;;
        "the sweep") wait_for 3 bash -c '[[ $(pointer_heading) != 0 ]]' || true ;;
        "the pause before the first question") sleep 1.7 ;;
        "the pause after a wrong answer") answer 45; sleep 0.5 ;;
        "the pause before the reveal") answer 45; answer 45; answer 45; sleep 0.5 ;;
        "the end of a won game") sleep 1.4; answer "$(pointer_heading)"; sleep 0.5 ;;
        "the end of a lost game") answer 45; answer 45; answer 45; sleep 2 ;;
        "the end of a cancelled game") answer Escape; sleep 0.5 ;;
    esac
}

export -f pointer_heading intensities
for phase in "the first rest" "the sweep" "the pause before the first question" \
    "the pause after a wrong answer" "the pause before the reveal" \
    "the end of a won game" "the end of a lost game" "the end of a cancelled game"; do
    start_game
    find_main_window
    export main_x main_y work
    play_until "$phase"
    echo -n "$phase: "
    close_and_expect_exit_0 500
done
