#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Plays one game on a private display and saves the window at the moment given:
#   tools/screenshot.sh BINARY OUT.png [question|wrong|lost|won|cancelled]
# The README's picture is `tools/screenshot.sh build/zirkova docs/screenshot.png`.
out=$(realpath -m "$2")
moment=${3:-wrong}
source "$(dirname "$0")/../tests/e2e/lib.sh" "$1"

start_display
with_picture "$(dirname "$0")/../data/angle.png"
start_game
find_main_window

sleep 1.4
secret=$(pointer_heading)

case "$moment" in
    question) wait_for 10 dialog >/dev/null || fail "no question"; sleep 0.3 ;;
    wrong) answer 45; sleep 0.3 ;;
    lost) answer 45; answer 45; answer 45; sleep 0.3 ;;
    revealed) answer 45; answer 45; answer 45; sleep 1.8 ;;
    won) answer "$secret"; sleep 0.3 ;;
    cancelled) answer Escape; sleep 0.3 ;;
esac
import -window "$main" "$out"
echo "$out (the secret angle was $secret)"
