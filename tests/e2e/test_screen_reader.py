# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""Debian's screen reader, Orca, against the real game, as a player who cannot see the
screen meets it: every question told as it opens, each message, the secret angle and
each refusal spoken once, at the moment the screen shows it; flat review and
where-am-I giving the message line; braille and Orca's list of notifications getting
every message.

Orca has no sound here, but writes each utterance to its debug log as a "SPEECH
OUTPUT:" line and each braille line as a "BRAILLE LINE:" one. The moments are the
game's own: its accessibility events, read off the accessibility bus as they are sent,
against the screen, read in this process. Orca itself may lag for seconds on a busy
machine, so what it says is waited for, not timed.

Orca will not start while it sees another Orca of the same user: each runs in a
process namespace of its own, where it sees none. Each game has an Orca of its own,
too: Orca 48 and later take an object of a new program for one of the last program's,
which they hold to be dead, for a minute after it ended, and say nothing of it.
"""

import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import pytest

import harness

# These fixtures are the screen reader's alone; to be moved to the shared core if
# another module needs a screen reader.

PROMPT = "Your answer (0–180, multiple of 10):"
HINT = "(Hint: answer is a multiple of 10°)"
NOT_A_NUMBER = "That is not a number. Please type a number from 0 to 180."

# The namespace's own /proc, so that Orca lists its own processes only. /proc is made
# private first: mounted over a shared one, the new /proc would show outside too.
OWN_PROC = 'mount --make-rprivate /proc && mount -t proc proc /proc && exec "$@"'

# Orca 43 and 48 write their log through a buffer; each line must reach it as it is
# spoken. Orca 43 also keeps its list of notifications to itself: this has it log each
# entry as the later ones do.
CUSTOMIZATIONS = '''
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
'''


def namespace_prefix():
    """The command that runs a program in a process namespace of its own, or why none
    can be made here."""
    why = ""
    for user in ([], ["--user", "--map-root-user"]):
        prefix = ["unshare", *user, "--pid", "--fork", "--mount", "--propagation", "unchanged",
                  "bash", "-c", OWN_PROC, "bash"]
        tried = subprocess.run([*prefix, "true"], capture_output=True, text=True)
        if tried.returncode == 0:
            return prefix, ""
        why = tried.stderr.strip()
    return None, why


def first_in_line():
    """What runs a program ahead of every ordinary one, where this user may: the
    recorder notes each event's moment as it reads it, and on a busy machine a
    recorder left waiting for a processor would note the game's events late."""
    prefix = ["chrt", "--fifo", "1"]
    tried = subprocess.run([*prefix, "true"], capture_output=True)
    return prefix if tried.returncode == 0 else []


def a11y_status(bus, *arguments):
    return subprocess.run(
        ["gdbus", "call", "--address", bus, "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
         "--method", *arguments], capture_output=True, text=True, check=True).stdout


