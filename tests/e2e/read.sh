# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Reads the screen as a player does: which text the window shows, whether the pointer
# has come to rest, and how long the game kept the player waiting. Sourced by lib.sh.

# Draws the texts as the game is described to write them (built beside the tests).
draw_text=${ZIRKOVA_DRAW_TEXT:-$(dirname "$zirkova")/tests/draw_text}

# Exits with 77, which ctest reports as skipped, unless every command named is here: a
# test that cannot play says so rather than pass.
skip_without() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
    done
}

# Milliseconds on the wall clock, which no test expects to be set while it runs.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Whether rows $7..$8 of the window show exactly text $1 and nothing else, in family
# $2 at $3 points, $4 ("bold" or "italic"), black, centred on x = 0 and standing on
# scene height $5 ($6 is only the name used in messages). The window must stand over
# a white picture. Texts that differ in one character differ in about 100 pixels;
# the 10 allowed are for the screen's rounding.
shows_text() {
    local text=$1 family=$2 points=$3 style=$4 y=$5 top=$7 bottom=$8 differ drawn
    # Drawn once per text, cut to the rows looked at.
    drawn="$work/drawn-$(printf '%s|' "$@" | md5sum | cut -c1-16).png"
    if [[ ! -e $drawn ]]; then
        "$draw_text" "$text" "$family" "$points" "$style" "$y" "$work/drawn.png" 2>/dev/null \
            || fail "cannot draw '$text' for $6"
        convert "$work/drawn.png" -crop "700x$((bottom - top + 1))+0+$top" +repage "$drawn"
    fi
    # Once the window is gone, import would wait for a click.
    timeout 10 import -window "$main" -crop "700x$((bottom - top + 1))+0+$top" +repage "$work/seen.ppm" \
        || return 1
    differ=$(pixel_count "$(compare -metric AE -fuzz 10% "$work/seen.ppm" "$drawn" null: 2>&1)") || true
    [[ $differ =~ ^[0-9]+$ ]] && ((differ <= 10))
}

# The count of differing pixels in what `compare -metric AE` said: ImageMagick 6 says
# "12", ImageMagick 7 "12 (0.000311)" or "1.2e+03 (...)"; nothing for anything else.
pixel_count() { awk '$1 ~ /^[0-9.]+(e[+-]?[0-9]+)?$/ { printf "%d\n", $1 }' <<<"$1"; }

# Whether the message line says $1, in the message font (Arial 15 pt bold).
message_says() { shows_text "$1" Arial 15 bold -260 "the message line" 470 549; }

# Waits up to $1 seconds for the message line to say $2; fails, saying what was
# expected, if it never does.
expect_message() {
    wait_for "$1" message_says "$2" || fail "the message line does not say '$2'"
}

# Waits for the game's window and notes in $shown_at when it was first seen: after the
# game's first pause has begun, since the window is mapped while it runs.
await_main_window() {
    wait_for 10 visible_windows >/dev/null || fail "no window appeared"
    shown_at=$(now_ms)
    find_main_window
}

# Waits until the pointer has swept to the secret angle and stopped there, and prints
# that angle: a heading read twice alike and not the resting 0, or any heading read
# 1.4 s after $shown_at (the rest and the sweep take 1.2 s). Without $shown_at, from
# now.
pointer_at_rest() {
    local since=${shown_at:-$(now_ms)} heading previous="" looked until=$(($(now_ms) + 10000))
    while (($(now_ms) < until)); do
        looked=$(now_ms)
        heading=$(pointer_heading)
        if [[ $heading =~ ^[0-9]+$ ]] \
            && { ((looked - since >= 1400)) || [[ $heading == "$previous" && $heading != 0 ]]; }; then
            echo "$heading"
            return 0
        fi
        previous=$heading
    done
    fail "the pointer did not come to rest"
}

# Notes in $sent_at when an answer or a cancel is sent to the game: the moment its
# next pause starts, give or take the key's way to it.
xdotool() {
    local arg
    for arg in "$@"; do [[ $arg == Return || $arg == Escape ]] && sent_at=$(now_ms); done
    command xdotool "$@"
}

# Runs the command after $1 until it succeeds, without pausing in between so as to see
# the moment it first does, which goes to $came_at; fails after $1 seconds.
wait_until() {
    local until=$(($(now_ms) + $1 * 1000))
    shift
    until "$@" >/dev/null 2>&1; do
        (($(now_ms) < until)) || return 1
    done
    came_at=$(now_ms)
}

# A fingerprint of what the message line shows.
message_print() { timeout 10 import -window "$main" -crop 700x80+0+470 +repage -format '%#' info:; }

# Whether the message line shows anything but what fingerprint $1 was taken of.
message_changed_from() { [[ $(message_print) != "$1" ]]; }

# Fails unless what the player waited for $4, from $1 to $2 (ms), was $3 ms. Seen from
# outside it may seem longer, by up to $slack_ms (default 1500: a sanitizer build on a
# loaded machine was seen finding the question 724 ms late),
# but never shorter, since $1 is taken before the key that starts the wait is sent
# and $2 after the end is seen; 10 ms are left for the clock's steps. So a pause of
# 1.25 s in place of 1.5 s fails unless it is seen a quarter of a second late.
expect_wait() {
    local waited=$(($2 - $1))
    ((waited >= $3 - 10 && waited <= $3 + ${slack_ms:-1500})) \
        || fail "$4 came after $waited ms, not $3"
    echo "$4 came after $waited ms"
}
