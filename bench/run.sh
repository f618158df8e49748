#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
# Measures start-up, the sweep, the pauses, memory and idle CPU, with the shipped
# picture and with larger ones, and prints one table. The game and the reference, a
# bare Qt window drawing the same (bench/reference.cpp), take turns all through the
# run, so that a machine's drift moves both; each figure is measured ROUNDS times
# (5 unless set; the first frame three times as often) and given as the median, with
# the least and the most after it.
# A figure whose median lies outside its goal is marked "(MISSED)".
#   bench/run.sh            (builds build/ first)
#   ROUNDS=7 bench/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_packages.sh --tests
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZIRKOVA_BENCHMARK=ON >/dev/null
cmake --build build --parallel "$(nproc)" >/dev/null

rounds=${ROUNDS:-5}
build=$(pwd)/build
work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
started=$(date +%s)
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"

# A bare display: no window manager, so both programs' windows land on the same pixels.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$work/display")"

# CPU time, in ms, used so far by every thread of a process.
cpu_ms() { cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%.1f", ns / 1e6 }'; }
peak_mib() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' /proc/"$1"/status; }
# The resident KiB of a process, by what is mapped: each file, the heap, the rest.
rss_by_mapping() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anonymous]" : $6) } /^Rss:/ { kib[name] += $2 }
        END { for (n in kib) print n, kib[n] }' /proc/"$1"/smaps | sort
}
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
# The values given, one a line: "median (least-most)", with `digits` decimals.
spread() {
    sort -g | awk -v d="${1:-1}" '{ v[NR] = $1 } END {
        f = "%." d "f"; printf f " (" f "-" f ")", v[int((NR + 1) / 2)], v[1], v[NR] }'
}
# A figure from spread, marked "(MISSED)" when its median lies outside $2 to $3.
goal() {
    awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { split(v, m, " "); printf "%s%s", v, (m[1] + 0 < lo || m[1] + 0 > hi) ? " (MISSED)" : "" }'
}
# Appends "value" to the list named $1 in $work.
note() { echo "$2" >>"$work/$1"; }
figure() { spread "${2:-1}" <"$work/$1"; }

# Sleeps until $2 ms after $1 (date +%s%N), if that has not passed already.
until_ms() {
    sleep "$(awk -v t=$(( ($(date +%s%N) - $1) / 1000000 )) -v end="$2" 'BEGIN { print (end > t ? end - t : 0) / 1000 }')"
}

# Plays one game in folder $1 and notes, under the prefix $2: idle CPU in a pause, with
# the question open, after the ending, and the peak resident memory in MiB.
idle_and_memory() {
    local game question
    (cd "$1" && exec "$build/zirkova" 2>/dev/null) &
    game=$!
    for _ in $(seq 200); do xdotool search --onlyvisible --pid "$game" >/dev/null 2>&1 && break; sleep 0.01; done
    local shown=$(date +%s%N)
    # The pointer has rested and swept by 1.3 s; the first question opens at about 2.7 s.
    until_ms "$shown" 1400
    local a=$(cpu_ms "$game"); sleep 1; local b=$(cpu_ms "$game")
    question=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -n 1)
    until_ms "$shown" 2700
    sleep 0.3
    local c=$(cpu_ms "$game"); sleep 2; local d=$(cpu_ms "$game")
    xdotool windowfocus --sync "$question" key Escape
    sleep 0.3
    local e=$(cpu_ms "$game"); sleep 3; local f=$(cpu_ms "$game")
    note "$2.rss" "$(peak_mib "$game")"
    rss_by_mapping "$game" >"$work/$2.mappings"
    kill "$game"; wait "$game" 2>/dev/null || true
    note "$2.idle_pause" "$(ms_between "$a" "$b")"
    note "$2.idle_question" "$(ms_between "$c" "$d")"
    note "$2.idle_end" "$(ms_between "$e" "$f")"
}