class Events:
    """The accessibility bus's object and focus events, each with the wall-clock moment
    it passed, as dbus-monitor prints them."""

    HEAD = re.compile(r"^signal time=([0-9.]+) sender=(\S+) .*path=([^;]+); interface=([^;]+); member=(\w+)")

    def __init__(self, processes, address):
        self.events = []  # (wall-clock time, state now on, role)
        self.lock = threading.Lock()
        self.process = processes.start(
            [*first_in_line(), "dbus-monitor", "--address", address,
             "type='signal',interface='org.a11y.atspi.Event.Object',member='StateChanged'"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
        # One connection of this process's own, for the questions: a program per
        # question would join and leave the bus each time, and every joining is told
        # to every reader on it, Orca among them, which then lags behind the game.
        from gi.repository import Gio, GLib
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        # Looked up here, once: PyGObject fills in a type's members on first use, and
        # the questions' threads, doing that at once, can find a member missing.
        self.no_flags = Gio.DBusCallFlags.NONE
        self.reply_type = GLib.VariantType("(s)")
        self.call_error = GLib.Error
        # And one question asked here, for whatever else answering it fills in.
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", None,
                           self.reply_type, self.no_flags, 5000, None).unpack()
        self.roles = {}
        self.roles_lock = threading.Lock()
        self.asking = concurrent.futures.ThreadPoolExecutor(max_workers=8)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        head, detail = None, None
        for line in self.process.stdout:
            found = self.HEAD.match(line)
            if found:
                head, detail = found.groups(), None
                continue
            if head is None:
                continue
            value = line.strip()
            if detail is None and value.startswith("string "):
                detail = value[len("string "):].strip('"')
            elif detail is not None and value.startswith("int32 "):
                moment, sender, path, member = float(head[0]), head[1], head[2], head[4]
                head = None
                if detail not in ("showing", "focused") or value != "int32 1":
                    continue
                # Asked at once, beside the reading: the game renews some of its
                # objects, and an old one no longer answers; asked one after another,
                # the questions would fall behind on a busy machine.
                role = self.asking.submit(self.role, sender, path)
                with self.lock:
                    self.events.append((moment, detail, role))

    def role(self, sender, path):
        # Asked for each event: Qt gives a new object the path of one gone before, which
        # may have had another role. An object renewed since, which no longer answers,
        # keeps the role it was last found with.
        try:
            said = self.bus.call_sync(sender, path, "org.a11y.atspi.Accessible", "GetRoleName", None,
                                      self.reply_type, self.no_flags, 5000, None).unpack()[0]
        except self.call_error:
            said = None
        with self.roles_lock:
            if said is not None:
                self.roles[(sender, path)] = said
            return self.roles.get((sender, path))

    def close(self):
        self.asking.shutdown(wait=True)
        self.bus.close_sync(None)

    def moments(self, detail, role, since):
        """When objects of role came to have detail ("showing", "focused"), since a
        wall-clock moment."""
        with self.lock:
            events = list(self.events)
        return [e[0] for e in events if e[0] >= since and e[1] == detail and e[2].result() == role]


class Orca:
    """An Orca of its own, in a namespace of its own, logging to a file of its own."""

    def __init__(self, processes, prefix, env, folder):
        self.log = folder / "orca.log"
        prefs = folder / "prefs"
        prefs.mkdir()
        options = []
        help_text = subprocess.run(["orca", "--help"], capture_output=True, text=True).stdout
        if "--user-prefs" in help_text:
            (prefs / "orca-customizations.py").write_text(CUSTOMIZATIONS)
            options.append(f"--user-prefs={prefs}")
        self.out = open(folder / "orca.out", "wb")
        self.process = processes.start([*prefix, "orca", *options, f"--debug-file={self.log}"],
                                       env=env, stdout=self.out, stderr=subprocess.STDOUT)
        harness.wait_for(lambda: "SPEECH OUTPUT: 'Screen reader on" in self.text(), 30,
                         f"Orca did not start: {(folder / 'orca.out').read_text(errors='replace')[-500:]}")

    def text(self):
        try:
            return self.log.read_text(errors="replace")
        except FileNotFoundError:
            return ""

    def utterances(self):
        """What Orca said, one utterance an item. A notification is spoken as its role
        word and its text, which Orca 43 says as one utterance and later ones as two:
        joined here."""
        # Flat review's lines end with a list of their voices.
        said = re.findall(r"SPEECH OUTPUT: '(.*)' ?(?:\{.*|\[\{.*)?$", self.text(), re.M)
        joined, held = [], False
        for words in said:
            if re.fullmatch(r"notification\.?", words):
                held = True
                continue
            joined.append(f"notification {words}" if held else words)
            held = False
        return joined

    def braille(self):
        return [line.rstrip() for line in re.findall(r"BRAILLE LINE:  '(.*)'$", self.text(), re.M)]

    def listed(self):
        # Orca 48 puts spaces around the entry.
        return re.findall(r"NOTIFICATION PRESENTER: Adding ' *(.*[^ ]) *'\.$", self.text(), re.M)

    def told(self, text):
        """How many times text was told as a notification; Orca may end it with a stop."""
        return sum(u in (f"notification {text}", f"notification {text}.") for u in self.utterances())

    def said(self, text):
        """How many utterances hold text."""
        return sum(text in u for u in self.utterances())

    def began(self, text):
        """How many utterances begin with text: what an object's own speech says, not a
        flat review line that holds it among others."""
        return sum(u.startswith(text) for u in self.utterances())


@pytest.fixture
def reader(failure_logs, processes, session_bus, tmp_path, runtime_dir):
    """start(server) -> an Orca for the next game on the X server, the screen reader
    switched on; the accessibility bus's events are recorded from the first."""
    prefix, why = namespace_prefix()
    if prefix is None:
        pytest.skip(f"no process namespace with its own /proc can be made here ({why}), "
                    "so Orca could meet another Orca of this user and refuse to start")
    env = {**os.environ, "DBUS_SESSION_BUS_ADDRESS": session_bus, "XDG_RUNTIME_DIR": str(runtime_dir)}
    env.pop("WAYLAND_DISPLAY", None)
    # The accessibility bus of Debian 12 and 13 has a ScreenReaderEnabled switch, which
    # programs read to know that a screen reader runs. Newer ones have only IsEnabled,
    # which the bus turns on by itself once a screen reader listens for events.
    status = a11y_status(session_bus, "org.freedesktop.DBus.Properties.GetAll", "org.a11y.Status")
    switch = "ScreenReaderEnabled" in status
    if switch:
        a11y_status(session_bus, "org.freedesktop.DBus.Properties.Set", "org.a11y.Status",
                    "ScreenReaderEnabled", "<true>")
    address = re.search(r"'([^']+)'", a11y_status(session_bus, "org.a11y.Bus.GetAddress")).group(1)
    events = Events(processes, address)
    orcas = []

    def start(server):
        if orcas:
            processes.stop(orcas[-1].process)
        folder = tmp_path / f"orca{len(orcas) + 1}"
        folder.mkdir()
        failure_logs.append(folder / "orca.log")
        orca = Orca(processes, prefix, {**env, **server.env()}, folder)
        orcas.append(orca)
        if not switch:
            harness.wait_for(lambda: "true" in a11y_status(session_bus, "org.freedesktop.DBus.Properties.Get",
                                                           "org.a11y.Status", "IsEnabled"),
                             10, "the accessibility bus did not turn IsEnabled on for Orca")
        return orca

    start.events = events
    yield start
    events.close()
    for orca in orcas:
        orca.out.close()


def orca_key(server, name):
    """name with Orca's modifier, Insert, held."""
    keyboard = harness.Keyboard(server)
    insert = keyboard._keycode(harness.XK.string_to_keysym("Insert"))[0]
    keycode = keyboard._keycode(harness.XK.string_to_keysym(name))[0]
    for code, down in ((insert, True), (keycode, True), (keycode, False), (insert, False)):
        keyboard._press(code, down)
    keyboard.xlib.sync()


def press(server, name):
    harness.Keyboard(server).key(name)


def wall(monotonic_moment):
    """A monotonic moment as wall-clock time, as the accessibility bus's are."""
    return monotonic_moment + (time.time() - time.monotonic())


def expect_said(orca, text, times, what):
    """Waits for Orca, which may lag for seconds, to have said text (a notification
    when told=True) at least times, then checks it was no more."""
    harness.wait_for(lambda: what(text) >= times, 30,
                     f"'{text}' was said {what(text)} times, not {times}: {orca.utterances()}")
    return what(text)


class Player:
    """Plays a game with Orca on, noting when the screen showed each message and
    when the game told it."""

    def __init__(self, game, orca, events, server):
        self.game, self.orca, self.events, self.server = game, orca, events, server
        self.told = []  # (message, last moment the screen did not show it, first it did)
        self.openings = []  # (screen moment, focus event moments)

    def await_question(self):
        _, opened = harness.first_moment(self.game.question_open, 10, "no question appeared")
        self.openings.append(wall(opened))
        return opened

    def message_after(self, entry, text, spoken):
        """The message line changes to text after entry is answered, or after the
        message before it when entry is None: notes when the screen showed it."""
        before = self.game.message_print()
        sent = self.game.send_to_question(entry) if entry is not None else None
        _, unseen, shown = harness.appearance(lambda: self.game.message_print() != before, 5,
                                              f"the message line did not change to '{text}'")
        if sent is not None:
            print(f"'{text}': on the screen {(shown - sent) * 1000:.0f} ms after the key that brought it")
        self.game.expect_message(text, 1)
        # What Orca says of it is waited for later: Orca may lag for seconds, and the
        # game goes on meanwhile, so waiting here would see the next question, or the
        # secret angle, only once it was long on the screen, at the wrong moment.
        self.told.append((spoken, wall(unseen) if unseen is not None else None, wall(shown)))
        return shown

    def review(self, key, text, with_orca=False):
        """Presses a key of Orca's and waits for it to say text; fails saying what it
        said instead."""
        before = len(self.orca.utterances())
        times = self.orca.said(text)
        (orca_key if with_orca else press)(self.server, key)
        said = lambda: " | ".join(self.orca.utterances()[before:])
        try:
            harness.wait_for(lambda: self.orca.said(text) > times, 15, "")
        except harness.Timeout:
            raise AssertionError(f"{key} did not give '{text}'; Orca said: {said()}") from None
        return said()

    def focus_reached(self, role, text):
        """Waits for Orca to have moved its focus to an object of role holding text,
        and to have said so."""
        # Orca 43 writes "[label | words]", later ones "[label: 'words']".
        moved = harness.wait_for(
            lambda: re.search(rf"Changing locus ?of ?focus from .* to \[{role}(?: \| |: '){re.escape(text)}",
                              self.orca.text(), re.I),
            30, f"Orca's focus did not reach the {role} '{text}'")
        harness.wait_for(lambda: text in self.orca.text()[moved.end():].split("SPEECH OUTPUT:", 1)[-1]
                         if "SPEECH OUTPUT:" in self.orca.text()[moved.end():] else False,
                         30, f"Orca did not speak the {role} '{text}' it moved to")


class SwayWindow:
    """The game's window as sway shows it, nested on the X display: its place read from
    sway's tree, its pixels from the X window sway draws its output in."""

    def __init__(self, server, sway, pid):
        self.server, self.sway, self.pid = server, sway, pid
        self.output = harness.wait_for(lambda: next(iter(self._outputs()), None), 10, "sway shows no output")

    def _outputs(self):
        found = []
        for child in self.server.root.query_tree().children:
            try:
                if child.get_attributes().map_state == harness.X.IsViewable:
                    found.append(harness.Window(self.server, child))
            except harness.xerror.XError:
                continue
        return found

    def node(self):
        tree = json.loads(self.sway.msg("-t", "get_tree"))

        def walk(node):
            if node.get("pid") == self.pid and node.get("window_rect"):
                return node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                found = walk(child)
                if found:
                    return found
            return None

        return walk(tree)

    def geometry(self):
        node = self.node()
        ox, oy, _, _ = self.output.geometry()
        r, w = node["rect"], node["window_rect"]
        return ox + r["x"] + w["x"], oy + r["y"] + w["y"], w["width"], w["height"]

    def screenshot(self, x=0, y=0, width=None, height=None):
        gx, gy, gw, gh = self.geometry()
        return self.server.screenshot(gx + x, gy + y, gw if width is None else width,
                                      gh if height is None else height)

    def activate(self):
        # No window manager on the X display: the keyboard goes to sway's window as given.
        self.server.xlib.set_input_focus(self.output.x, harness.X.RevertToParent, harness.X.CurrentTime)
        self.server.xlib.sync()
        self.sway.msg(f"[pid={self.pid}] focus")

    def close(self):
        closed = time.monotonic()
        self.sway.msg(f"[pid={self.pid}] kill")
        return closed


class Sway:
    """sway nested on the X display, run as nobody, since it refuses root; its folder
    is one nobody may use, made for it and removed after."""

    def __init__(self, processes, server, folder, log):
        self.folder = folder
        config = folder / "config"
        config.write_text("focus_follows_mouse no\ndefault_border none\n")
        as_nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] if os.geteuid() == 0 else []
        if as_nobody:
            shutil.chown(folder, "nobody", "nogroup")
        os.chmod(folder, 0o700)
        os.chmod(config, 0o644)
        self.log = open(log, "wb")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": server.name, "XDG_RUNTIME_DIR": str(folder),
               "WLR_BACKENDS": "x11", "WLR_RENDERER": "pixman", "WLR_X11_OUTPUTS": "1"}
        self.process = processes.start([*as_nobody, "sway", "-c", str(config)], env=env,
                                       stdout=self.log, stderr=subprocess.STDOUT)

        def sockets():
            if self.process.poll() is not None:
                raise AssertionError(f"sway ended: {log.read_text()[-500:]}")
            ipc = list(folder.glob("sway-ipc.*.sock"))
            wayland = [p for p in folder.glob("wayland-*") if p.is_socket()]
            return (ipc[0], wayland[0]) if ipc and wayland else None

        self.ipc, self.wayland = harness.wait_for(sockets, 20, "sway did not start")

    def msg(self, *arguments):
        return subprocess.run(["swaymsg", "-s", str(self.ipc), *arguments], capture_output=True, text=True,
                              check=True).stdout


