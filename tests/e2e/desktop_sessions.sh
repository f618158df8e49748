# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# The desktops of desktops.sh: how each starts on a private X display, how the game
# starts on it, and how a player asks its window to close, to go full screen, to
# maximise or to take a tile. Sourced after lib.sh, with $desktop set.

# Compositors nested in the X display get an output smaller than it, so that the
# X pointer can rest outside the output and draw nothing in it.
output_size=1280x1024
offset_x=0 offset_y=0
controls=x11
native=none

needs() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || { echo "SKIP: $desktop needs the package $package" >&2; exit 77; }
    done
}

case $desktop in
    openbox) needs openbox; wm=(openbox) ;;
    xfwm4) needs xfwm4; wm=(xfwm4 --compositor=off) ;;
    # Without the style, it draws no title bars.
    kwin-x11) needs kwin-x11 kwin-style-breeze; wm=(kwin_x11) ;;
    mutter-x11) needs mutter; wm=(mutter --x11) ;;
    metacity) needs metacity; wm=(metacity) ;;
    icewm) needs icewm; wm=(icewm) ;;
    fluxbox) needs fluxbox; wm=(fluxbox) ;;
    i3) needs i3-wm; wm=(i3 -c "$work/i3.config") ;;
    awesome) needs awesome; wm=(awesome) ;;
    weston | weston-xwayland) needs weston ;;
    sway | sway-xwayland) needs sway xwayland ;;
    kwin-wayland | kwin-wayland-xwayland) needs kwin-wayland kwin-style-breeze ;;
    mutter | mutter-xwayland) needs mutter ;;
    *) echo "no such desktop: $desktop" >&2; exit 2 ;;
esac
case $desktop in
    *-xwayland) needs xwayland; native=no ;;
    weston | sway | kwin-wayland | mutter) needs qt6-wayland; native=yes ;;
esac

# Window managers keep their settings in the home folder; a fresh one each run.
export HOME="$work/home"
mkdir -p "$HOME"

