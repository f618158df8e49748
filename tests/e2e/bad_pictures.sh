#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Whatever lies in angle.png, the game either draws it or refuses it in one line with
# status 1: it never crashes and never takes more memory than the picture needs.
# Usage: bad_pictures.sh ZIRKOVA_BINARY PICTURES, the folder of the big pictures that
# the build makes with make_png.py.
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
pictures=$(realpath "$2")

start_display
good=$(realpath "$here/../../data/angle.png")

# Each row: a name, what to put where angle.png goes, and "drawn" or "refused".
rows=(
    "missing|:|refused"
    "empty file|: >angle.png|refused"
    "truncated PNG|head -c 20000 '$good' >angle.png|refused"
    "text file|echo 'not a picture' >angle.png|refused"
    "directory|mkdir angle.png|refused"
    "unreadable file|cp '$good' angle.png && chmod 000 angle.png|refused"
    "a pipe nobody writes to|mkfifo angle.png|refused"
    "a device that never ends|ln -s /dev/zero angle.png|refused"
    "30000 x 30000, gigabytes unpacked|cp '$pictures/huge.png' angle.png|refused"
    "1 x 1|convert -size 1x1 xc:red angle.png|drawn"
    "5000 x 5000|cp '$pictures/gradient.png' angle.png|drawn"
)

for row in "${rows[@]}"; do
    IFS='|' read -r name make expect <<<"$row"
    dir="$work/$name"
    mkdir -m 755 "$dir"
    (cd "$dir" && eval "$make")

    runner=()
    if [[ $name == "unreadable file" ]]; then
        # root reads everything, so this row plays as an ordinary user.
        if ((EUID == 0)); then
            chmod 711 "$work"
            runtime="$work/runtime-nobody"
            mkdir -m 700 "$runtime" && chown nobody "$runtime"
            # The build may lie in a folder only root can enter: the user gets a copy.
            install -D -m 755 "$zirkova" "$work/for-nobody/zirkova"
            chmod 755 "$work/for-nobody"
            runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups env XDG_RUNTIME_DIR="$runtime"
                    "$work/for-nobody/zirkova")
        fi
    fi

    if [[ $expect == refused ]]; then
        status=0
        [[ ${#runner[@]} -gt 0 ]] || runner=("$zirkova")
        # Refused at once: a game that blocks on the file is stopped, and fails.
        (cd "$dir" && timeout 10 /usr/bin/time -f %M -o "$work/rss" "${runner[@]}") >"$work/out" \
            2>"$work/err" || status=$?
        ((status == 1)) || fail "$name: status $status: $(cat "$work/err")"
        [[ $(wc -l <"$work/err") -eq 1 ]] || fail "$name: not one line: $(cat "$work/err")"
        grep -q 'cannot read the picture "angle.png"' "$work/err" || fail "$name: $(cat "$work/err")"
        rss=$(($(tail -n 1 "$work/rss") / 1024))
        echo "$name: refused, $rss MiB at most: $(cat "$work/err")"
    else
        (cd "$dir" && exec "$zirkova" >"$work/out" 2>"$work/err") &
        game=$!
        pids+=($game)
        find_main_window
        rss=$(awk '/VmHWM/ { print int($2 / 1024) }' /proc/$game/status)
        close_and_expect_exit_0 >/dev/null
        echo "$name: drawn, $rss MiB at most"
    fi
    # A 5000 x 5000 picture takes 100 MiB to decode; nothing may take much more.
    ((rss < 250)) || fail "$name: took $rss MiB"
done