@pytest.fixture
def wayland_folder():
    folder = tempfile.mkdtemp(prefix="zirkova-sway-")
    try:
        yield harness.Path(folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


ENDINGS = {
    "lost": ["abc", "abc", "45", "45", "45"],
    "cancelled": ["Escape"],
    "won": ["turn"],
}


@pytest.fixture(params=["X11", "Wayland"])
def platform(request):
    if request.param == "Wayland":
        for needed in ("sway", "swaymsg"):
            if not shutil.which(needed):
                pytest.skip(f"{needed} is not installed")
        if not list(harness.Path("/usr/lib").glob("*/qt6/plugins/platforms/libqwayland*.so")):
            pytest.skip("qt6-wayland is not installed")
    return request.param


@pytest.mark.parametrize("ending", list(ENDINGS))
def test_by_ear(ending, platform, processes, new_display, start_game, reader, request):
    # sway, nested, is the only window on its display.
    display = new_display(window_manager=platform == "X11")
    orca = reader(display)
    events = reader.events
    if platform == "X11":
        game = start_game(display)
        game.await_scene()
    else:
        sway = Sway(processes, display, request.getfixturevalue("wayland_folder"),
                    request.getfixturevalue("tmp_path") / "sway.log")
        request.addfinalizer(sway.log.close)
        game = start_game(display, env={"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": str(sway.wayland)})
        game.window = SwayWindow(display, sway, game.pid)
        harness.wait_for(game.window.node, 10, "sway shows no window of the game")
        game.shown_at = time.monotonic()
        harness.wait_for(game.band_shows_picture, 10, "the scene does not show the picture")
    turn = game.pointer_at_rest()
    player = Player(game, orca, events, display)
    lives = 3
    opening = 0
    complaints = 0
    asked = False
    for entry in ENDINGS[ending]:
        if entry == "turn":
            entry = str(turn)
        if not asked:
            asked = True
            player.await_question()
            opening += 1
            # The question is told as it opens, without a key: the prompt, and from the
            # second on the lives left, once.
            prompts = expect_said(orca, PROMPT, opening, orca.began)
            if opening == 1:
                assert "Zirkova dialog" in orca.utterances(), orca.utterances()
            else:
                lives_text = f"Try again! Lives left: {lives}"
                # Told once as the message, once as the question opens.
                assert expect_said(orca, lives_text, 2, orca.said) == 2, orca.utterances()
            assert prompts == opening, f"the prompt was said {prompts} times at opening {opening}"
            if ending == "lost" and opening == 2:
                # Flat review during the question reads the panel.
                player.review("KP_Up", PROMPT)
        if entry == "abc":
            complaints += 1
            game.answer_refused(entry)
            assert expect_said(orca, NOT_A_NUMBER, complaints, orca.told) == complaints
            continue
        if entry == "Escape":
            player.message_after(entry, "Game cancelled.", "Game cancelled.")
            break
        if entry == str(turn):
            player.message_after(entry, f"✅ Correct! The angle was {turn}°", f"Correct! The angle was {turn}°")
            break
        lives -= 1
        if lives:
            player.message_after(entry, f"❌ Try again! Lives left: {lives}", f"Try again! Lives left: {lives}")
            asked = False
            continue
        lost = player.message_after(entry, "Better luck next time!", "Better luck next time!")
        revealed = player.message_after(None, f"The correct angle was {turn}°", f"The correct angle was {turn}°")
        # The screen is looked at as often as it can be, which under a nested compositor
        # is every few tens of milliseconds.
        assert abs(revealed - lost - 1.5) <= 0.1, f"the secret angle came {revealed - lost:.3f} s after"

    last = player.told[-1][0]
    # The end: where-am-I and braille give the last message, and flat review reads the
    # message line and the title; no button of the panel is left.
    player.focus_reached("label", last)
    said = player.review("KP_Enter", last)
    assert "button" not in said, said
    assert last in orca.braille()[-1], orca.braille()[-3:]
    player.review("KP_Up", last)
    player.review("KP_Home", "ZIRKOVA", with_orca=True)

    # Every message and every refusal was told once, no more, at the moment the screen
    # showed it; the question's focus came as the panel did.
    for text, unseen, shown in player.told:
        assert expect_said(orca, text, 1, orca.told) == 1, \
            f"'{text}' was told {orca.told(text)} times: {orca.utterances()}"
        assert orca.listed().count(text) == 1, orca.listed()
        # The recorder asks each new object's role as it reads its first event, which on
        # a busy machine can leave it behind the game: it is waited for.
        moments = harness.wait_for(
            lambda: [m for m in events.moments("showing", "notification", shown - 1) if m <= shown + 1], 10,
            f"no notification went out near '{text}' appearing")
        moment = min(moments, key=lambda m: abs(m - shown))
        late = moment - shown
        print(f"'{text}': told {late * 1000:+.0f} ms after the screen showed it")
        assert late <= 0.1, f"'{text}' was told {late * 1000:+.0f} ms after it appeared"
        # Told once the display has it, so never before the last look that did not see
        # it, however long the look that saw it took. Nested, sway shows the game's
        # frame on the X display a compositing later: told that much earlier, then.
        if unseen is not None:
            early = 0.01 if platform == "X11" else 0.25
            assert moment >= unseen - early, \
                f"'{text}' was told {(unseen - moment) * 1000:.0f} ms before a look that did not see it yet"
    if ending == "lost":
        told = [min(events.moments("showing", "notification", shown - 1), key=lambda m: abs(m - shown))
                for text, _, shown in player.told[-2:]]
        print(f"the secret angle told {told[1] - told[0]:.3f} s after 'Better luck next time!'")
        assert abs(told[1] - told[0] - 1.5) <= 0.1, f"the secret angle told {told[1] - told[0]:.3f} s after"
    for n, shown in enumerate(player.openings):
        focus = harness.wait_for(lambda: [m for m in events.moments("focused", "text", shown - 1) if m <= shown + 1],
                                 10, f"question {n + 1}: no focus went to its field")
        late = min(focus, key=lambda m: abs(m - shown)) - shown
        print(f"question {n + 1}: its field's focus {late * 1000:+.0f} ms after the panel appeared")
        # The game gives the focus as it shows the panel; a focus seen before the panel
        # is the screenshots' lag on a busy machine, the harness's, and is scaled.
        assert -harness.slack(1.0) <= late <= 0.5, \
            f"question {n + 1}: focus {late * 1000:+.0f} ms after the panel appeared"
    symbols = [u for u in orca.utterances() if "✅" in u or "❌" in u]
    assert not symbols, f"a symbol was spoken: {symbols}"
    print("Orca said:\n  " + "\n  ".join(orca.utterances()))
    game.close_and_expect_exit_0()