# The peak resident memory of programs run side by side, each "folder program name"
# noted under its name, once they have run until the game's first question opens,
# about 3 s: the reference draws all it ever draws by then, the game has built its
# question. Memory does not depend on the others' timing, so they may run together.
memory_at_question() {
    local started=()
    while (($#)); do
        (cd "$1" && exec "$2" 2>/dev/null) &
        started+=("$! $3")
        shift 3
    done
    sleep 3
    local entry
    for entry in "${started[@]}"; do
        note "${entry#* }" "$(peak_mib "${entry%% *}")"
        rss_by_mapping "${entry%% *}" >"$work/${entry#* }.mappings"
        kill "${entry%% *}"; wait "${entry%% *}" 2>/dev/null || true
    done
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
sizes=(shipped 700 2000 5000)
for size in "${sizes[@]}"; do
    mkdir -p "$work/run-$size"
    if [[ $size == shipped ]]; then cp data/angle.png "$work/run-$size/angle.png"; else cp "$work/$size.png" "$work/run-$size/angle.png"; fi
done

# The first frame: first_frame itself starts the game and the reference by turns. One
# start varies by a tenth from the next, as much as twice the goal's margin, so each
# program is started three times as often as other figures are measured.
for size in "${sizes[@]}"; do
    while read -r what median least most; do
        echo "$median" >"$work/$size.start_$what"
        echo "($least-$most)" >"$work/$size.start_${what}_spread"
    done < <(cd "$work/run-$size" && "$build/bench/first_frame" "$((rounds * 3))" "$build/zirkova" "$build/bench/reference")
done

# The sweep and the pauses, inside the game, and the reference's plain sweep, by turns.
for round in $(seq "$rounds"); do
    for size in "${sizes[@]}"; do
        while read -r key value; do
            note "$size.$key" "$value"
        done < <("$build/bench/probe" "$work/run-$size/angle.png" 2>/dev/null)
        note "$size.reference_sweep_ms" "$(cd "$work/run-$size" && "$build/bench/reference" --sweep 2>/dev/null | awk '{ print $2 }')"
    done
done

# Memory and idle CPU: a whole game with the shipped picture, the reference by turns;
# with the larger pictures, the memory up to the first question.
for round in $(seq "$rounds"); do
    idle_and_memory "$work/run-shipped" shipped
    memory_at_question "$work/run-shipped" "$build/bench/reference" shipped.reference_rss
done
for round in $(seq "$rounds"); do
    others=()
    for size in 700 2000 5000; do
        others+=("$work/run-$size" "$build/zirkova" "$size.rss")
        others+=("$work/run-$size" "$build/bench/reference" "$size.reference_rss")
    done
    memory_at_question "${others[@]}"
done

# The questions, timed from outside on the bare display: the first and a later one.
for round in $(seq "$rounds"); do
    read -r first later < <(cd data && "$build/bench/dialog_delay" "$build/zirkova" 2>/dev/null)
    note question_first "$first"
    note question_later "$later"
done

for size in "${sizes[@]}"; do
    step_instructions "$work/run-$size/angle.png" >"$work/$size.instructions"
    awk '{ printf "%.3f\n", $1 / 190 }' "$work/$size.sweep_ms" >"$work/$size.sweep_ratio"
    awk '{ printf "%.3f\n", $1 - 1000 }' "$work/$size.pause_1000_ms" >"$work/$size.off_1000"
    awk '{ printf "%.3f\n", $1 - 1500 }' "$work/$size.pause_1500_ms" >"$work/$size.off_1500"
    paste "$work/$size.rss" "$work/$size.reference_rss" | awk '{ printf "%.1f\n", $1 - $2 }' >"$work/$size.rss_over"
done

echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg); the run took $(( $(date +%s) - started )) s, $rounds rounds"
echo
echo "Each figure: the median of $rounds (the least-the most); the first frame's, of $((rounds * 3)) starts."
echo
echo "| picture | first frame ms | reference ms | first frame / reference (goal <= 1.05) | sweep ms, 19 steps | reference's plain Qt sweep ms | sweep / ideal 190 ms (goal <= 1.03) | one step ms, least of 500 | one step, instructions | 1.0 s pause, off by ms | 1.5 s pause, off by ms | worst pause of a run, off by ms (goal <= 0.3) | peak RSS MiB | reference's peak RSS MiB | RSS over the reference, MiB (goal <= 3, shipped) |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for size in "${sizes[@]}"; do
    name=$(identify -format '%wx%h' "$work/run-$size/angle.png")
    [[ $size == shipped ]] && name="shipped $name"
    rss_goal=1000000
    [[ $size == shipped ]] && rss_goal=3
    printf '| %s |' "$name"
    printf ' %s %s |' "$(cat "$work/$size.start_program")" "$(cat "$work/$size.start_program_spread")"
    printf ' %s %s |' "$(cat "$work/$size.start_other")" "$(cat "$work/$size.start_other_spread")"
    printf ' %s |' "$(goal "$(cat "$work/$size.start_ratio") $(cat "$work/$size.start_ratio_spread")" 0 1.05)"
    printf ' %s |' "$(figure "$size.sweep_ms" 2)"
    printf ' %s |' "$(figure "$size.reference_sweep_ms" 2)"
    printf ' %s |' "$(goal "$(figure "$size.sweep_ratio" 3)" 0 1.03)"
    printf ' %s |' "$(figure "$size.step_ms" 3)"
    printf ' %s |' "$(cat "$work/$size.instructions")"
    printf ' %s |' "$(figure "$size.off_1000" 3)"
    printf ' %s |' "$(figure "$size.off_1500" 3)"
    printf ' %s |' "$(goal "$(figure "$size.pause_worst_off_ms" 3)" 0 0.3)"
    printf ' %s |' "$(figure "$size.rss")"
    printf ' %s |' "$(figure "$size.reference_rss")"
    printf ' %s |\n' "$(goal "$(figure "$size.rss_over")" -1000000 "$rss_goal")"
done
echo
echo "One sweep step over 5000x5000 against 700x550, in instructions: $(goal "$(awk -v a="$(cat "$work/5000.instructions")" -v b="$(cat "$work/700.instructions")" 'BEGIN { printf "%.3f", a / b }')" 0 1.1) (goal <= 1.1)"
echo
echo "| the game, shipped picture | CPU ms |"
echo "|---|---|"
echo "| in 1 s of a pause | $(figure shipped.idle_pause) |"
echo "| in 2 s with the question open | $(figure shipped.idle_question) |"
echo "| in 3 s after the end | $(figure shipped.idle_end) |"
echo
echo "| question on screen after its pause starts | ms (goal 1500 +- 5) |"
echo "|---|---|"
echo "| the first | $(goal "$(figure question_first)" 1495 1505) |"
echo "| a later one | $(goal "$(figure question_later)" 1495 1505) |"
echo
echo "Where the game's memory beyond the reference's lies, shipped picture, last round: KiB resident"
echo "after a whole game against the reference's at 3 s, by what is mapped (40 KiB or more)."
echo
echo "| mapped | game | reference | over |"
echo "|---|---|---|---|"
join -a 1 -a 2 -e 0 -o 0,1.2,2.2 "$work/shipped.mappings" "$work/shipped.reference_rss.mappings" >"$work/mappings"
awk '{ over = $2 - $3; if (over >= 40 || over <= -40) printf "| %s | %d | %d | %d |\n", $1, $2, $3, over }' "$work/mappings" |
    sort -t '|' -k 5,5 -rn
awk '{ over = $2 - $3; total += over; if (over < 40 && over > -40) rest += over }
    END { printf "| the rest | | | %d |\n| all | | | %d |\n", rest, total }' "$work/mappings"