# The user that runs the nested compositors (sway refuses root; the others share
# its session bus) and the game with them: a client of another user is refused.
run_as=()
as_player() {
    if (($(id -u) == 0)); then
        id zirkova-desk >/dev/null 2>&1 || useradd --system --home-dir /nonexistent --shell /usr/sbin/nologin zirkova-desk
        run_as=(setpriv --reuid=zirkova-desk --regid=zirkova-desk --init-groups)
        chmod 755 "$work"
        chown zirkova-desk: "$HOME"
        # The build may lie in a folder only its owner can enter: the player runs a copy.
        cp "$zirkova" "$work/zirkova-game"
        chmod 755 "$work/zirkova-game"
        zirkova="$work/zirkova-game"
    fi
    export XDG_RUNTIME_DIR="$work/player-runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    ((${#run_as[@]} == 0)) || chown zirkova-desk: "$XDG_RUNTIME_DIR"
    # Where the compositor's first client tells its environment.
    touch "$work/session.env" "$work/first-client.pid"
    ((${#run_as[@]} == 0)) || chown zirkova-desk: "$work/session.env" "$work/first-client.pid"
    "${run_as[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" &
    pids+=($!)
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
}

# Runs an X client on the game's display: as the player, whose XWayland may let in
# no other user.
on_game_display() { "${run_as[@]}" env DISPLAY="$game_display" "$@"; }

# The nested compositor's output: its window on the X display. Sets output and moves
# the X pointer off it, and says where keys go.
find_output() {
    local w
    for _ in $(seq 200); do
        for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
            if [[ $(xwininfo -id "$w" | awk '/Width:/ {w = $NF} /Height:/ {h = $NF} END {print w "x" h}') == "$output_size" ]]; then
                output=$w
                offset_x=$(xwininfo -id "$w" | awk '/Absolute upper-left X/ {print $NF}')
                offset_y=$(xwininfo -id "$w" | awk '/Absolute upper-left Y/ {print $NF}')
                xdotool mousemove 1399 1099
                return 0
            fi
        done
        sleep 0.05
    done
    return 1
}

# Waits for a file that the compositor's first client writes with its environment.
read_session_env() {
    wait_for 20 test -s "$work/session.env" || fail "the compositor ran no client: $(tail -n 5 "$work/desktop.log")"
    sleep 0.2
    session_wayland=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$work/session.env")
    session_x=$(sed -n 's/^DISPLAY=//p' "$work/session.env")
    # Some compositors guard their XWayland with a cookie.
    local cookie
    cookie=$(sed -n 's/^XAUTHORITY=//p' "$work/session.env")
    [[ -z $cookie ]] || export XAUTHORITY=$cookie
}

start_desktop() {
    case $desktop in
        weston* | sway* | kwin-wayland* | mutter | mutter-xwayland) SCREEN_SIZE=1400x1100 start_display bare ;;
        *) start_display bare ;;
    esac
    screen_display=$DISPLAY
    # Services the bus starts for a window manager need the display too.
    dbus-update-activation-environment DISPLAY HOME XDG_RUNTIME_DIR 2>/dev/null || true
    game_display=$DISPLAY
    case $desktop in
        i3) printf '%s\n' '# i3 config file (v4)' 'font pango:DejaVu Sans 10' 'default_border normal' 'focus_follows_mouse no' >"$work/i3.config" ;;
    esac
    # The compositor's first client tells its environment; where the compositor would
    # end with it, it stays, and is stopped with the rest.
    local env_line="env > '$work/session.env'"
    local staying="echo \$\$ > '$work/first-client.pid'; exec sleep infinity"
    case $desktop in
        sway*)
            as_player
            printf '%s\n' "output * mode $output_size position 0 0" 'xwayland enable' 'default_border normal' \
                'focus_follows_mouse no' "exec sh -c \"$env_line\"" >"$work/sway.config"
            chmod 644 "$work/sway.config"
            WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 "${run_as[@]}" sway -c "$work/sway.config" >"$work/desktop.log" 2>&1 &
            pids+=($!)
            controls=sway ;;
        weston*)
            as_player
            local xwayland=()
            [[ $native == no ]] && xwayland=(--xwayland)
            # Its panel's clock would change the screen, and its keyboard on screen
            # would come up under the question.
            printf '%s\n' '[shell]' 'panel-position=none' '[input-method]' 'path=' >"$work/weston.ini"
            chmod 644 "$work/weston.ini"
            "${run_as[@]}" weston --backend=x11-backend.so --use-pixman --width=1280 --height=1024 --socket="zirkova-$$" \
                --idle-time=0 "${xwayland[@]}" --config="$work/weston.ini" >"$work/desktop.log" 2>&1 &
            pids+=($!)
            echo "WAYLAND_DISPLAY=zirkova-$$" >"$work/session.env"
            if [[ $native == no ]]; then
                wait_for 20 grep -q 'xserver listening on display' "$work/desktop.log" || fail "weston started no XWayland"
                echo "DISPLAY=$(grep -o 'listening on display :[0-9]*' "$work/desktop.log" | head -n 1 | awk '{print $NF}')" >>"$work/session.env"
            fi
            controls=keys ;;
        kwin-wayland*)
            as_player
            # Its file capability stops it executing here; a copy has none.
            cp /usr/bin/kwin_wayland "$work/kwin_wayland"
            chmod 755 "$work/kwin_wayland"
            local xwayland=()
            [[ $native == no ]] && xwayland=(--xwayland)
            # It splits its clients' command lines at spaces itself: one word, a script.
            printf '%s\n' '#!/bin/sh' "$env_line" "$staying" >"$work/first-client"
            chmod 755 "$work/first-client"
            "${run_as[@]}" "$work/kwin_wayland" --x11-display "$DISPLAY" --width 1280 --height 1024 --socket "zirkova-$$" \
                "${xwayland[@]}" -- "$work/first-client" >"$work/desktop.log" 2>&1 &
            pids+=($!)
            controls=keys ;;
        mutter | mutter-xwayland)
            as_player
            local xwayland=(--no-x11)
            [[ $native == no ]] && xwayland=()
            MUTTER_DEBUG_DUMMY_MODE_SPECS=$output_size "${run_as[@]}" mutter --nested --wayland-display "zirkova-$$" "${xwayland[@]}" \
                -- sh -c "$env_line; $staying" >"$work/desktop.log" 2>&1 &
            pids+=($!)
            controls=keys ;;
        *)
            "${wm[@]}" >"$work/desktop.log" 2>&1 &
            pids+=($!)
            wait_for 20 wmctrl -m >/dev/null || fail "$desktop did not start: $(tail -n 5 "$work/desktop.log")"
            # Some take a moment after they claim the screen before they place windows.
            sleep 1
            xdotool mousemove 640 512
            return ;;
    esac
    find_output || fail "$desktop showed no output on the X display: $(tail -n 5 "$work/desktop.log")"
    read_session_env
    [[ ! -s $work/first-client.pid ]] || pids+=($(cat "$work/first-client.pid"))
    [[ $native == no ]] && { game_display=$session_x; [[ $controls == keys ]] && controls=x11; }
    [[ $controls == sway ]] && export SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock | head -n 1)
    return 0
}

