#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
#
# Debian's screen reader, Orca, against the real game: every message, the reveal and
# each refusal of the dialog are spoken once, as they appear, in words that mean
# something; braille and Orca's list of notifications get each of them too. Orca has no
# sound here, but writes each utterance to its debug log as a "SPEECH OUTPUT:" line and
# each braille line as a "BRAILLE LINE:" one.
#   screen_reader.sh ZIRKOVA_BINARY
# Runs itself again in a process namespace of its own, inside a private session bus
# which Orca and the game share. Orca will not start while it sees another Orca of the
# same user, and in its own namespace it sees none but this one. The display is made
# outside it: an X server tells a display in use from a free one by the process named
# in its lock file, which a namespace cannot see.
source "$(dirname "$0")/lib.sh"
if [[ -z "${ZIRKOVA_IN_SESSION:-}" ]]; then
    start_display
    # The namespace's own /proc, so that pgrep lists its processes only. /proc is made
    # private first: mounted over a shared one, the new /proc would show on the outside
    # too. (--mount-proc would do this for the root too, and cannot where the root is
    # no mount point, as in a chroot.)
    own_proc='mount --make-rprivate /proc && mount -t proc proc /proc && exec "$@"'
    namespace=() why=""
    for user in "" "--user --map-root-user"; do
        # shellcheck disable=SC2086
        if why=$(unshare $user --pid --fork --mount --propagation unchanged bash -c "$own_proc" bash true 2>&1); then
            namespace=(unshare $user --pid --fork --mount --propagation unchanged bash -c "$own_proc" bash)
            break
        fi
    done
    if [[ ${#namespace[@]} -eq 0 ]]; then
        echo "SKIPPED: no process namespace with its own /proc can be made here ($why), so Orca could meet another Orca of this user and refuse to start"
        exit 77
    fi
    status=0
    ZIRKOVA_IN_SESSION=1 "${namespace[@]}" dbus-run-session -- bash "$0" "$@" || status=$?
    exit $status
fi

# Orca's settings and everything else it keeps stay in the test's folder.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
status_call() { # method, arguments...
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method "org.freedesktop.DBus.Properties.$1" org.a11y.Status "${@:2}"
}
# The accessibility bus of Debian 12 and 13 has a ScreenReaderEnabled switch, which
# programs read to know that a screen reader runs. Newer ones have only IsEnabled, which
# the bus turns on by itself once a screen reader listens for events; programs read it
# instead.
status=$(status_call GetAll) || fail "the session has no accessibility bus"
if [[ $status == *ScreenReaderEnabled* ]]; then
    status_call Set ScreenReaderEnabled '<true>' >/dev/null \
        || fail "cannot turn the session's screen reader mode on"
fi

orca_options=()
if orca --help | grep -q -- '--user-prefs'; then
    # Orca 43 and 48 write their log through a buffer; each line must reach it as it
    # is spoken, so that none is lost when Orca is stopped. Orca 43 also keeps its list
    # of notifications to itself; this has it log each entry as the later ones do.
    mkdir "$work/orca"
    cat >"$work/orca/orca-customizations.py" <<'EOF'
import orca.debug
orca.debug.debugFile and orca.debug.debugFile.reconfigure(line_buffering=True)
try:
    import orca.notification_messages as listed
except ImportError:
    listed = None
if listed:
    def _save(message, save=listed.saveMessage):
        orca.debug.println(orca.debug.LEVEL_SEVERE, "NOTIFICATION PRESENTER: Adding '%s'." % message)
        save(message)
    listed.saveMessage = _save
EOF
    orca_options+=(--user-prefs="$work/orca")
fi
# Each game has an Orca of its own. Orca 48 and later remember the objects of a program
# that has ended as dead by a key that an object of the next program may be given,
# and forget them only a minute later: a game started in that minute may have its
# notification, or the label inside it, passed over as dead, and nothing is said.
# That is Orca's fault, met by a player who starts a game again at once; a new Orca
# keeps it out of what this test measures. Each Orca logs to a file of its own, read
# in turn.
orcas=0 orca=""
# Orca 48 at times does not end on being asked to.
orca_ended() { local state; state=$(ps -o stat= -p "$orca") || return 0; [[ $state == Z* ]]; }
start_orca() {
    if [[ -n $orca ]]; then
        kill "$orca" 2>/dev/null || true
        wait_for 5 orca_ended || kill -KILL "$orca" 2>/dev/null || true
        wait "$orca" 2>/dev/null || true
    fi
    orcas=$((orcas + 1))
    local log="$work/orca-$orcas.log"
    orca "${orca_options[@]}" --debug-file="$log" >"$work/orca.out" 2>&1 &
    orca=$!
    pids+=($orca)
    wait_for 20 grep -q "SPEECH OUTPUT: 'Screen reader on" "$log" \
        || fail "Orca did not start: $(tail -n 5 "$work/orca.out")"
    if [[ $status != *ScreenReaderEnabled* ]]; then
        wait_for 10 eval '[[ $(status_call Get IsEnabled) == *true* ]]' \
            || fail "the accessibility bus did not turn IsEnabled on for Orca: $(status_call GetAll)"
    fi
}
orca_logs() { cat "$work"/orca-[0-9]*.log; }

# What Orca said, one utterance a line. A notification is spoken as its role word and
# its text, which Orca 43 says as one utterance and later ones as two: joined here.
utterances() {
    sed -n -E "s/^.*SPEECH OUTPUT: '(.*)' ?(\{.*)?$/\1/p" < <(orca_logs) \
        | awk '/^notification\.?$/ { held = 1; next }
               held { print "notification " $0; held = 0; next }
               { print }'
}
braille_lines() { orca_logs | sed -n -E "s/^.*BRAILLE LINE:  '(.*)'$/\1/p" | sed 's/ *$//'; }
# Orca 48 puts spaces around the entry.
listed() { orca_logs | sed -n -E "s/^.*NOTIFICATION PRESENTER: Adding ' *(.*[^ ]) *'\.$/\1/p"; }
said_so_far() { utterances | tr '\n' '|'; }
# How many times $1 was told as a notification; Orca may end the utterance with a stop.
spoken() { utterances | grep -c -x -F -e "notification $1" -e "notification $1." || true; }
# Waits for Orca, which may lag for many seconds on a busy machine, to have spoken $1
# $2 times, then a little longer, in case it says it once more.
expect_spoken() { # text, times
    local text=$1 wanted=$2 times
    wait_for 30 eval '(($(spoken "$text") >= wanted))' || true
    sleep 0.3
    times=$(spoken "$text")
    ((times == wanted)) || fail "'$text' was spoken $times times, not $wanted. Orca said: $(said_so_far)"
}
# The list of notifications has $1 as often as it was told, and braille at least as
# often: where-am-I shows it there again.
expect_shown() { # text, times
    local text=$1 wanted=$2 times
    times=$(braille_lines | grep -c -x -F -e "$text" || true)
    ((times >= wanted)) || fail "braille showed '$text' $times times, not $wanted. Braille had: $(braille_lines | sort -u | tr '\n' '|')"
    times=$(listed | grep -c -x -F -e "$text" || true)
    ((times == wanted)) || fail "Orca's notification list had '$text' $times times, not $wanted: $(listed | tr '\n' '|')"
}

# A player answers once the question has been read: Orca, which may lag on a busy
# machine, reads what it finds when it comes to it, and the scene has moved on by then.
# Where Orca reads the question only in part, or not in time, the player answers all
# the same.
read_so_far() { echo "$(utterances | grep -c "^Zirkova dialog") $(utterances | grep -c "^Your answer")"; }
dialogs=0 fields=0
question_read() {
    wait_for 10 dialog >/dev/null || fail "no guess dialog appeared"
    wait_for 5 eval '(($(read_so_far | cut -d" " -f1) > dialogs))' || true
    wait_for 2 eval '(($(read_so_far | cut -d" " -f2) > fields))' || true
    read -r dialogs fields < <(read_so_far)
}

with_picture
start_orca
start_game
find_main_window
question_read
answer_refused abc
answer_refused abc
expect_spoken "That is not a number. Please type a number from 0 to 180." 2
answer 45
expect_spoken "Try again! Lives left: 2" 1
# Where-am-I (the keypad's Enter, in Orca's desktop layout) in the next question gives
# the message line with the lives left, which readers also say as the question opens.
told() { utterances | grep -c -F "Try again! Lives left: 2" || true; }
question_read
xdotool windowactivate --sync "$(dialog)" 2>/dev/null || true
wait_for 2 eval '(($(told) > 1))' || true
at_open=$(told)
xdotool key KP_Enter
wait_for 10 eval '(($(told) > at_open))' || fail "where-am-I did not give the lives left. Orca said: $(said_so_far)"
# Where-am-I read the field again: that is no new question.
read -r dialogs fields < <(read_so_far)
answer 45
expect_spoken "Try again! Lives left: 1" 1
question_read
answer 45
expect_spoken "Better luck next time!" 1
reveal() { utterances | grep -x -E "notification The correct angle was [0-9]+°\.?" || true; }
wait_for 30 eval '[[ -n $(reveal) ]]' || true
sleep 0.3
[[ $(reveal | wc -l) -eq 1 ]] || fail "the reveal was spoken as '$(reveal)'. Orca said: $(said_so_far)"
close_and_expect_exit_0

start_orca
start_game
find_main_window
question_read
answer Escape
expect_spoken "Game cancelled." 1
close_and_expect_exit_0

# A won game, answered with what the pointer shows once it is at rest.
start_orca
start_game
find_main_window
question_read
turn=$(pointer_heading)
[[ $turn =~ ^[0-9]+$ ]] || fail "the pointer cannot be read: $turn"
answer "$turn"
expect_spoken "Correct! The angle was $turn°" 1
close_and_expect_exit_0

# Nothing that was spoken once was spoken again, in any game.
expect_spoken "Try again! Lives left: 2" 1
expect_spoken "Better luck next time!" 1
for text in "Please type a number from 0 to 180." \
            "Try again! Lives left: 2" "Try again! Lives left: 1" "Better luck next time!" \
            "$(reveal | sed -E 's/^notification //; s/\.$//')" "Game cancelled." "Correct! The angle was $turn°"; do
    expect_shown "$text" "$(spoken "$text")"
done
# After a game's last message no question opens, so nothing says it again.
for text in "Better luck next time!" "$(reveal | sed -E 's/^notification //; s/\.$//')" \
            "Game cancelled." "Correct! The angle was $turn°"; do
    times=$(utterances | grep -c -F -e "$text" || true)
    ((times == 1)) || fail "'$text' was said $times times in all. Orca said: $(said_so_far)"
done
# The symbols are for the eye: read aloud they would be named, as a "button" or a "mark".
check_mark=$'\xe2\x9c\x85' cross_mark=$'\xe2\x9d\x8c'
if utterances | grep -q -F -e "$check_mark" -e "$cross_mark"; then
    fail "a symbol was spoken: $(utterances | grep -F -e "$check_mark" -e "$cross_mark" | tr '\n' '|')"
fi
echo "Orca said:"
utterances | grep -E '^(notification|Zirkova|Your answer)' | sed 's/^/  /'
echo "Braille showed:"
braille_lines | grep -x -F -f <(listed) | sed 's/^/  /'
