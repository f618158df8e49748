#!/usr/bin/env bash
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

# The secret angle is read off the screen, as a player would.
sleep 1.4
secret=""
for d in $(seq 0 10 180); do
    # Two points on the heading, well inside the pointer and clear of the scale.
    dark=($(intensities $(awk -v d="$d" 'BEGIN { a = d * 3.14159265 / 180;
        printf "%d,%d %d,%d", 350 + 60 * cos(a), 425 - 60 * sin(a), 350 + 95 * cos(a), 425 - 95 * sin(a) }')))
    awk -v a="${dark[0]}" -v b="${dark[1]}" 'BEGIN { exit !(a < 0.1 && b < 0.1) }' && secret=$d
done

case "$moment" in
    question) wait_for 10 dialog >/dev/null || fail "no question"; sleep 0.3 ;;
    wrong) answer 45; sleep 0.3 ;;
    lost) answer 45; answer 45; answer 45; sleep 0.3 ;;
    revealed) answer 45; answer 45; answer 45; sleep 1.8 ;;
    won) answer "$secret"; sleep 0.3 ;;
    cancelled) answer Escape; sleep 0.3 ;;
esac
import -window "$main" "$out"
echo "$out (the secret angle was ${secret:-unknown})"
