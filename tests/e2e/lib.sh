# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Plays the real program on a private X display, as a player would: through the
# window manager, the keyboard and what the screen shows. Sourced by each test.
# Usage of a test: TEST.sh ZIRKOVA_BINARY

set -euo pipefail

zirkova=$(realpath "$1")
work=$(mktemp -d)
pids=()
# As a desktop session provides; without it Qt warns on standard error.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The screen goes into the build's folder for failures, $ZIRKOVA_FAILURES, if given.
fail() {
    echo "FAIL: $*" >&2
    local shot="${ZIRKOVA_FAILURES:-}/$(basename "$0" .sh)-$$.png"
    if [[ -n "${ZIRKOVA_FAILURES:-}" && -n "${DISPLAY:-}" ]] && mkdir -p "$ZIRKOVA_FAILURES" \
        && import -window root "$shot" 2>/dev/null; then
        echo "the screen is in $shot" >&2
    fi
    exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    local tries=$(($1 * 20))
    shift
    until "$@" 2>/dev/null; do
        ((--tries > 0)) || return 1
        sleep 0.05
    done
}

# A display of our own, with a window manager unless told "bare"; $SCREEN_SIZE, if
# set, instead of 1280x1024.
start_display() {
    # Xvfb picks a free display itself, so tests can run side by side. Without
    # -noreset it resets when its first client leaves, refusing whoever comes next.
    local number
    skip_without Xvfb xdpyinfo xdotool xwininfo import convert compare
    [[ "${1:-}" == bare ]] || skip_without openbox wmctrl
    number=$(mktemp -p "$work")
    Xvfb -displayfd 3 -noreset -screen 0 ${SCREEN_SIZE:-1280x1024}x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    pids+=($!)
    wait_for 10 test -s "$number" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n 1 "$number")"
    wait_for 10 xdpyinfo >/dev/null || fail "Xvfb does not answer"
    if [[ "${1:-}" != bare ]]; then
        openbox >"$work/openbox.log" 2>&1 &
        pids+=($!)
        wait_for 10 wmctrl -m >/dev/null || fail "openbox did not start: $(cat "$work/openbox.log")"
    fi
}

# A working directory holding a picture: the one given, or a plain white one.
with_picture() {
    if [[ -n "${1:-}" ]]; then cp "$1" "$work/angle.png"
    else convert -size 700x550 xc:white "$work/angle.png"; fi
}

# Starts the game in the working directory; its output goes to $work/out and err.
start_game() {
    (cd "$work" && exec "$zirkova" >"$work/out" 2>"$work/err") &
    game=$!
    pids+=($game)
}

# The game's visible windows, the main one first.
visible_windows() { xdotool search --onlyvisible --pid "$game" 2>/dev/null; }

# Where the main window's inner area is; read again until the window manager has
# settled it and, with a picture of our own at one to one, until the scene is drawn
# there with no question over it.
find_main_window() {
    wait_for 10 visible_windows >/dev/null || fail "no window appeared"
    main=$(visible_windows | head -n 1)
    local info previous=""
    for _ in $(seq 20); do
        # xwininfo, unlike xdotool, gives the inner area's place on the screen.
        info=$(xwininfo -id "$main" | grep -E 'Absolute|Width:|Height:')
        if [[ "$info" == "$previous" ]]; then
            read_main_window "$info"
            [[ -f "$work/angle.png" ]] && ((WIDTH >= 700 && HEIGHT >= 550)) || break
            band_shows_picture && break
        fi
        previous=$info
        sleep 0.1
    done
    read_main_window "$info"
}

read_main_window() {
    main_x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$1")
    main_y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$1")
    WIDTH=$(awk '/Width:/ {print $NF}' <<<"$1")
    HEIGHT=$(awk '/Height:/ {print $NF}' <<<"$1")
    # Where the scene's own pixels start: a larger window shows it centred, one to one.
    scene_x=$((main_x + (WIDTH > 700 ? (WIDTH - 700) / 2 : 0)))
    scene_y=$((main_y + (HEIGHT > 550 ? (HEIGHT - 550) / 2 : 0)))
}

# The centre of the main window's frame, as "x y": where the player sees the window.
frame_centre() {
    local left right top bottom
    read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | tr -dc '0-9 ' | awk '{print $1, $2, $3, $4}')
    echo "$((main_x - ${left:-0} + (${left:-0} + WIDTH + ${right:-0}) / 2)) $((main_y - ${top:-0} + (${top:-0} + HEIGHT + ${bottom:-0}) / 2))"
}

# Whether window $1 is on screen (mapped, and its parents too).
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }

# Starts the installed command $2 (a name or a path) in folder $1 and expects the
# scene, with the pointer at rest; then closes it.
play_installed_in() {
    (cd "$1" && PATH="$PATH:/usr/games" exec "$2" >"$work/out" 2>"$work/err") &
    game=$!
    pids+=($game)
    await_main_window
    pointer_at_rest >/dev/null || fail "$2, started in $1, does not show the scene: $(cat "$work/err")"
    close_and_expect_exit_0
}

# Whether the scene's rows 56 to 118, between the title and the scale, where the
# question's panel lies, show the picture ($picture_shown, by default the one the
# game was given) and nothing over it.
band_shows_picture() {
    [[ -f "$work/band.png" ]] || convert "${picture_shown:-$work/angle.png}" -background white -gravity center \
        -extent 700x550 +gravity -crop 700x63+0+56 +repage "$work/band.png"
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "700x63+$scene_x+$((scene_y + 56))" +repage "$work/band-now.png"
    local differing
    differing=$(compare -metric AE -fuzz 3% "$work/band-now.png" "$work/band.png" null: 2>&1 >/dev/null)
    [[ $(pixel_count "$differing") == 0 ]]
}

# The window the question is asked in, while it is: the main one.
dialog() {
    [[ -n "${main:-}" ]] && ! band_shows_picture && echo "$main"
}

# Waits for the question, focuses its window and answers $1: a key (Escape, Return),
# or text, typed in place of what the field holds and sent with Enter. Sets $asked.
send_to_dialog() {
    wait_for 10 dialog >/dev/null || fail "no question appeared"
    asked=$(dialog)
    xdotool windowactivate --sync "$asked" 2>/dev/null || xdotool windowfocus --sync "$asked"
    sleep 0.1
    case "$1" in
        Escape|Return) xdotool key "$1" ;;
        *) xdotool key ctrl+a BackSpace
           printf "%s" "$1" | xdotool type --delay 20 --file -
           xdotool key Return ;;
    esac
}

# Answers $1, which the question must take: its panel goes.
answer() {
    send_to_dialog "$1"
    wait_for 5 band_shows_picture || fail "the question stayed open after '$1'"
}

# Answers $1, which the question must refuse: it stays open.
answer_refused() {
    send_to_dialog "$1"
    sleep 0.3
    [[ $(dialog) == "$asked" ]] || fail "the question did not stay open after '$1'"
}

# Asks the window manager to close the main window, as the close button does, and
# checks that the program then ends with status 0 within $1 ms (default 1000).
close_and_expect_exit_0() {
    local limit=${1:-1000} start elapsed status=0
    start=$(date +%s%N)
    wmctrl -i -c "$main"
    while kill -0 "$game" 2>/dev/null; do
        elapsed=$((($(date +%s%N) - start) / 1000000))
        ((elapsed <= limit)) || fail "still running $limit ms after the window was closed"
        sleep 0.01
    done
    elapsed=$((($(date +%s%N) - start) / 1000000))
    wait "$game" || status=$?
    ((status == 0)) || fail "ended with status $status: $(cat "$work/err")"
    echo "ended $elapsed ms after the close"
}

# The intensity (0 to 1) of the scene's pixels given as "x,y x,y ...", one per line.
intensities() {
    local format="" p
    for p in "$@"; do format+="%[fx:p{$((scene_x - main_x + ${p%,*})),$((scene_y - main_y + ${p#*,}))}.intensity] "; done
    # The window alone, uncompressed: on a busy machine a third of the time the whole
    # screen as PNG takes. Once the window is gone, import would wait for a click.
    timeout 10 import -window "$main" "$work/shot.ppm"
    convert "$work/shot.ppm" -format "$format" info: | tr ' ' '\n' | grep .
}

# Which of the 19 headings the pointer shows, read off the screen: the one whose
# points 60 and 95 px out from the pivot are both dark; "none" or "several" otherwise.
pointer_heading() {
    local points=() d
    for d in $(seq 0 10 180); do
        points+=($(awk -v d="$d" 'BEGIN { a = d * 3.14159265 / 180;
            printf "%d,%d %d,%d", 350 + 60 * cos(a), 425 - 60 * sin(a), 350 + 95 * cos(a), 425 - 95 * sin(a) }'))
    done
    intensities "${points[@]}" | paste - - | awk '{ if ($1 < 0.15 && $2 < 0.15) { n++; h = (NR - 1) * 10 } }
        END { print n == 1 ? h : n == 0 ? "none" : "several" }'
}

# A fingerprint of what the message line shows.
message_line() {
    import -window root "$work/shot.png"
    convert "$work/shot.png" -crop "700x70+$scene_x+$((scene_y + 480))" +repage -format '%#' info:
}

source "$(dirname "${BASH_SOURCE[0]}")/read.sh"