describe_desktop() {
    case $desktop in
        *-xwayland) echo "nested on the X display; the game through XWayland ($game_display)" ;;
        weston | sway | kwin-wayland | mutter) echo "nested on the X display; the game native ($session_wayland)" ;;
        *) wmctrl -m | head -n 1 ;;
    esac
}

start_game_on_desktop() {
    local platform=(env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY="$game_display")
    [[ $native == yes ]] && platform=(env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$session_wayland")
    (cd "$work" && exec "${run_as[@]}" "${platform[@]}" "$zirkova" >"$work/out" 2>"$work/err") &
    game=$!
    pids+=($game)
}

# Called once the scene is on screen: the game's X window, where it has one.
window_found() {
    main=""
    [[ $native == yes ]] && return 0
    main=$(on_game_display xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -n 1) || true
}

# Waits for the game's window, where the desktop can say it has one, to be managed;
# natively on a compositor that tells nothing, for the scene on screen.
wait_for_window() {
    case $controls in
        sway) wait_for 10 sway_has_node ;;
        x11) wait_for 10 window_managed ;;
        keys) find_scene 1 ;;
    esac
}
sway_has_node() { [[ -n $(sway_node) ]]; }
window_managed() {
    window_found
    [[ -n $main ]] && on_game_display xprop -id "$main" WM_STATE | grep -q 'Normal'
}

# Whether the game shows a window besides its main one.
separate_question() {
    [[ $controls == x11 ]] || return 1
    (($(on_game_display xdotool search --onlyvisible --pid "$game" 2>/dev/null | wc -l) > 1))
}

focus_desktop() {
    [[ -n ${output:-} ]] && xdotool windowfocus "$output" 2>/dev/null
    return 0
}

# The sway tree's node of the game, as "x y width height title_top" on the output.
sway_node() {
    swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(n):
    if n.get("pid") == int(sys.argv[1]) and n.get("window_rect"):
        r, w, d = n["rect"], n["window_rect"], n["deco_rect"]
        print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"], r["y"] - d["height"] if w["y"] == 0 else r["y"])
        sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))' "$game"
}

# The area where windows go, "x y width height" on the X display: the output, or
# the screen without the window manager's panels.
work_area() {
    if [[ -n ${output:-} ]]; then echo "$offset_x $offset_y ${output_size/x/ }"
    else xprop -root _NET_WORKAREA | tr -dc '0-9 ,' | tr ',' ' ' | awk '{ print $1, $2, $3, $4 }'; fi
}

# The window's inner area on the X display, "x y width height": where the scene belongs.
window_area() {
    case $controls in
        sway) sway_node | awk -v ox="$offset_x" -v oy="$offset_y" '{ print ox + $1, oy + $2, $3, $4 }' ;;
        x11) on_game_display xwininfo -id "$main" | awk -v ox="$offset_x" -v oy="$offset_y" '
                /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF}
                END { print ox + x, oy + y, w, h }' ;;
        # Natively, with no way to ask: the output, which a full screen fills.
        keys) echo "$offset_x $offset_y ${output_size/x/ }" ;;
    esac
}

