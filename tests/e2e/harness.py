# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""Plays the real program on a private X display, as a player would: through the
window manager, the keyboard and what the screen shows, all from this process.

Time
    TIME_SCALE, slack(s)     the harness's own deadlines are slack(s): s seconds times
                             ZIRKOVA_E2E_TIME_SCALE (default 1). The game's own
                             durations (its pauses) are never scaled.
    wait_for(cond, s, what)  cond's first true value, looked at until slack(s) has
                             passed; fails saying `what` otherwise
    wait_steady(look, s, what)  a true value that look() gave twice in a row
    first_moment(cond, s, what)  (value, moment): looks without pausing, and notes the
                             monotonic time right after the look that first saw it
    never_for(cond, since, s, what)  fails if cond comes true before since + s (a
                             monotonic moment): a full wait, measured, not slept
    expect_wait(start, end, s, what, late)  end - start is s, seen at most `late` s long

Processes
    Processes                start(argv, ...) -> Popen in a process group of its own;
                             stop(p), stop_all(): the group and every descendant

The X display
    XServer.start(processes, size="1280x1024", depth=24) -> .name (":N"), .xlib (the
                             Xlib connection), .env(), .kill(), .alive(), .size(),
                             .screenshot(x, y, w, h) -> PIL RGB, .windows_of(pid),
                             .set_monitor(name, x, y, w, h, primary), .monitors(),
                             .window_manager_running(), .wm_supports(atom name)
    start_openbox(processes, server, log)  a window manager, waited for until it runs
    start_session_bus(processes, log) -> the bus's address
    Window                   .geometry() (x, y, width, height of the inner area, on the
                             screen), .frame_extents() (left, right, top, bottom),
                             .frame_centre(), .title(), .viewable(), .states()
                             (_NET_WM_STATE names), .icon_sizes() (of _NET_WM_ICON),
                             .screenshot(), .has_focus(), .activate(), .close(),
                             .minimise(), .resize(w, h), .request_state(*names)
    Keyboard(server)         .key("ctrl+a"), .type("45"): XTEST, no process per key

The game
    Game                     .pid, .window (once found), .find_window(), .await_scene(),
                             .scene_origin(), .scene_shot(top, bottom), .panel_box(),
                             .pointer_heading(), .pointer_at_rest(),
                             .band_shows_picture(), .question_open(), .shows_text(...),
                             .message_says(text), .expect_message(text, s),
                             .message_print(), .send_to_question(entry), .answer(entry),
                             .answer_refused(entry), .sent_at,
                             .close_and_expect_exit_0(limit), .running(), .stderr(),
                             .wait_exit(s), .expect_one_line_and_1(pattern),
                             .wait_exit_measured(s) (status, peak MiB), .peak_memory()
    TextDrawer               the texts as the game is described to write them, drawn
                             by the tests' own draw_text tool, once per text
    image_eval(expression, **images)  Pillow's image arithmetic on channel images,
                             under the name each release of Pillow gives it
    differing_pixels(a, b, fuzz)  how many pixels of two PIL images differ by more than
                             fuzz (0 to 1, the root mean square of the channels)
    intensity(pixel)         0 to 1, as the eye weighs the channels
    appstream_complaints(*args)  what appstreamcli says beyond what the project accepts

The fixtures built on these are in conftest.py.
"""

import hashlib
import math
import os
import random
import re
import select
import signal
import subprocess
import threading
import time
from pathlib import Path

import psutil
from PIL import Image, ImageChops, ImageMath
from Xlib import X, XK, Xatom, display as xdisplay, error as xerror
from Xlib import Xutil
from Xlib.ext import randr, xtest
from Xlib.protocol import event as xevent, rq

# Pillow 10.3 renamed its string-evaluating image arithmetic, and 12 removed the old
# name; the expression's form is the same under both.
image_eval = getattr(ImageMath, "unsafe_eval", None) or ImageMath.eval

TIME_SCALE = float(os.environ.get("ZIRKOVA_E2E_TIME_SCALE") or 1)

# How often a condition is looked at again; looks that take a screenshot take longer.
POLL = 0.02

# The scene's size and where its parts lie, in rows of the scene (0 at the top).
SCENE_W, SCENE_H = 700, 550
BAND = (56, 119)  # between the title and the scale: where the question's panel lies
MESSAGE_ROWS = (470, 550)


def slack(seconds):
    """A deadline of the harness's own (never a duration of the game's), scaled."""
    return seconds * TIME_SCALE


class Timeout(AssertionError):
    pass


def wait_for(condition, seconds, what, poll=POLL):
    """Looks at condition() until it gives a true value, which it returns; fails with
    `what` once slack(seconds) has passed."""
    until = time.monotonic() + slack(seconds)
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= until:
            raise Timeout(what)
        _pause(poll)


def wait_steady(look, seconds, what, poll=POLL):
    """A true value that look() gave twice in a row: what the screen shows once it has
    stopped changing."""
    last = [None]

    def steady():
        now = look()
        alike, last[0] = bool(now) and now == last[0], now
        return (now,) if alike else None

    return wait_for(steady, seconds, what, poll)[0]


def appearance(condition, seconds, what):
    """Looks at condition() without pausing, to see when it first comes true: returns
    its value and the span it came true in, monotonic, from the start of the last look
    that saw it false (None when the first look saw it true) to the moment right after
    the look that saw it true. On a busy machine a look can take long, and the span
    with it."""
    until = time.monotonic() + slack(seconds)
    unseen = None
    while True:
        started = time.monotonic()
        value = condition()
        moment = time.monotonic()
        if value:
            return value, unseen, moment
        unseen = started
        if moment >= until:
            raise Timeout(what)


def first_moment(condition, seconds, what):
    """Looks at condition() without pausing, to see the moment it first comes true:
    returns its value and the monotonic time taken right after that look."""
    value, _, moment = appearance(condition, seconds, what)
    return value, moment


def never_for(condition, since, seconds, what, poll=POLL):
    """Fails with `what` if condition() comes true before the monotonic moment
    since + seconds; returns once a look taken after that moment still saw it false.
    The span is the game's, so it is not scaled."""
    until = since + seconds
    while True:
        started = time.monotonic()
        if condition():
            raise AssertionError(f"{what} ({started - since:.2f} s after the moment that counts)")
        if started >= until:
            return
        _pause(min(poll, max(until - time.monotonic(), 0)))


