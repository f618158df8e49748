#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Measures start-up, idle CPU, the sweep, the pauses and memory, with the shipped
# picture and with larger ones, and prints one table. Each time is also given as a
# ratio to a reference measured in the same run, since machines drift.
#   bench/run.sh            (after ./test.sh or ./play.sh has built build/)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_packages.sh --tests
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZIRKOVA_BENCHMARK=ON >/dev/null
cmake --build build --parallel "$(nproc)" >/dev/null

build=$(pwd)/build
work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

# A bare display: no window manager, so both programs' windows land on the same pixels.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$work/display")"

# CPU time, in ms, used so far by every thread of a process.
cpu_ms() { cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.1f", ns / 1e6 }'; }
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
# Figure $1 as it is, or marked "(MISSED)" when it lies outside $2 to $3, its goal.
goal() {
    awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { printf "%s%s", v, (v + 0 < lo || v + 0 > hi) ? " (MISSED)" : "" }'
}

# Plays one game in folder $1 and prints: idle CPU in a pause, with the dialog open,
# after the ending, and the peak resident memory in MiB.
idle_and_memory() {
    local game dialog
    (cd "$1" && exec "$build/zirkova" 2>/dev/null) &
    game=$!
    for _ in $(seq 200); do xdotool search --onlyvisible --pid "$game" >/dev/null 2>&1 && break; sleep 0.01; done
    local shown=$(date +%s%N)
    # The pointer has rested and swept by 1.3 s; the first question opens at about 2.7 s.
    sleep "$(awk -v t=$(( ($(date +%s%N) - shown) / 1000000 )) 'BEGIN { print (1400 - t) / 1000 }')"
    local a=$(cpu_ms "$game"); sleep 1; local b=$(cpu_ms "$game")
    # The question opens inside the window at about 2.7 s.
    dialog=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -n 1)
    sleep "$(awk -v t=$(( ($(date +%s%N) - shown) / 1000000 )) 'BEGIN { print (2700 - t) / 1000 }')"
    sleep 0.3
    local c=$(cpu_ms "$game"); sleep 2; local d=$(cpu_ms "$game")
    xdotool windowfocus --sync "$dialog" key Escape
    sleep 0.3
    local e=$(cpu_ms "$game"); sleep 3; local f=$(cpu_ms "$game")
    local peak=$(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' /proc/"$game"/status)
    kill "$game"; wait "$game" 2>/dev/null || true
    echo "$(ms_between "$a" "$b") $(ms_between "$c" "$d") $(ms_between "$e" "$f") $peak"
}

# Instructions that one sweep step executes in the game, counted by callgrind: unlike
# time, the count is the same from run to run.
step_instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        --toggle-collect='Scene::set_pointer_heading(double)' \
        "$build/bench/probe" --steps "$1" >/dev/null 2>&1
    awk '/^(summary|totals):/ { print int($2 / 200); exit }' "$work/callgrind.out"
}

convert data/angle.png -resize '700x550!' "$work/700.png"
convert data/angle.png -resize '2000x2000!' "$work/2000.png"
convert data/angle.png -resize '5000x5000!' "$work/5000.png"

# The guess dialogs, timed from outside on the bare display: the first and a later one.
read -r first_dialog later_dialog < <(cd data && "$build/bench/dialog_delay" "$build/zirkova" 2>/dev/null)

rows=()
for picture in data/angle.png "$work/700.png" "$work/2000.png" "$work/5000.png"; do
    name=$(identify -format '%wx%h' "$picture")
    [[ $picture == data/angle.png ]] && name="shipped $name"
    dir="$work/run-$(basename "$picture" .png)"
    mkdir -p "$dir"
    cp "$picture" "$dir/angle.png"
    read -r start floor < <(cd "$dir" && "$build/bench/first_frame" 10 "$build/zirkova" "$build/bench/reference")
    declare -A probe=()
    while read -r key value; do probe[$key]=$value; done < <("$build/bench/probe" "$dir/angle.png" 2>/dev/null)
    read -r idle_pause idle_dialog idle_end peak < <(idle_and_memory "$dir")
    instructions=$(step_instructions "$dir/angle.png")
    [[ $picture == "$work/700.png" ]] && smallest=$instructions
    rows+=("$name|$start|$floor|$(goal "$(ratio "$start" "$floor")" 0 1.15)|${probe[sweep_ms]}|$(goal "$(ratio "${probe[sweep_ms]}" 190)" 0 1.08)|${probe[step_ms]}|$instructions|$(ms_between 1000 "${probe[pause_1000_ms]}")|$(ms_between 1500 "${probe[pause_1500_ms]}")|$(goal "${probe[pause_worst_off_ms]}" 0 0.3)|$idle_pause|$idle_dialog|$idle_end|$(goal "$peak" 0 40)")
done

echo
echo "| picture | first frame ms | reference ms | ratio (goal <= 1.15) | sweep ms, 19 steps | / ideal 190 ms (goal <= 1.08) | one ~9° step ms, least of 2000 | one ~9° step, instructions | 1.0 s pause, off by ms | 1.5 s pause, off by ms | worst pause, off by ms (goal <= 0.3) | CPU ms in 1 s of a pause | CPU ms in 2 s with the dialog open | CPU ms in 3 s after the end | peak RSS MiB (goal <= 40) |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for row in "${rows[@]}"; do echo "| ${row//|/ | } |"; done
largest=$(cut -d'|' -f8 <<<"${rows[3]}")
echo
echo "One sweep step over 5000x5000 against 700x550, in instructions: $(goal "$(ratio "$largest" "$smallest")" 0 1.1) (goal <= 1.1)"
echo
echo "| guess dialog on screen after its pause starts | ms (goal 1500 +- 5) |"
echo "|---|---|"
echo "| the first | $(goal "$first_dialog" 1495 1505) |"
echo "| a later one | $(goal "$later_dialog" 1495 1505) |"
echo "| first / later | $(ratio "$first_dialog" "$later_dialog") |"