# The title bar is on screen: the top of the window's frame is not above the screen.
check_window() {
    local top
    [[ $controls != keys ]] || return 0
    # Full screen shows no title bar.
    [[ $1 == fullscreen ]] && return 0
    case $controls in
        sway) top=$(sway_node | awk '{print $5}') ;;
        # The frame's top extent is the title bar and the border above it, as thick as
        # the side ones; maximised, some window managers put the border off screen.
        x11) local y left title
             y=$(on_game_display xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $NF}')
             read -r left title < <(on_game_display xprop -id "$main" _NET_FRAME_EXTENTS | tr -dc '0-9 ' |
                 awk '{ print $1 + 0, $3 - $1 }')
             top=$((y - ${title:-0}))
             note "$1: the title bar's top is at $top, the title bar ${title:-0} px high" ;;
        keys) top=$((scene_y - offset_y)) ;;
    esac
    ((top >= 0)) || problem "$1: the window's frame starts at $top, its title bar above the screen"
}

close_window() {
    case $controls in
        sway) swaymsg "[pid=$game] kill" >/dev/null ;;
        # Weston's window manager for XWayland does not take a close asked of it.
        x11) if [[ $desktop == weston-xwayland && $case != fullscreen* ]]; then click_title_button 16 window
             else on_game_display wmctrl -i -c "$main"; fi ;;
        keys) if [[ $desktop != weston ]]; then keys alt+F4
              elif [[ $case == maximised* ]]; then click_title_button 10 output
              else click_title_button 10 window; fi ;;
    esac
}

# Clicks a button of the title bar that the game draws itself, where the compositor
# has it draw one: $1 px from the right end, half way up the bar above the scene,
# or, with $2 "output", at the top of the output, where a maximised window has it.
click_title_button() {
    if [[ $2 == output ]]; then
        xdotool mousemove "$((offset_x + ${output_size%x*} - $1))" "$((offset_y + 13))" click 1
    else
        xdotool mousemove "$((scene_x + scene_w - $1))" "$((scene_y - 13))" click 1
    fi
    # The compositor keeps drawing its pointer where it last was on the output: in
    # a corner, it is clear of any window that opens next.
    xdotool mousemove "$((offset_x + 1))" "$((offset_y + ${output_size#*x} - 2))"
}

# Asks for full screen, maximised or a tile, as the desktop offers it; or returns 1
# with $why.
ask_for_state() {
    why=""
    case "$controls/$1" in
        sway/fullscreen) swaymsg "[pid=$game] fullscreen enable" >/dev/null ;;
        sway/maximised) why="a tiling compositor; its window fills its tile, checked at start"; return 1 ;;
        # A second window splits the output into two tiles.
        sway/tiled) swaymsg "exec xmessage tile" >/dev/null; sleep 0.5; swaymsg "[pid=$game] focus" >/dev/null ;;
        x11/fullscreen) on_game_display wmctrl -i -r "$main" -b add,fullscreen ;;
        # Weston maximises a window of XWayland's from the frame's button only.
        x11/maximised) if [[ $desktop == weston-xwayland ]]; then find_scene 1 && click_title_button 40 window; return; fi
            [[ $desktop == i3 ]] && { why="a tiling window manager; its window fills its tile, checked at start"; return 1; }
            on_game_display wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz ;;
        x11/tiled)
            [[ $desktop == weston-xwayland ]] && { why="weston has no tiles"; return 1; }
            if [[ $desktop == i3 ]]; then
                xmessage tile &
                pids+=($!)
                sleep 0.5
                i3-msg "[id=$main] focus" >/dev/null
            else
                # The left half of the screen, narrower than the scene, the frame in the
                # corner: the gravity says the place is the inner area's.
                local left top
                read -r left top < <(on_game_display xprop -id "$main" _NET_FRAME_EXTENTS | tr -dc '0-9 ' |
                    awk '{ print $1 + 0, $3 + 0 }')
                on_game_display wmctrl -i -r "$main" -e "10,$left,$top,640,900"
            fi ;;
        keys/*)
            case "$desktop/$1" in
                weston/maximised) find_scene 1 && click_title_button 30 window ;;
                mutter/maximised) keys super+Up ;;
                mutter/tiled) keys super+Left ;;
                kwin-wayland/maximised) keys super+Page_Up ;;
                kwin-wayland/tiled) keys super+Left ;;
                *) why="no key asks for it here"; return 1 ;;
            esac ;;
    esac
}
