#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# The game on one real desktop, played as a player would and read off the screen: a
# lost game and a cancel; the question in one place each time, clear of the title
# bar, the scale and the message line; full screen, maximised and a tile, with the
# scene centred at its own size, or fitted when the window is smaller, and the title
# bar on screen; a close while the question is open. Each case leaves a screenshot in
# $ZIRKOVA_SCREENSHOTS/DESKTOP (default /tmp/zirkova-desktops/DESKTOP).
#
# Usage: desktops.sh DESKTOP ZIRKOVA_BINARY
#   DESKTOP is an X11 window manager: openbox xfwm4 kwin-x11 mutter-x11 metacity icewm
#   fluxbox i3 awesome; or a Wayland compositor nested on the private X display, with
#   the game native or through XWayland: weston weston-xwayland sway sway-xwayland
#   kwin-wayland kwin-wayland-xwayland mutter mutter-xwayland.
# Ends with 77, saying why, when the desktop is not installed.
desktop=$1
shift
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktop_sessions.sh"
# Desktops before the display they are on: some hang when it goes first.
stop_all() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    sleep 0.5
    for i in "${pids[@]}"; do kill -9 "$i" 2>/dev/null || true; done
    cleanup
}
trap stop_all EXIT
# A test stopped from outside (ctest's time limit) stops what it started too.
trap 'exit 143' TERM INT
# Window managers and Qt talk to a session bus; without one libdbus starts its own.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"