def expect_wait(start, end, seconds, what, late=1.5):
    """The player waited `seconds` for `what`, from start (taken before what starts the
    wait) to end (taken after its end was seen): seen from outside it may seem longer,
    by up to slack(late), but never shorter; 10 ms are left for the clock's steps."""
    waited = end - start
    assert seconds - 0.01 <= waited <= seconds + slack(late), \
        f"{what} came after {waited * 1000:.0f} ms, not {seconds * 1000:.0f}"
    return waited


def _pause(seconds):
    # The pause between two looks at a condition; select rather than sleep, so that
    # nothing here reads as a fixed wait for something to happen.
    select.select([], [], [], seconds)


class Processes:
    """Every process a test starts, each in a process group of its own, so that
    stopping one stops whatever it started too."""

    def __init__(self):
        self.started = []

    def start(self, argv, **popen):
        process = subprocess.Popen(argv, start_new_session=True, **popen)
        self.started.append(process)
        return process

    def stop(self, process):
        _stop_tree(process)
        if process in self.started:
            self.started.remove(process)

    def stop_all(self):
        # The last started first: the game before its bus, the window manager before
        # the X server.
        while self.started:
            self.stop(self.started[-1])


def _stop_tree(process):
    try:
        tree = [psutil.Process(process.pid)]
        tree += tree[0].children(recursive=True)
    except psutil.NoSuchProcess:
        tree = []
    stopped = {p.pid for p in tree} | {process.pid}
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for p in tree:
            try:
                p.send_signal(sig)
            except psutil.NoSuchProcess:
                pass
        try:
            os.killpg(process.pid, sig)
        except (ProcessLookupError, PermissionError):
            pass
        _, alive = psutil.wait_procs(tree, timeout=slack(5))
        if process.poll() is None:
            try:
                process.wait(timeout=slack(5))
            except subprocess.TimeoutExpired:
                pass
        tree = alive
        if not alive and process.poll() is not None:
            break
    if process.poll() is None:
        process.wait()
    _remove_displays_left(stopped)


def _remove_displays_left(pids):
    """A nested compositor makes its XWayland's lock file and socket itself, writing its
    own process number in the lock; killed, it leaves both in /tmp. Those of processes
    stopped here are removed."""
    for lock in Path("/tmp").glob(".X*-lock"):
        try:
            owner = int(lock.read_bytes().strip(b"\0 \n") or 0)
        except (OSError, ValueError):
            continue
        if owner not in pids or psutil.pid_exists(owner):
            continue
        number = lock.name[len(".X"):-len("-lock")]
        for path in (lock, Path("/tmp/.X11-unix") / f"X{number}"):
            try:
                path.unlink()
            except OSError:
                pass


def _read_line(fd, seconds, what):
    until = time.monotonic() + slack(seconds)
    data = b""
    while b"\n" not in data:
        left = until - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Timeout(what)
        chunk = os.read(fd, 256)
        if not chunk:
            raise AssertionError(f"{what}: it ended first")
        data += chunk
    return data.decode().strip()


