#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
#
# Debian's screen reader, Orca, against the real game: every message, the reveal and
# each refusal of the dialog are spoken once, as they appear. Orca has no sound here,
# but writes each utterance to its debug log as a "SPEECH OUTPUT:" line.
#   screen_reader.sh ZIRKOVA_BINARY
# Runs itself again inside a private session bus, which Orca and the game share.
if [[ -z "${ZIRKOVA_IN_SESSION:-}" ]]; then
    ZIRKOVA_IN_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

start_display
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.freedesktop.DBus.Properties.Set org.a11y.Status ScreenReaderEnabled '<true>' \
    >/dev/null || fail "cannot turn the session's screen reader mode on"
mkdir "$work/orca"
# Each line reaches the log as it is spoken, so that none is lost when Orca is stopped.
echo 'import orca.debug; orca.debug.debugFile and orca.debug.debugFile.reconfigure(line_buffering=True)' \
    >"$work/orca/orca-customizations.py"
orca -u "$work/orca" --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 &
pids+=($!)
wait_for 20 grep -q "SPEECH OUTPUT: 'Screen reader on" "$work/orca.log" \
    || fail "Orca did not start: $(tail -n 5 "$work/orca.out")"

spoken() { grep -c -F -- "SPEECH OUTPUT: 'notification $1" "$work/orca.log" || true; }
# Waits for Orca, which may lag on a busy machine, to have spoken $1 $2 times, then a
# little longer, in case it says it once more.
expect_spoken() { # text, times
    local text=$1 wanted=$2 times
    wait_for 10 eval '(($(spoken "$text") >= wanted))' || true
    sleep 0.3
    times=$(spoken "$text")
    ((times == wanted)) || fail "'$text' was spoken $times times, not $wanted. Orca said: $(grep -o "SPEECH OUTPUT: .*" "$work/orca.log" | tr '\n' '|')"
}

with_picture
start_game
find_main_window
answer_refused abc
answer_refused abc
expect_spoken "That is not a number. Please type a number from 0 to 180." 2
answer 45
expect_spoken "❌ Try again! Lives left: 2" 1
answer 45
expect_spoken "❌ Try again! Lives left: 1" 1
answer 45
expect_spoken "Better luck next time!" 1
reveal() { grep -o -E "SPEECH OUTPUT: 'notification The correct angle was [0-9]+°" "$work/orca.log" || true; }
wait_for 10 eval '[[ -n $(reveal) ]]' || true
sleep 0.3
[[ $(reveal | wc -l) -eq 1 ]] || fail "the reveal was spoken as '$(reveal)'"
close_and_expect_exit_0

start_game
find_main_window
answer Escape
expect_spoken "Game cancelled." 1
close_and_expect_exit_0
# Nothing that was spoken once was spoken again, in either game.
expect_spoken "❌ Try again! Lives left: 2" 1
expect_spoken "Better luck next time!" 1
echo "Orca said:"
grep -o -E "SPEECH OUTPUT: '(notification|Zirkova|Your answer)[^']*" "$work/orca.log" | sed 's/^/  /'