shots=${ZIRKOVA_SCREENSHOTS:-/tmp/zirkova-desktops}/$desktop
mkdir -p "$shots"
rm -f "$shots"/*.png
problems=()
case="start"

# A check that fails marks the test failed but lets the other cases run, so that one
# run tells everything that is wrong on a desktop.
problem() { echo "FAIL: $desktop, $case: $*" >&2; problems+=("$case: $*"); }
note() { echo "$desktop, $case: $*"; }

# The scene is found on the screen by the marks at the corners of its picture, so
# that it is found the same way whether or not the game has an X window of its own.
marked_picture() {
    convert -size 700x550 xc:white -fill '#ff00ff' \
        -draw 'rectangle 0,0 7,7' -draw 'rectangle 692,0 699,7' \
        -draw 'rectangle 0,542 7,549' -draw 'rectangle 692,542 699,549' "$work/angle.png"
}

# Screenshots kept for comparing are PPM, quicker to write and read than PNG.
shoot() { import -window root "$work/${1:-now}.ppm"; }
# Takes a screenshot and keeps it as $1 among those saved for looking at.
keep() { shoot && convert "$work/now.ppm" "$shots/$1.png"; }

# The scene's box on the screen, as "x y width height", in the last screenshot: the
# marks' within the work area (panels have coloured graphs), when its proportions are
# the scene's.
marked_box() {
    local area_x area_y area_w area_h
    read -r area_x area_y area_w area_h < <(work_area)
    convert "$work/now.ppm" -crop "${area_w}x$area_h+$area_x+$area_y" +repage \
        -fuzz 20% -fill black +opaque '#ff00ff' -format '%@' info: 2>/dev/null |
        awk -F'[x+]' -v ax="$area_x" -v ay="$area_y" '$1 > 20 && $2 > 20 && ($1 / $2) / (700 / 550) > 0.98 &&
            ($1 / $2) / (700 / 550) < 1.02 { print ax + $3, ay + $4, $1, $2 }'
}

# Waits until the scene is on screen and, given $1, the same in $1 more screenshots;
# sets scene_x, scene_y, scene_w, scene_h and k, screen pixels per scene pixel.
find_scene() {
    local box="" previous="" still=0
    for _ in $(seq 60); do
        shoot
        box=$(marked_box)
        if [[ -n $box && ( $box == "$previous" || ${1:-0} == 0 ) ]]; then ((++still >= ${1:-0})) && break
        else still=0; fi
        previous=$box
    done
    [[ -n $box && $still -ge ${1:-0} ]] || return 1
    read -r scene_x scene_y scene_w scene_h <<<"$box"
    k=$(awk -v w="$scene_w" 'BEGIN { printf "%.4f", w / 700 }')
}

# A point of the scene, given in its own pixels, on the screen.
on_screen() { awk -v x="$1" -v y="$2" -v k="$k" -v sx="$scene_x" -v sy="$scene_y" \
    'BEGIN { printf "%d %d", sx + x * k, sy + y * k }'; }

# The box, "x y width height" on the screen, of what differs between the screenshot
# $1 and the screen now, within the region where the question is looked for (panels
# have clocks and lists of windows, and wallpapers come late), leaving out the
# message line and the pointer's sweep; empty when nothing differs.
changed_box() {
    local line_x line_y pivot_x pivot_y area_x area_y area_w area_h
    read -r line_x line_y < <(on_screen 0 480)
    read -r pivot_x pivot_y < <(on_screen 350 425)
    read -r area_x area_y area_w area_h <<<"$region"
    shoot
    convert "$work/$1.ppm" "$work/now.ppm" -compose difference -composite -colorspace gray -threshold 3% \
        -fill black -draw "rectangle $line_x,$line_y $((scene_x + scene_w)),$((scene_y + scene_h))" \
        -draw "circle $pivot_x,$pivot_y $pivot_x,$((pivot_y + scene_w * 130 / 700))" \
        -crop "${area_w}x$area_h+$area_x+$area_y" +repage -format '%@' info: 2>/dev/null |
        awk -F'[x+]' -v ax="$area_x" -v ay="$area_y" '$1 > 0 && $2 > 0 { print ax + $3, ay + $4, $1, $2 }'
}

# Waits for the question: something new on the screen that then stays as it is. Sets
# asked to its box in scene pixels, "x y width height".
wait_for_question() {
    local box="" previous="" still=0
    for _ in $(seq 40); do
        box=$(changed_box before)
        if [[ -n $box && $box == "$previous" ]]; then ((++still >= 1)) && break
        else still=0; fi
        previous=$box
    done
    [[ -n $box && $still -ge 1 ]] || return 1
    asked=$(awk -v k="$k" -v sx="$scene_x" -v sy="$scene_y" '{
        printf "%d %d %d %d", ($1 - sx) / k, ($2 - sy) / k, $3 / k, $4 / k }' <<<"$box")
}

# Checks where the question is, against the scene: within it, below its top edge and
# so clear of the title bar above it, clear of the scale's 262 px around the pivot
# at (350, 425), clear of the message line's 70 rows at the bottom, and where the
# first question of the run was.
check_question() {
    local x y w h
    read -r x y w h <<<"$asked"
    local where="the question at scene pixels $x,$y ${w}x$h"
    ! separate_question || problem "the question is a window of its own, placed by the window manager"
    # No smaller than a field: less is the caret blinking in a question already there.
    ((w >= 40 && h >= 20)) || problem "$where is too small: the question was already on screen when the scene was first seen"
    ((x >= -1 && y >= -1 && x + w <= 701)) || problem "$where is not within the scene (it covers the title bar or lies outside)"
    ((y + h <= 481)) || problem "$where covers the message line"
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" 'BEGIN {
        nx = 350 < x ? x : 350 > x + w ? x + w : 350; ny = 425 < y ? y : 425 > y + h ? y + h : 425
        exit ((nx - 350) ^ 2 + (ny - 425) ^ 2 > 262 ^ 2) ? 0 : 1 }' || problem "$where covers the scale"
    if [[ -z ${first_asked:-} ]]; then first_asked=$asked
    else
        awk -v a="$asked" -v b="$first_asked" 'BEGIN { split(a, p, " "); split(b, q, " ")
            for (i = 1; i <= 4; i++) if ((p[i] - q[i]) ^ 2 > 4) exit 1 }' \
            || problem "$where, not where the first was ($first_asked)"
    fi
}

# The scene is where the window's area $1 $2 $3 $4 wants it: centred at its own size
# when it fits, scaled down to fit, proportions kept, when it does not. Where the
# compositor cannot tell the window's area, the output's is given: the scene must be
# on it, and in full screen centred; maximised, centred across; in the left half,
# fitted and centred across it.
check_scene_in() {
    if [[ $controls == keys && $case != fullscreen ]]; then
        ((scene_x >= $1 && scene_y >= $2 && scene_x + scene_w <= $1 + $3 && scene_y + scene_h <= $2 + $4)) ||
            problem "the scene at $scene_x $scene_y ${scene_w}x$scene_h is not all on the output"
        case $case in
            maximised) local want=$(($1 + ($3 - 700) / 2))
                ((scene_x - want <= 2 && want - scene_x <= 2 && scene_w == 700)) ||
                    problem "the scene is at x $scene_x, ${scene_w} wide, not centred across the output at $want" ;;
            tiled) local want=$(($1 + ($3 / 2 - scene_w) / 2))
                ((scene_w < 700 && scene_x - want <= 3 && want - scene_x <= 3)) ||
                    problem "the scene is at x $scene_x, ${scene_w} wide, not fitted into the left half" ;;
        esac
        return 0
    fi
    local want
    want=$(awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" 'BEGIN {
        k = w / 700 < h / 550 ? w / 700 : h / 550; if (k > 1) k = 1
        printf "%d %d %d %d", x + (w - 700 * k) / 2, y + (h - 550 * k) / 2, 700 * k, 550 * k }')
    local a b
    read -r -a a <<<"$want"
    b=("$scene_x" "$scene_y" "$scene_w" "$scene_h")
    for i in 0 1 2 3; do
        ((b[i] - a[i] <= 2 && a[i] - b[i] <= 2)) || {
            problem "the scene is at ${b[*]} (x y width height), not ${a[*]} as the window's area $* wants"; return; }
    done
}

# Which heading the pointer shows, read at the scene found.
pointer_now() {
    local main_x=$scene_x main_y=$scene_y
    ((scene_w == 700)) && pointer_heading || echo "scaled"
}

# A fingerprint of the message line, from the scene found.
message_now() {
    shoot
    convert "$work/now.ppm" -crop "${scene_w}x$((scene_h - scene_h * 480 / 550))+$scene_x+$((scene_y + scene_h * 480 / 550))" \
        +repage -format '%#' info:
}

# Answers the question on screen by keys sent to whatever has the focus.
keys() { focus_desktop; xdotool key --delay 30 "$@"; }
answer_45() { keys 4 5 Return; }

# Starts a game and waits for its scene to come on screen.
start_playing() {
    first_asked=""
    start_game_on_desktop
    find_scene 1 || fail "$case: no scene came on screen: $(cat "$work/err")"
    window_found
}

# Keeps the screen as "before", which the question is told from. The pointer may
# still be sweeping: its disc is left out of the comparison.
settle() {
    find_scene || fail "$case: the scene is not on screen"
    cp "$work/now.ppm" "$work/before.ppm"
    without_question
    find_region
}

# Over the white test picture, the scene's rows 56 to 118, between the title and the
# scale, are white while no question is open: drawn so in "before", a question that
# was already open when the scene was first seen, as on a loaded machine, is told all
# the same.
without_question() {
    local left top right bottom
    read -r left top <<<"$(on_screen 0 56)"
    read -r right bottom <<<"$(on_screen 700 118)"
    convert "$work/before.ppm" -fill white -draw "rectangle $left,$top $right,$bottom" "$work/before.ppm"
}

# Where the question is looked for: the window's inner area, where the desktop tells
# where it is (its title bar changes as the window manager likes: KWin fades its
# buttons in), else the work area.
find_region() {
    region=$(work_area)
    [[ $controls != keys ]] || return 0
    local area
    area=$(window_area)
    [[ -z $area ]] || region=$area
}

# Closes the game's window as its close button does; the game must end with status 0
# within $1 ms.
expect_close_ends() {
    local limit=$1 start elapsed status=0
    start=$(date +%s%N)
    close_window
    while kill -0 "$game" 2>/dev/null; do
        elapsed=$((($(date +%s%N) - start) / 1000000))
        if ((elapsed > 3000)); then problem "still running 3 s after its window was closed"; kill "$game"; break; fi
        sleep 0.01
    done
    elapsed=$((($(date +%s%N) - start) / 1000000))
    wait "$game" || status=$?
    if ((status != 0)); then
        cp "$work/err" "$shots/${case//[^a-z0-9]/-}.err"
        problem "ended with status $status after the close; its standard error is in $shots/${case//[^a-z0-9]/-}.err"
    fi
    ((elapsed <= limit)) || problem "ended $elapsed ms after the close, more than $limit ms"
    note "ended $elapsed ms after the close, with status $status"
}

play_a_lost_game() {
    case="a lost game"
    start_playing
    settle
    keep start
    check_window "at start"
    check_scene_in $(window_area)
    local heading="" hint message
    hint=$(message_now)
    for i in 1 2 3; do
        wait_for_question || { problem "question $i did not come"; break; }
        keep "lost-game-question-$i"
        [[ -n $heading ]] || heading=$(pointer_now)
        check_question
        note "question $i at scene pixels $asked"
        message=$(message_now)
        answer_45
        sleep 0.4
        [[ $(message_now) != "$message" ]] || problem "the message line did not change after wrong answer $i"
        # The next question is told from the screen with this message.
        shoot before
    done
    message=$(message_now)
    sleep 1.7
    keep "lost-game-revealed"
    [[ $(message_now) != "$message" ]] || problem "the reveal did not follow the third wrong answer"
    [[ $(message_now) != "$hint" ]] || problem "the message line shows the hint at the end"
    cp "$work/now.ppm" "$work/revealed.ppm"
    sleep 1.5
    [[ -z $(changed_box revealed) ]] || problem "something came after the reveal, a fourth question?"
    note "the pointer showed $heading; lost after three wrong answers, then the reveal"
    expect_close_ends 1000
}

play_a_cancel() {
    case="a cancel"
    start_playing
    settle
    local hint
    hint=$(message_now)
    wait_for_question || { problem "no question came"; expect_close_ends 1000; return; }
    check_question
    keys Escape
    sleep 0.4
    keep cancelled
    [[ $(message_now) != "$hint" ]] || problem "the message line still shows the hint after Escape"
    cp "$work/now.ppm" "$work/cancelled.ppm"
    sleep 2
    [[ -z $(changed_box cancelled) ]] || problem "a question came after the cancel"
    kill -0 "$game" 2>/dev/null || problem "the game ended without its window being closed"
    note "cancelled at the first question"
    expect_close_ends 1000
}

# Full screen, maximised or a tile asked for as the window comes up; the scene must sit
# in the window's new area, and a close while the question is open ends the game.
play_in_state() {
    case=$1
    first_asked=""
    start_game_on_desktop
    local started
    started=$(date +%s%N)
    wait_for_window || fail "$case: no window came: $(cat "$work/err")"
    if ! ask_for_state "$1"; then
        note "not a state this desktop has: $why"
        find_scene 1 || fail "$case: no scene came on screen: $(cat "$work/err")"
        expect_close_ends 1000
        return
    fi
    find_scene 1 || fail "$case: the scene did not settle: $(cat "$work/err")"
    cp "$work/now.ppm" "$work/before.ppm"
    without_question
    find_region
    local settled=$((($(date +%s%N) - started) / 1000000))
    keep "$1"
    check_state "$1"
    check_window "$1"
    check_scene_in $(window_area)
    note "the window's area is $(window_area), the scene ${scene_w}x$scene_h at $scene_x,$scene_y, settled after $settled ms"
    if wait_for_question; then
        keep "$1-question"
        check_question
        note "the question at scene pixels $asked"
    else
        problem "no question came"
        keep "$1-question"
    fi
    case="$1, closed while asked"
    expect_close_ends 500
}

# The window took the state asked for: full screen fills the output, maximised is
# larger than the scene, a tile here is narrower than it. Natively on a compositor
# that tells nothing, the scene alone says it.
check_state() {
    [[ $controls != keys ]] || return 0
    local x y w h
    read -r x y w h < <(window_area)
    case $1 in
        fullscreen) [[ "$x $y $w $h" == "$offset_x $offset_y ${output_size/x/ }" ]] ;;
        maximised) ((w > 700 && h > 550)) ;;
        tiled) ((w < 700)) ;;
    esac || problem "the window's area is $x $y $w $h: it did not go $1"
}

report() {
    if ((${#problems[@]})); then
        echo "$desktop: ${#problems[@]} problem(s); screenshots in $shots" >&2
        printf '  %s\n' "${problems[@]}" >&2
        exit 1
    fi
    echo "$desktop: all cases passed; screenshots in $shots"
}

start_desktop
marked_picture
echo "$desktop: $(describe_desktop)"
play_a_lost_game
play_a_cancel
for state in fullscreen maximised tiled; do play_in_state "$state"; done
report