class XServer:
    """An Xvfb of its own, on a display number of its own, so tests can run side by
    side; -noreset keeps it from resetting when its first client leaves, which would
    refuse whoever comes next."""

    # The numbers Xvfb is started on. Left to choose, it takes the lowest free one;
    # the nested compositors' XWayland looks for one among the first 33 only, which a
    # few suites side by side could fill, leaving the compositor without it.
    NUMBERS = range(100, 30000)

    def __init__(self, processes, process, name, depth):
        self.processes = processes
        self.process = process
        self.name = name
        self.depth = depth
        self.xlib = wait_for(self._connect, 10, f"Xvfb on {name} does not answer")
        self.root = self.xlib.screen().root
        # The byte order the server sends pixels in; an emulated machine may differ.
        self._raw = "BGRX" if self.xlib.display.info.image_byte_order == X.LSBFirst else "XRGB"

    @classmethod
    def start(cls, processes, size="1280x1024", depth=24):
        for attempt in range(20):
            number = random.choice(cls.NUMBERS)
            read, write = os.pipe()
            try:
                process = processes.start(
                    ["Xvfb", f":{number}", "-displayfd", str(write), "-noreset", "-screen", "0",
                     f"{size}x{depth}", "-nolisten", "tcp"],
                    pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                os.close(write)
                write = None
                # It ends at once where the number is taken: another number is tried.
                try:
                    number = _read_line(read, 10, f"Xvfb did not start at {size}x{depth}")
                except Timeout:
                    raise
                except AssertionError:
                    if attempt == 19:
                        raise
                    processes.stop(process)
                    continue
            finally:
                os.close(read)
                if write is not None:
                    os.close(write)
            return cls(processes, process, f":{number}", depth)

    def _connect(self):
        try:
            return xdisplay.Display(self.name)
        except (xerror.DisplayError, ConnectionError, OSError):
            return None

    def alive(self):
        return self.process.poll() is None

    def kill(self):
        """Ends the server, as when the display goes away under a program."""
        try:
            self.xlib.close()
        except Exception:
            pass
        self.processes.stop(self.process)

    def env(self):
        return {"DISPLAY": self.name}

    def size(self):
        g = self.root.get_geometry()
        return g.width, g.height

    def atom(self, name):
        return self.xlib.intern_atom(name)

    def atom_name(self, atom):
        return self.xlib.get_atom_name(atom)

    def screenshot(self, x=0, y=0, width=None, height=None):
        """What the screen shows in the rectangle given (all of it by default), as a PIL
        RGB image; parts outside the screen are left out."""
        sw, sh = self.size()
        width = sw if width is None else width
        height = sh if height is None else height
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + width, sw), min(y + height, sh)
        if x1 <= x0 or y1 <= y0:
            return Image.new("RGB", (max(width, 1), max(height, 1)), "white")
        reply = self.root.get_image(x0, y0, x1 - x0, y1 - y0, X.ZPixmap, 0xFFFFFFFF)
        if self.depth not in (24, 32):
            return Image.frombytes("L", (x1 - x0, y1 - y0), reply.data, "raw", "L", 0, 1)
        shot = Image.frombytes("RGB", (x1 - x0, y1 - y0), reply.data, "raw", self._raw)
        if (x0, y0, x1, y1) == (x, y, x + width, y + height):
            return shot
        whole = Image.new("RGB", (width, height), "white")
        whole.paste(shot, (x0 - x, y0 - y))
        return whole

    def set_monitor(self, name, x, y, width, height, primary=False):
        """A monitor of its own over part of the screen, 96 dpi, shown by no output."""
        _SetMonitor(display=self.xlib.display, opcode=self.xlib.display.get_extension_major(randr.extname),
                    window=self.root, name=self.atom(name), primary=primary, automatic=False, x=x, y=y,
                    width=width, height=height, width_mm=round(width * 25.4 / 96),
                    height_mm=round(height * 25.4 / 96), crtcs=[])
        self.xlib.sync()

    def monitors(self):
        """(x, y, width, height, primary) of each monitor."""
        return [(m.x, m.y, m.width_in_pixels, m.height_in_pixels, bool(m.primary))
                for m in self.root.xrandr_get_monitors().monitors]

    def wm_supports(self, name):
        prop = self.root.get_full_property(self.atom("_NET_SUPPORTED"), Xatom.ATOM)
        return bool(prop) and self.atom(name) in prop.value

    def window_manager_running(self):
        """Whether a window manager runs: _NET_SUPPORTING_WM_CHECK on the root names a
        window that names itself."""
        check = self.atom("_NET_SUPPORTING_WM_CHECK")
        try:
            prop = self.root.get_full_property(check, Xatom.WINDOW)
            if not prop or not len(prop.value):
                return False
            child = self.xlib.create_resource_object("window", prop.value[0])
            own = child.get_full_property(check, Xatom.WINDOW)
            return bool(own) and own.value[0] == prop.value[0]
        except xerror.XError:
            return False

    def windows_of(self, pid):
        """The viewable windows whose _NET_WM_PID is pid, top level first."""
        atom = self.atom("_NET_WM_PID")
        found = []

        def walk(window):
            try:
                children = window.query_tree().children
            except xerror.XError:
                return
            for child in children:
                try:
                    prop = child.get_full_property(atom, Xatom.CARDINAL)
                    if prop and prop.value[0] == pid and child.get_attributes().map_state == X.IsViewable:
                        found.append(Window(self, child))
                        continue
                except xerror.XError:
                    continue
                walk(child)

        walk(self.root)
        return found

    def send_to_root(self, window, type_name, data):
        message = xevent.ClientMessage(window=window, client_type=self.atom(type_name),
                                       data=(32, (list(data) + [0] * 5)[:5]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.xlib.sync()


class _SetMonitor(rq.Request):
    # RandR's SetMonitor, its monitor spelled out: the library's own packs it wrongly.
    _request = rq.Struct(
        rq.Card8("opcode"), rq.Opcode(43), rq.RequestLength(), rq.Window("window"),
        rq.Card32("name"), rq.Bool("primary"), rq.Bool("automatic"), rq.LengthOf("crtcs", 2),
        rq.Int16("x"), rq.Int16("y"), rq.Card16("width"), rq.Card16("height"),
        rq.Card32("width_mm"), rq.Card32("height_mm"), rq.List("crtcs", rq.Card32Obj))


class Window:
    def __init__(self, server, xwindow):
        self.server = server
        self.x = xwindow
        self.id = xwindow.id

    def geometry(self):
        """The inner area's place on the screen and its size: (x, y, width, height)."""
        g = self.x.get_geometry()
        at = self.x.translate_coords(self.server.root, 0, 0)
        return -at.x, -at.y, g.width, g.height

    def frame_extents(self):
        prop = self.x.get_full_property(self.server.atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        return tuple(prop.value) if prop and len(prop.value) == 4 else (0, 0, 0, 0)

    def frame_centre(self):
        """Where the player sees the window: its frame's centre, as (x, y)."""
        x, y, w, h = self.geometry()
        left, right, top, bottom = self.frame_extents()
        return x - left + (left + w + right) // 2, y - top + (top + h + bottom) // 2

    def title(self):
        for name, kind in (("_NET_WM_NAME", self.server.atom("UTF8_STRING")), ("WM_NAME", X.AnyPropertyType)):
            prop = self.x.get_full_property(self.server.atom(name), kind)
            if prop and prop.value:
                value = prop.value
                return value.decode() if isinstance(value, bytes) else str(value)
        return ""

    def viewable(self):
        try:
            return self.x.get_attributes().map_state == X.IsViewable
        except xerror.XError:
            return False

    def states(self):
        prop = self.x.get_full_property(self.server.atom("_NET_WM_STATE"), Xatom.ATOM)
        return {self.server.atom_name(a) for a in prop.value} if prop else set()

    def icon_sizes(self):
        """The sizes (width, height) that _NET_WM_ICON holds, in its order."""
        prop = self.x.get_full_property(self.server.atom("_NET_WM_ICON"), Xatom.CARDINAL, sizehint=1 << 22)
        values = list(prop.value) if prop else []
        sizes = []
        while len(values) >= 2:
            w, h = values[0], values[1]
            sizes.append((w, h))
            values = values[2 + w * h:]
        return sizes

    def screenshot(self, x=0, y=0, width=None, height=None):
        """What the screen shows of the inner area, from (x, y) within it."""
        wx, wy, ww, wh = self.geometry()
        return self.server.screenshot(wx + x, wy + y, ww - x if width is None else width,
                                      wh - y if height is None else height)

    def has_focus(self):
        focus = self.server.xlib.get_input_focus().focus
        return isinstance(focus, type(self.x)) and focus.id == self.id

    def activate(self):
        """Gives the window the keyboard, as a click on it would: through the window
        manager where there is one, else directly."""
        if self.has_focus():
            return
        if self.server.wm_supports("_NET_ACTIVE_WINDOW"):
            # 2: asked for by the player's tools, which window managers obey.
            self.server.send_to_root(self.x, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])
            try:
                wait_for(self.has_focus, 2, "the window manager did not give the window the keyboard")
                return
            except Timeout:
                pass
        self.x.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.server.xlib.sync()
        wait_for(self.has_focus, 5, "the window does not take the keyboard")

    def close(self):
        """Asks for the window to close, as its close button does; returns the moment."""
        if self.server.wm_supports("_NET_CLOSE_WINDOW"):
            self.server.send_to_root(self.x, "_NET_CLOSE_WINDOW", [X.CurrentTime, 2])
        else:
            message = xevent.ClientMessage(
                window=self.x, client_type=self.server.atom("WM_PROTOCOLS"),
                data=(32, [self.server.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
            self.x.send_event(message)
            self.server.xlib.sync()
        return time.monotonic()

    def minimise(self):
        message = xevent.ClientMessage(window=self.x, client_type=self.server.atom("WM_CHANGE_STATE"),
                                       data=(32, [Xutil.IconicState, 0, 0, 0, 0]))
        self.server.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.server.xlib.sync()

    def request_state(self, *names):
        """Asks the window manager to add _NET_WM_STATE_<name> for each name given."""
        atoms = [self.server.atom("_NET_WM_STATE_" + n.upper()) for n in names]
        self.server.send_to_root(self.x, "_NET_WM_STATE", [1] + (atoms + [0])[:2] + [2])

    def resize(self, width, height):
        """Resizes the window itself, as a program may without asking anyone."""
        self.x.configure(width=width, height=height)
        self.server.xlib.sync()


class Keyboard:
    """Keys typed through the X server with XTEST, as from a real keyboard."""

    def __init__(self, server):
        self.server = server
        self.xlib = server.xlib

    def _keycode(self, keysym):
        """(keycode, shifted) for keysym, mapping a spare keycode to it if none has it."""
        for keycode, index in self.xlib.keysym_to_keycodes(keysym):
            if index in (0, 1):
                return keycode, index == 1
        first = self.xlib.display.info.min_keycode
        count = self.xlib.display.info.max_keycode - first + 1
        mapping = self.xlib.get_keyboard_mapping(first, count)
        for offset, syms in enumerate(mapping):
            if not any(syms):
                keycode = first + offset
                self.xlib.change_keyboard_mapping(keycode, [(keysym,) * len(syms)])
                self.xlib.sync()
                wait_for(lambda: self.xlib.keycode_to_keysym(keycode, 0) == keysym, 5,
                         "the keyboard does not take a new key")
                return keycode, False
        raise AssertionError(f"no spare key for keysym {keysym:#x}")

    def _press(self, keycode, down):
        xtest.fake_input(self.xlib, X.KeyPress if down else X.KeyRelease, keycode)

    def key(self, combination):
        """A key with modifiers, named as "ctrl+a", "Return", "Escape"."""
        names = combination.split("+")
        modifiers = [{"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}[n] for n in names[:-1]]
        codes = [self._keycode(XK.string_to_keysym(m))[0] for m in modifiers]
        keysym = XK.string_to_keysym(names[-1])
        assert keysym, f"no key named {names[-1]}"
        keycode, shifted = self._keycode(keysym)
        if shifted:
            codes.append(self._keycode(XK.XK_Shift_L)[0])
        for code in codes:
            self._press(code, True)
        self._press(keycode, True)
        self._press(keycode, False)
        for code in reversed(codes):
            self._press(code, False)
        self.xlib.sync()

    def type(self, text):
        shift = self._keycode(XK.XK_Shift_L)[0]
        for char in text:
            code = ord(char)
            keysym = code if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF else 0x01000000 + code
            keycode, shifted = self._keycode(keysym)
            if shifted:
                self._press(shift, True)
            self._press(keycode, True)
            self._press(keycode, False)
            if shifted:
                self._press(shift, False)
        self.xlib.sync()


def start_openbox(processes, server, log):
    """openbox on the server, waited for until it manages the screen."""
    process = processes.start(["openbox"], env={**os.environ, **server.env()},
                              stdout=log, stderr=subprocess.STDOUT)

    def running():
        if process.poll() is not None:
            raise AssertionError(f"openbox ended at once: {Path(log.name).read_text()}")
        return server.window_manager_running()

    wait_for(running, 10, "openbox did not start")
    return process


def start_session_bus(processes, log):
    """A session bus of the test's own; returns its address. It listens on an abstract
    socket, which leaves no file behind: a socket's path may have only 99 characters,
    which a build folder's may take already."""
    read, write = os.pipe()
    name = f"zirkova-e2e-{os.getpid()}-{os.urandom(8).hex()}"
    try:
        processes.start(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                         f"--address=unix:abstract={name}", f"--print-address={write}"],
                        pass_fds=(write,), stdout=log, stderr=subprocess.STDOUT)
        os.close(write)
        write = None
        try:
            return _read_line(read, 10, "the session bus did not start")
        except AssertionError as failure:
            raise AssertionError(f"{failure}: {Path(log.name).read_text()}") from None
    finally:
        os.close(read)
        if write is not None:
            os.close(write)


def appstream_complaints(*args):
    """What appstreamcli, run with args (validate FILE, validate-tree DIR), complains of,
    beyond the one the project accepts: it has no homepage yet, and invents none, so
    url-homepage-missing is allowed. AppStream before 1.0 does not know the <developer>
    block, which came with 1.0, and notes it as an unknown tag; that is allowed there
    too, and only there. "" when there is nothing else."""
    accepted = r": url-homepage-missing$"
    version = subprocess.run(["appstreamcli", "--version"], capture_output=True, text=True).stdout.split()[-1]
    if int(version.split(".")[0]) < 1:
        accepted += r"|: unknown-tag developer$"
    done = subprocess.run(["appstreamcli", *args], capture_output=True, text=True)
    said = done.stdout + done.stderr
    issues = [line for line in said.splitlines() if re.match(r"^\s*[EWIP]: ", line)]
    complaints = [line for line in issues if not re.search(accepted, line)]
    if complaints:
        return "\n".join(complaints)
    # A failure that names no issue (an unreadable file, say) is a complaint too.
    return said if done.returncode != 0 and not issues else ""


def differing_pixels(a, b, fuzz):
    """How many pixels of two images of one size differ by more than fuzz (0 to 1) in
    the root mean square of their channels."""
    assert a.size == b.size, f"{a.size} against {b.size}"
    r, g, b = ImageChops.difference(a.convert("RGB"), b.convert("RGB")).split()
    over = image_eval("(r * r + g * g + b * b) > limit", r=r, g=g, b=b, limit=int(3 * (fuzz * 255) ** 2))
    return over.convert("L").histogram()[1]


# The symbols that open the win and the try-again messages.
SYMBOLS = ("\u2705", "\u274c")


_has_symbol = {}


def _a_font_has(symbol, env):
    """Whether any font the game would find with env has symbol: a player without the
    emoji font, as a build daemon has, sees the game's own."""
    key = (symbol, tuple(sorted(env.items())))
    if key not in _has_symbol:
        found = subprocess.run(["fc-list", f":charset={ord(symbol):x}", "family"], capture_output=True,
                               env={**os.environ, **env}, timeout=slack(30))
        _has_symbol[key] = bool(found.stdout.strip())
    return _has_symbol[key]


def _ink_columns(image, background):
    """How dark each column of image is against background: the sum, over its rows,
    of how far each pixel is from the background's, 0 to 1."""
    difference = ImageChops.difference(image, background).convert("L")
    width, height = difference.size
    data = difference.load()
    return [sum(data[x, y] for y in range(height)) / 255 for x in range(width)]


def _profile_distance(mine, theirs):
    """The least sum of differences between two columns' ink profiles, theirs moved by
    any of -1 to 1 pixel in sixteenths, read between its columns."""
    def at(x):
        left = math.floor(x)
        part = x - left
        value = lambda i: theirs[i] if 0 <= i < len(theirs) else 0
        return value(left) * (1 - part) + value(left + 1) * part

    return min(sum(abs(mine[x] - at(x - k / 16)) for x in range(len(mine))) for k in range(-16, 17))


def intensity(pixel):
    """A pixel's intensity, 0 to 1, as the eye weighs its channels."""
    r, g, b = pixel[:3]
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255


class TextDrawer:
    """The tests' own drawing of the texts, made once per text and font settings."""

    def __init__(self, tool, folder):
        self.tool = tool
        self.folder = Path(folder)
        self.drawn = {}

    def draw(self, text, family, points, style, y, env=None):
        key = (text, family, points, style, y, tuple(sorted((env or {}).items())))
        if key not in self.drawn:
            self.folder.mkdir(parents=True, exist_ok=True)
            out = self.folder / f"drawn-{hashlib.md5(repr(key).encode()).hexdigest()[:16]}.png"
            # Qt wants a runtime folder; without one it makes its own in /tmp, to stay.
            runtime = self.folder / "runtime"
            runtime.mkdir(mode=0o700, exist_ok=True)
            done = subprocess.run([str(self.tool), text, family, str(points), style, str(y), str(out)],
                                  env={**os.environ, "XDG_RUNTIME_DIR": str(runtime), **(env or {})},
                                  capture_output=True, timeout=slack(30))
            assert done.returncode == 0, f"cannot draw '{text}': {done.stderr.decode()}"
            with Image.open(out) as image:
                self.drawn[key] = image.convert("RGB")
        return self.drawn[key]


class Game:
    """The real program, started in a folder of its own with its output in files."""

    def __init__(self, processes, server, argv, folder, env, out_folder, picture=None, drawer=None,
                 font_env=None):
        self.server = server
        self.folder = Path(folder)
        self.picture = picture
        self.drawer = drawer
        self.font_env = font_env or {}
        # A variable given as None is left out.
        env = {k: v for k, v in env.items() if v is not None}
        self.out_path = Path(out_folder) / "out"
        self.err_path = Path(out_folder) / "err"
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.process = processes.start(argv, cwd=folder, env=env, stdout=out, stderr=err)
        self.pid = self.process.pid
        self.processes = processes
        self.window = None
        self.shown_at = None
        self._band = None

    def stderr(self):
        return self.err_path.read_text(errors="replace")

    def running(self):
        return self.process.poll() is None

    def expect_one_line_and_1(self, pattern, seconds=10):
        """The game ends with status 1, saying why in one line, which matches pattern (a
        regular expression, searched); returns the line."""
        status = self.wait_exit(seconds)
        said = self.stderr()
        assert status == 1, f"status {status}, not 1: {said}"
        assert said.count("\n") == 1 and said.endswith("\n"), f"not one line: {said}"
        assert re.search(pattern, said), f"'{said.strip()}' does not match '{pattern}'"
        return said.strip()

    def wait_exit_measured(self, seconds):
        """(status, the most memory it held, in MiB) once the game has ended; it is
        stopped, and that fails, after slack(seconds)."""
        stopper = threading.Timer(slack(seconds), lambda: os.killpg(self.pid, signal.SIGKILL))
        stopper.start()
        try:
            _, status, usage = os.wait4(self.pid, 0)
        finally:
            stopper.cancel()
        self.process.returncode = os.waitstatus_to_exitcode(status)
        assert self.process.returncode != -signal.SIGKILL, f"still running after {seconds} s, and stopped"
        return self.process.returncode, usage.ru_maxrss / 1024

    def peak_memory(self):
        """The most memory the running game has held so far, in MiB."""
        for line in Path(f"/proc/{self.pid}/status").read_text().splitlines():
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
        raise AssertionError("the game's memory cannot be read")

    def wait_exit(self, seconds):
        """The program's exit status; fails if it still runs after slack(seconds)."""
        try:
            return self.process.wait(timeout=slack(seconds))
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the game still runs after {seconds} s: {self.stderr()}") from None

    def _main_window(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the game ended with {self.process.returncode}: {self.stderr()}")
        windows = self.server.windows_of(self.pid)
        return windows[0] if windows else None

    def find_window(self):
        """Waits for the game's window, then for its place and size to settle (alike in
        two looks); notes in shown_at when it was first seen: after the game's first
        pause has begun, since the window is mapped while it runs."""
        self.window = wait_for(self._main_window, 10, "no window appeared")
        if self.shown_at is None:
            self.shown_at = time.monotonic()
        wait_steady(self.window.geometry, 5, "the window did not settle")
        return self.window

    def await_scene(self):
        """find_window, then, with a picture of ours and a window of at least the scene's
        size, waits until the scene is drawn there: the picture with no question over it,
        or, where a busy machine let the question open first, the pointer drawn."""
        self.find_window()
        _, _, w, h = self.window.geometry()
        if self.picture is not None and w >= SCENE_W and h >= SCENE_H:
            wait_for(lambda: self.band_shows_picture() or isinstance(self.pointer_heading(), int), 10,
                     "the scene does not show the picture")
        return self.window

    def scene_origin(self):
        """Where the scene's own pixels start, within the window: a larger window shows
        the scene centred, one to one."""
        _, _, w, h = self.window.geometry()
        return max((w - SCENE_W) // 2, 0), max((h - SCENE_H) // 2, 0)

    def scene_shot(self, top=0, bottom=SCENE_H):
        """Rows top to bottom of the scene as the screen shows them."""
        sx, sy = self.scene_origin()
        return self.window.screenshot(sx, sy + top, SCENE_W, bottom - top)

    def picture_band(self):
        """The band as the picture shows it: centred on a white area of the scene's size."""
        if self._band is None:
            with Image.open(self.picture) as picture:
                picture = picture.convert("RGB")
                scene = Image.new("RGB", (SCENE_W, SCENE_H), "white")
                scene.paste(picture, ((SCENE_W - picture.width) // 2, (SCENE_H - picture.height) // 2))
            self._band = scene.crop((0, BAND[0], SCENE_W, BAND[1]))
        return self._band

    def band_shows_picture(self):
        """Whether the scene's rows where the question's panel lies show the picture and
        nothing over it."""
        return differing_pixels(self.scene_shot(*BAND), self.picture_band(), 0.03) == 0

    def question_open(self):
        return self.window is not None and not self.band_shows_picture()

    def panel_box(self, shot=None):
        """The question's panel as the screen shows it over a white picture: the box,
        (left, top, right, bottom) in the scene, of what is not white between the title
        and the pointer's highest reach; None with no panel."""
        shot = shot or self.scene_shot()
        area = shot.crop((0, BAND[0], SCENE_W, 300)).convert("L").point(lambda v: 255 if v < 250 else 0)
        box = area.getbbox()
        return None if box is None else (box[0], box[1] + BAND[0], box[2], box[3] + BAND[0])

    def pointer_heading(self, shot=None):
        """Which of the 19 headings the pointer shows: the one whose points 60 and 95 px
        out from the pivot are both dark; "none" or "several" otherwise."""
        shot = shot or self.scene_shot()
        dark = []
        for d in range(0, 181, 10):
            a = math.radians(d)
            points = [(int(350 + r * math.cos(a)), int(425 - r * math.sin(a))) for r in (60, 95)]
            if all(intensity(shot.getpixel(p)) < 0.15 for p in points):
                dark.append(d)
        return dark[0] if len(dark) == 1 else "none" if not dark else "several"

    def pointer_at_rest(self):
        """Waits until the pointer has swept to the secret angle and stopped there, and
        returns that angle: a heading read twice alike and not the resting 0, or any
        heading read 1.4 s after the window was seen (the rest lasts 1 s, the game's;
        the sweep takes 0.2 s, and 0.4 s are allowed it, the harness's, scaled)."""
        since = self.shown_at if self.shown_at is not None else time.monotonic()
        previous = [None]

        def at_rest():
            heading = self.pointer_heading()
            looked = time.monotonic()
            settled = looked - since >= 1.0 + slack(0.4) or (heading == previous[0] and heading)
            if isinstance(heading, int) and settled:
                return (heading,)
            previous[0] = heading
            return None

        return wait_for(at_rest, 10, "the pointer did not come to rest")[0]

    def shows_text(self, text, family, points, style, y, top, bottom):
        """Whether rows top to bottom - 1 of the scene show exactly text, in family at
        points, style ("bold" or "italic"), black, centred on x = 0 and standing on scene
        height y, over a white picture. Texts that differ in one character differ in
        about 100 pixels; the 10 allowed are for the screen's rounding."""
        drawn = self.drawer.draw(text, family, points, style, y, self.font_env).crop((0, top, SCENE_W, bottom))
        return differing_pixels(self.scene_shot(top, bottom), drawn, 0.10) <= 10

    def message_says(self, text):
        if text[:1] in SYMBOLS and not _a_font_has(text[0], self.font_env):
            return self._says_after_own_symbol(text)
        return self.shows_text(text, "Arial", 15, "bold", -260, *MESSAGE_ROWS)

    def _says_after_own_symbol(self, text):
        """Where no font has the symbol, the game draws one of its own, as it likes: the
        line says text when it is centred and, after the symbol and a gap, holds the
        font's letters: as wide as drawn, and as dark column for column, wherever
        within a pixel they fall. (In-process, the scene's test compares them pixel
        for pixel; here the screen's rounding may differ.)"""
        background = Image.new("RGB", (SCENE_W, MESSAGE_ROWS[1] - MESSAGE_ROWS[0]), "white")
        seen = _ink_columns(self.scene_shot(*MESSAGE_ROWS), background)
        drawn = self.drawer.draw(text[2:], "Arial", 15, "bold", -260, self.font_env)
        letters = _ink_columns(drawn.crop((0, MESSAGE_ROWS[0], SCENE_W, MESSAGE_ROWS[1])), background)
        inked = [x for x, ink in enumerate(seen) if ink]
        if not inked or abs(inked[0] + inked[-1] + 1 - SCENE_W) > 4:
            return False
        # The symbol ends at the first gap of more than 2 columns.
        gap = next((x for x in range(inked[0], inked[-1]) if not any(seen[x:x + 3])), None)
        drawn_inked = [x for x, ink in enumerate(letters) if ink]
        if gap is None or not drawn_inked:
            return False
        first = next(x for x in range(gap, SCENE_W) if seen[x])
        if abs((inked[-1] - first) - (drawn_inked[-1] - drawn_inked[0])) > 1:
            return False
        mine = seen[first - 2:inked[-1] + 3]
        theirs = letters[drawn_inked[0] - 2:drawn_inked[-1] + 3]
        return _profile_distance(mine, theirs) <= 0.15 * sum(theirs)

    def expect_message(self, text, seconds):
        wait_for(lambda: self.message_says(text), seconds, f"the message line does not say '{text}'")

    def message_print(self):
        """A fingerprint of what the message line shows."""
        return hashlib.md5(self.scene_shot(*MESSAGE_ROWS).tobytes()).hexdigest()

    def send_to_question(self, entry, before_enter=None):
        """Waits for the question, gives its window the keyboard and answers entry: a key
        (Escape, Return), or text typed in place of what the field holds and sent with
        Enter, after calling before_enter() if given. Returns the moment just before the
        key that sends it."""
        wait_for(self.question_open, 10, "no question appeared")
        self.window.activate()
        keyboard = Keyboard(self.server)
        if entry in ("Escape", "Return"):
            sent = time.monotonic()
            keyboard.key(entry)
        else:
            keyboard.key("ctrl+a")
            keyboard.key("BackSpace")
            keyboard.type(entry)
            if before_enter:
                before_enter()
            sent = time.monotonic()
            keyboard.key("Return")
        self.sent_at = sent
        return sent

    def answer(self, entry):
        """Answers entry, which the question must take: its panel goes."""
        sent = self.send_to_question(entry)
        wait_for(self.band_shows_picture, 5, f"the question stayed open after '{entry}'")
        return sent

    def answer_refused(self, entry, before_enter=None):
        """Answers entry, which the question must refuse: it stays open, as seen
        throughout the 0.3 s after the Enter."""
        sent = self.send_to_question(entry, before_enter)
        never_for(lambda: not self.question_open(), sent, 0.3, f"the question did not stay open after '{entry}'")
        return sent

    def close_and_expect_exit_0(self, limit=1.0):
        """Asks the window manager to close the main window, and checks that the program
        ends with status 0 within limit seconds (a bound of the game's, scaled only as
        the harness's slack). Returns how long it took."""
        closed = self.window.close()
        try:
            status = self.process.wait(timeout=slack(limit))
        except subprocess.TimeoutExpired:
            raise AssertionError(f"still running {limit * 1000:.0f} ms after the window was closed") from None
        took = time.monotonic() - closed
        assert status == 0, f"ended with status {status}: {self.stderr()}"
        return took
