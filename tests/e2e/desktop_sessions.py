# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""The desktops the game is played on: how each starts on a private X display, how the
game starts on it, where its window is, and how a player asks that window to close, to
go full screen, to maximise or to take a tile."""

import contextlib
import json
import os
import pwd
import shutil
import socket
import struct
import subprocess
import tempfile
from dataclasses import dataclass
from pathlib import Path

import psutil
import Xlib.ext
from Xlib import X, XK, error
from Xlib.ext import xtest

from harness import Timeout, Window, XServer, slack, wait_for

# The game's id, which a desktop knows it by.
APP_ID = "org.zirkova.zirkova"
# Compositors nested in the X display get an output smaller than it, so that the X
# pointer can rest outside the output and draw nothing in it.
OUTPUT = (1280, 1024)
NESTED_SCREEN = (1400, 1100)
# The unprivileged player of the nested compositors: sway refuses root, and a client
# of another user is refused.
PLAYER = "nobody"


@dataclass(frozen=True)
class Desktop:
    name: str
    packages: tuple
    # "x11" for a window manager on the X display, else the compositor nested in it.
    kind: str
    # Natively on Wayland (True), through XWayland (False); None on X11.
    native: object = None
    wm: tuple = ()
    # Files written into the window manager's fresh home folder, as (path, text).
    home: tuple = ()

    @property
    def nested(self):
        return self.kind != "x11"


WAYLAND = ("qt6-wayland",)
XWAYLAND = ("xwayland",)
DESKTOPS = [
    Desktop("openbox", ("openbox",), "x11", wm=("openbox",)),
    Desktop("xfwm4", ("xfwm4",), "x11", wm=("xfwm4", "--compositor=off")),
    Desktop("icewm", ("icewm",), "x11", wm=("icewm",)),
    # Its wallpaper setter fails on a bare X display and says so in a window of its own,
    # over the game, at a moment of its own choosing.
    Desktop("fluxbox", ("fluxbox",), "x11", wm=("fluxbox",), home=((".fluxbox/overlay", "background: none\n"),)),
    Desktop("i3", ("i3-wm",), "x11", wm=("i3", "-c", "{work}/i3.config")),
    Desktop("sway", ("sway",) + XWAYLAND + WAYLAND, "sway", native=True),
    # Without the style it draws no title bars.
    Desktop("kwin-x11", ("kwin-x11", "kwin-style-breeze"), "x11", wm=("kwin_x11",)),
    Desktop("mutter-x11", ("mutter",), "x11", wm=("mutter", "--x11")),
    Desktop("metacity", ("metacity",), "x11", wm=("metacity",)),
    Desktop("awesome", ("awesome",), "x11", wm=("awesome",)),
    Desktop("sway-xwayland", ("sway",) + XWAYLAND, "sway", native=False),
    Desktop("weston", ("weston",) + WAYLAND, "weston", native=True),
    Desktop("weston-xwayland", ("weston",) + XWAYLAND, "weston", native=False),
    Desktop("kwin-wayland", ("kwin-wayland", "kwin-style-breeze") + WAYLAND, "kwin", native=True),
    Desktop("kwin-wayland-xwayland", ("kwin-wayland", "kwin-style-breeze") + XWAYLAND, "kwin", native=False),
    Desktop("mutter", ("mutter",) + WAYLAND, "mutter", native=True),
    Desktop("mutter-xwayland", ("mutter",) + XWAYLAND, "mutter", native=False),
]


def missing_packages(desktop):
    def installed(package):
        out = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                             capture_output=True, text=True).stdout
        return "install ok installed" in out
    return [p for p in desktop.packages if not installed(p)]


@contextlib.contextmanager
def without_xlib_extensions():
    """Connections to X made meanwhile load none of python-xlib's extensions: those of
    XWayland number their events so that two of them clash in python-xlib 0.33, which
    then cannot connect. The game's windows there need the core protocol only."""
    saved = Xlib.ext.__extensions__
    Xlib.ext.__extensions__ = []
    try:
        yield
    finally:
        Xlib.ext.__extensions__ = saved


class Unsupported(Exception):
    """A state this desktop has no key or command for."""


def ipc(path, command, payload=b""):
    """One message of the window manager's IPC (i3's and sway's): 0 runs commands, 4
    gives the tree. Spoken in process: no program per look."""
    with socket.socket(socket.AF_UNIX) as s:
        s.connect(path)
        s.sendall(b"i3-ipc" + struct.pack("=II", len(payload), command) + payload)
        head = b""
        while len(head) < 14:
            chunk = s.recv(14 - len(head))
            if not chunk:
                raise ConnectionError("the window manager closed its socket")
            head += chunk
        size, _ = struct.unpack("=II", head[6:])
        body = b""
        while len(body) < size:
            chunk = s.recv(size - len(body))
            if not chunk:
                raise ConnectionError("the window manager closed its socket")
            body += chunk
    return json.loads(body)


def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)


def managed(window):
    """The window manager has taken the window in: its WM_STATE is Normal."""
    server = window.server
    try:
        prop = window.x.get_full_property(server.atom("WM_STATE"), X.AnyPropertyType)
    except error.XError:
        return False
    return bool(prop) and prop.value[0] == 1


def work_area(server):
    """The screen without the window manager's panels, where it tells."""
    prop = server.root.get_full_property(server.atom("_NET_WORKAREA"), X.AnyPropertyType)
    if prop and len(prop.value) >= 4:
        return tuple(prop.value[:4])
    return (0, 0) + server.size()


def press(server, *combos):
    """Keys pressed on whatever has the focus, each "name" or "mod+...+name"; the
    compositors' own keys need Super, which a player's keyboard has."""
    d = server.xlib
    for combo in combos:
        codes = []
        for name in combo.split("+"):
            name = {"alt": "Alt_L", "super": "Super_L", "ctrl": "Control_L", "shift": "Shift_L"}.get(name, name)
            codes.append(d.keysym_to_keycode(XK.string_to_keysym(name)))
        for code in codes:
            xtest.fake_input(d, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(d, X.KeyRelease, code)
    d.sync()


def move_pointer(server, x, y):
    xtest.fake_input(server.xlib, X.MotionNotify, x=x, y=y)
    server.xlib.sync()


def click(server, x, y):
    move_pointer(server, x, y)
    xtest.fake_input(server.xlib, X.ButtonPress, 1)
    xtest.fake_input(server.xlib, X.ButtonRelease, 1)
    server.xlib.sync()


class Session:
    """One desktop on the private X display `screen` (a harness.XServer), its processes
    among `processes`, its files in `work`.

    controls says how the game's window is known: "x11", by its X window on game_x;
    "sway", by sway's tree; "keys", natively on a compositor that tells nothing, by
    the scene on the screen alone. output is the nested compositor's output, "x y width
    height" on the screen, or None."""

    def __init__(self, desktop, screen, processes, work, bus, runtime):
        self.desktop = desktop
        self.screen = screen
        self.processes = processes
        self.work = Path(work)
        self.log = self.work / "desktop.log"
        self.env = {**os.environ, "DISPLAY": screen.name, "HOME": str(self.work / "home"),
                    "XDG_RUNTIME_DIR": str(runtime), "DBUS_SESSION_BUS_ADDRESS": bus}
        self.env.pop("WAYLAND_DISPLAY", None)
        # Window managers keep their settings in the home folder: a fresh one each run.
        (self.work / "home").mkdir(parents=True, exist_ok=True)
        self.game_x = None
        self.game_env = {}
        self.output = None
        self.output_window = None
        self.run_as = []
        self.player = None
        self.player_dir = None
        self.swaysock = None
        self.i3sock = None
        self.wayland = None
        self.xwayland = None
        self.first_client_process = None
        if desktop.kind == "x11":
            self.controls = "x11"
        elif desktop.kind == "sway":
            self.controls = "sway"
        else:
            self.controls = "x11" if desktop.native is False else "keys"

    # --- starting and stopping -------------------------------------------------------

    def start(self):
        if not self.desktop.nested:
            self.start_window_manager()
            return
        self.make_player()
        getattr(self, "start_" + self.desktop.kind)()
        wait_for(self.check_alive(self.find_output), 20, "the compositor showed no output on the X display")
        wait_for(self.check_alive(self.session_told), 20, "the compositor ran no client")
        if self.desktop.kind == "sway":
            self.swaysock = wait_for(self.sway_socket, 10, "sway opened no socket")
        if self.desktop.native:
            self.game_env = dict(self.player_env, WAYLAND_DISPLAY=self.wayland, QT_QPA_PLATFORM="wayland")
        else:
            self.game_env = dict(self.player_env, DISPLAY=self.xwayland, QT_QPA_PLATFORM="xcb")
            # The compositor starts its XWayland when the first X client comes; it may
            # let in no user but the player, so this process connects as the player.
            with self.as_player(), without_xlib_extensions():
                self.game_x = XServer(self.processes, None, self.xwayland, 24)

    def start_window_manager(self):
        for path, text in self.desktop.home:
            (self.work / "home" / path).parent.mkdir(parents=True, exist_ok=True)
            (self.work / "home" / path).write_text(text)
        if self.desktop.name == "i3":
            (self.work / "i3.config").write_text("# i3 config file (v4)\nfont pango:DejaVu Sans 10\n"
                                                 "default_border normal\nfocus_follows_mouse no\n")
        # Services the bus starts for a window manager need the display too.
        subprocess.run(["dbus-update-activation-environment", "DISPLAY", "HOME", "XDG_RUNTIME_DIR"],
                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=slack(10))
        argv = [a.format(work=self.work) for a in self.desktop.wm]
        with open(self.log, "wb") as log:
            self.wm = self.processes.start(argv, env=self.env, stdout=log, stderr=subprocess.STDOUT)
        wait_for(self.check_alive(self.screen.window_manager_running), 20,
                 f"{self.desktop.name} did not start")
        self.game_x = self.screen
        self.game_env = {"QT_QPA_PLATFORM": "xcb"}
        if self.desktop.name == "i3":
            def told():
                prop = self.screen.root.get_full_property(self.screen.atom("I3_SOCKET_PATH"), X.AnyPropertyType)
                return prop and bytes(prop.value).decode()
            self.i3sock = wait_for(told, 10, "i3 tells no socket")
        move_pointer(self.screen, 640, 512)

    def check_alive(self, condition):
        """condition, failing at once, with the end of its log, once the desktop has ended."""
        def checked():
            if self.wm.poll() is not None:
                raise AssertionError(f"{self.desktop.name} ended with {self.wm.returncode}: {self.log_tail()}")
            return condition()
        return checked

    def log_tail(self):
        try:
            return "".join(self.log.read_text(errors="replace").splitlines(True)[-5:])
        except OSError:
            return ""

    def make_player(self):
        """The player: the existing user nobody, when run as root, with a runtime folder
        of its own and copies of what it needs in a temporary folder it owns; all
        removed with the session."""
        self.player_dir = Path(tempfile.mkdtemp(prefix="zirkova-player-"))
        self.runtime = self.player_dir / "runtime"
        self.home = self.player_dir / "home"
        self.runtime.mkdir(mode=0o700)
        self.home.mkdir()
        self.session_env = self.player_dir / "session.env"
        self.first_client = self.player_dir / "first-client.pid"
        if os.getuid() == 0:
            p = pwd.getpwnam(PLAYER)
            self.player = (p.pw_uid, p.pw_gid)
            self.run_as = ["setpriv", f"--reuid={p.pw_uid}", f"--regid={p.pw_gid}", "--clear-groups"]
            for path in (self.player_dir, self.runtime, self.home):
                os.chown(path, *self.player)
        bus = "unix:path=" + str(self.runtime / "bus")
        self.player_env = {"XDG_RUNTIME_DIR": str(self.runtime), "HOME": str(self.home),
                           "DBUS_SESSION_BUS_ADDRESS": bus}
        self.env.update(self.player_env)
        self.processes.start(self.run_as + ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                            "--address=" + bus],
                             env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @contextlib.contextmanager
    def as_player(self):
        """This process as the player for a moment: an X server tells who a client is
        when it connects."""
        if not self.player:
            yield
            return
        os.setegid(self.player[1])
        os.seteuid(self.player[0])
        try:
            yield
        finally:
            os.seteuid(0)
            os.setegid(0)

    def player_file(self, name, text, mode=0o644):
        path = self.player_dir / name
        path.write_text(text)
        self.give(path, mode)
        return path

    def player_copy(self, source, name, mode=0o755):
        """A copy the player can read: the build may lie in a folder only its owner
        can enter."""
        path = self.player_dir / name
        shutil.copyfile(source, path)
        self.give(path, mode)
        return path

    def give(self, path, mode):
        os.chmod(path, mode)
        if self.player:
            os.chown(path, *self.player)

    def compositor(self, argv, extra_env=None):
        with open(self.log, "wb") as log:
            self.wm = self.processes.start(self.run_as + argv, env={**self.env, **(extra_env or {})},
                                           stdout=log, stderr=subprocess.STDOUT)

    # The compositor's first client tells its environment, in one step; where the
    # compositor would end with it, it stays, and is stopped with the rest.
    def env_line(self):
        part = f"{self.session_env}.part"
        return f"env > '{part}' && mv '{part}' '{self.session_env}'"

    def staying(self):
        return f"echo $$ > '{self.first_client}'; exec sleep infinity"

    def start_sway(self):
        config = self.player_file("sway.config", "\n".join([
            "output * mode {}x{} position 0 0".format(*OUTPUT), "xwayland enable",
            "default_border normal", "focus_follows_mouse no", f'exec sh -c "{self.env_line()}"']) + "\n")
        self.compositor(["sway", "-c", str(config)],
                        {"WLR_BACKENDS": "x11", "WLR_RENDERER": "pixman", "WLR_X11_OUTPUTS": "1"})

    def start_weston(self):
        # Its panel's clock would change the screen, and its keyboard on screen would
        # come up under the question.
        ini = self.player_file("weston.ini", "[shell]\npanel-position=none\n[input-method]\npath=\n")
        self.wayland = f"zirkova-{os.getpid()}"
        xwayland = ["--xwayland"] if self.desktop.native is False else []
        self.compositor(["weston", "--backend=x11-backend.so", "--use-pixman", f"--width={OUTPUT[0]}",
                         f"--height={OUTPUT[1]}", "--socket=" + self.wayland, "--idle-time=0",
                         f"--config={ini}"] + xwayland)
        told = f"WAYLAND_DISPLAY={self.wayland}\n"
        if xwayland:
            def listening():
                for line in self.log_tail().splitlines():
                    if "listening on display :" in line:
                        return line.split("listening on display ")[1].split()[0]
            told += "DISPLAY=" + wait_for(self.check_alive(listening), 20, "weston started no XWayland") + "\n"
        self.player_file("session.env", told)

    def start_kwin(self):
        # Its file capability stops it executing here; a copy has none.
        kwin = self.player_copy("/usr/bin/kwin_wayland", "kwin_wayland")
        # It splits its clients' command lines at spaces itself: one word, a script.
        client = self.player_file("first-client", f"#!/bin/sh\n{self.env_line()}\n{self.staying()}\n", 0o755)
        xwayland = ["--xwayland"] if self.desktop.native is False else []
        self.compositor([str(kwin), "--x11-display", self.screen.name, "--width", str(OUTPUT[0]),
                         "--height", str(OUTPUT[1]), "--socket", f"zirkova-{os.getpid()}"]
                        + xwayland + ["--", str(client)])

    def start_mutter(self):
        xwayland = [] if self.desktop.native is False else ["--no-x11"]
        self.compositor(["mutter", "--nested", "--wayland-display", f"zirkova-{os.getpid()}"] + xwayland
                        + ["--", "sh", "-c", f"{self.env_line()}; {self.staying()}"],
                        {"MUTTER_DEBUG_DUMMY_MODE_SPECS": "{}x{}".format(*OUTPUT)})

    def find_output(self):
        """The nested compositor's output, its window on the X display; moves the X
        pointer off it, so that it draws nothing there."""
        for child in self.screen.root.query_tree().children:
            w = Window(self.screen, child)
            try:
                if not w.viewable() or w.geometry()[2:] != OUTPUT:
                    continue
                self.output = w.geometry()
            except error.XError:
                continue
            self.output_window = w
            move_pointer(self.screen, NESTED_SCREEN[0] - 1, NESTED_SCREEN[1] - 1)
            return True
        return False

    def session_told(self):
        if not self.session_env.exists():
            return False
        told = dict(line.partition("=")[::2] for line in self.session_env.read_text().splitlines())
        self.wayland = told.get("WAYLAND_DISPLAY", self.wayland)
        self.xwayland = told.get("DISPLAY")
        # Some compositors guard their XWayland with a cookie.
        if told.get("XAUTHORITY"):
            self.player_env["XAUTHORITY"] = told["XAUTHORITY"]
            os.environ["XAUTHORITY"] = told["XAUTHORITY"]
        if self.first_client.exists() and self.first_client.read_text().strip():
            self.first_client_process = int(self.first_client.read_text())
        return True

    def sway_socket(self):
        found = sorted(self.runtime.glob("sway-ipc.*.sock"))
        return str(found[0]) if found else None

    def stop(self):
        """Everything this desktop started, then the player's folder."""
        # The first client, should its compositor have ended and left it behind.
        if self.first_client_process:
            try:
                stray = psutil.Process(self.first_client_process)
                if self.player and stray.uids().real == self.player[0]:
                    stray.kill()
            except psutil.Error:
                pass
        self.processes.stop_all()
        if self.game_x is not None and self.game_x is not self.screen:
            try:
                self.game_x.xlib.close()
            except Exception:
                pass
        if self.player_dir:
            shutil.rmtree(self.player_dir, ignore_errors=True)
        if self.player_dir is not None and "XAUTHORITY" in self.player_env:
            os.environ.pop("XAUTHORITY", None)

    def describe(self):
        if self.desktop.native is False:
            return f"nested on the X display; the game through XWayland ({self.xwayland})"
        if self.desktop.native:
            return f"nested on the X display; the game native ({self.wayland})"
        check = self.screen.root.get_full_property(self.screen.atom("_NET_SUPPORTING_WM_CHECK"),
                                                   X.AnyPropertyType)
        name = Window(self.screen, self.screen.xlib.create_resource_object("window", check.value[0])).title()
        return f"the window manager {name}"

    # --- the game's window -------------------------------------------------------------

    def game_command(self, zirkova, folder):
        """The command, its folder and environment to start the game with, as the
        player; folder holds the picture."""
        if self.player_dir is None:
            return [str(zirkova)], folder, self.game_env
        game = self.player_copy(zirkova, "zirkova-game")
        played = self.player_dir / "game"
        if not played.exists():
            played.mkdir()
            self.give(played, 0o755)
        self.player_copy(Path(folder) / "angle.png", "game/angle.png", 0o644)
        unset = "WAYLAND_DISPLAY" if self.desktop.native is False else "DISPLAY"
        return self.run_as + ["env", "-u", unset, str(game)], played, self.game_env

    def main_window(self, pid):
        if self.game_x is None:
            return None
        found = self.game_x.windows_of(pid)
        return found[0] if found else None

    def sway_node(self, pid):
        for n in walk(ipc(self.swaysock, 4)):
            if n.get("pid") == pid and n.get("window_rect"):
                return n
        return None

    def managed(self, pid):
        """The game's window is on the desktop, where the desktop tells."""
        if self.controls == "sway":
            return self.sway_node(pid) is not None
        w = self.main_window(pid)
        return w is not None and managed(w)

    def window_area(self, pid):
        """The window's inner area on the X display, "x y width height": where the
        scene belongs. Natively, with no way to ask, the output."""
        ox, oy = self.output[:2] if self.output else (0, 0)
        if self.controls == "sway":
            n = self.sway_node(pid)
            r, w = n["rect"], n["window_rect"]
            return (ox + r["x"] + w["x"], oy + r["y"] + w["y"], w["width"], w["height"])
        if self.controls == "x11":
            x, y, w, h = self.main_window(pid).geometry()
            return (ox + x, oy + y, w, h)
        return self.output

    def work_area(self):
        """The area where windows go: the output, or the screen without the window
        manager's panels."""
        return self.output or work_area(self.screen)

    def separate_question(self, pid):
        return self.controls == "x11" and len(self.game_x.windows_of(pid)) > 1

    def app_id(self, pid):
        """The Wayland app id the compositor knows the window by, where it tells."""
        if self.controls == "sway" and self.desktop.native:
            return self.sway_node(pid).get("app_id")
        return None

    def title_top(self, pid, scene_y):
        """The top of the window's frame on the screen, title bar and all, and the
        title bar's height where the window manager tells it."""
        if self.controls == "sway":
            n = self.sway_node(pid)
            r, w, d = n["rect"], n["window_rect"], n["deco_rect"]
            return (r["y"] - d["height"] if w["y"] == 0 else r["y"]), d["height"]
        if self.controls == "x11":
            window = self.main_window(pid)
            y = window.geometry()[1]
            left, _, top, _ = window.frame_extents()
            # The frame's top extent is the title bar and the border above it, as
            # thick as the side ones; maximised, some put the border off screen.
            return y - (top - left), top - left
        return scene_y - self.output[1], None

    def centred(self, window):
        """The window's frame is in the middle of the work area, give or take a pixel."""
        x, y = window.frame_centre()
        ax, ay, aw, ah = self.work_area()
        return abs(x - (ax + aw // 2)) <= 1 and abs(y - (ay + ah // 2)) <= 1

    def state_taken(self, state, pid):
        """The window took the state asked for: full screen fills the output, maximised
        is larger than the scene, a tile here narrower than it. None where nothing
        tells."""
        if self.controls == "keys":
            return None
        x, y, w, h = self.window_area(pid)
        if state == "fullscreen":
            return (x, y, w, h) == (self.output or (0, 0) + self.screen.size())
        if state == "maximised":
            return w > 700 and h > 550
        return w < 700

    # --- what a player does ------------------------------------------------------------

    def keys(self, *combos):
        # Keys go to the nested compositor's window.
        if self.output_window is not None:
            self.output_window.x.set_input_focus(X.RevertToParent, X.CurrentTime)
        press(self.screen, *combos)

    def click_title_button(self, right, where, scene):
        """Clicks a button of the title bar that the game draws itself, where the
        compositor has it draw one: `right` px from the right end, half way up the bar
        above the scene, or at the top of the output, where a maximised window has it."""
        sx, sy, sw, _ = scene
        ox, oy, ow, oh = self.output
        x, y = (ox + ow - right, oy + 13) if where == "output" else (sx + sw - right, sy - 13)
        # The compositor finds what lies under its pointer when it next draws the
        # output: the button is pressed once its pointer is drawn there.
        under = self.screen.screenshot(x, y, 12, 12)
        move_pointer(self.screen, x, y)
        try:
            wait_for(lambda: self.screen.screenshot(x, y, 12, 12).tobytes() != under.tobytes(), 5, "")
        except Timeout:
            pass
        click(self.screen, x, y)
        # The compositor keeps drawing its pointer where it last was on the output: in a
        # corner, it is clear of any window that opens next.
        move_pointer(self.screen, ox + 1, oy + oh - 2)

    def close(self, pid, state, scene):
        """Closes the game's window as its close button does."""
        name = self.desktop.name
        if self.controls == "sway":
            ipc(self.swaysock, 0, f"[pid={pid}] kill".encode())
        elif self.controls == "x11":
            # Weston's window manager for XWayland does not take a close asked of it.
            if name == "weston-xwayland" and state != "fullscreen":
                self.click_title_button(16, "output" if state == "maximised" else "window", scene)
            else:
                self.main_window(pid).close()
        elif name != "weston":
            self.keys("alt+F4")
        else:
            self.click_title_button(10, "output" if state == "maximised" else "window", scene)

    def windows_in_tree(self):
        if self.controls == "sway":
            return sum(1 for n in walk(ipc(self.swaysock, 4)) if n.get("pid") and n.get("window_rect"))
        return sum(1 for n in walk(ipc(self.i3sock, 4)) if n.get("window"))

    def second_window(self):
        """A second window, which splits a tiling desktop's output into two tiles; it
        is stopped with the rest."""
        before = self.windows_in_tree()
        display_name = self.xwayland if self.controls == "sway" else self.screen.name
        self.processes.start(self.run_as + ["xmessage", "tile"], env={**self.env, "DISPLAY": display_name},
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: self.windows_in_tree() > before, 10, "the second window did not come")

    def ask_for_state(self, state, pid, find_scene):
        """Asks for full screen, maximised or a tile, as the desktop offers it; raises
        Unsupported, saying why, where it offers none."""
        name = self.desktop.name
        if self.controls == "sway":
            if state == "fullscreen":
                ipc(self.swaysock, 0, f"[pid={pid}] fullscreen enable".encode())
            elif state == "maximised":
                raise Unsupported("a tiling compositor; its window fills its tile, checked at start")
            else:
                self.second_window()
                ipc(self.swaysock, 0, f"[pid={pid}] focus".encode())
            return
        if self.controls == "x11":
            window = self.main_window(pid)
            if self.desktop.kind == "x11" and name != "i3":
                # The game centres its window, frame and all, once its frame is on. A
                # state asked of the window manager before then would race the game's
                # own request, and the later of the two would win: asked as a player
                # asks, once the window stands where it came.
                wait_for(lambda: self.centred(window), 10, f"the window, at {window.geometry()}, was never centred")
            if state == "fullscreen":
                window.request_state("fullscreen")
            elif state == "maximised":
                # Weston maximises a window of XWayland's from the frame's button only.
                if name == "weston-xwayland":
                    self.click_title_button(40, "window", find_scene())
                elif name == "i3":
                    raise Unsupported("a tiling window manager; its window fills its tile, checked at start")
                else:
                    window.request_state("maximized_vert", "maximized_horz")
            elif name == "weston-xwayland":
                raise Unsupported("weston has no tiles")
            elif name == "i3":
                self.second_window()
                ipc(self.i3sock, 0, f"[id={window.id}] focus".encode())
            else:
                # The left half of the screen, narrower than the scene, the frame in the
                # corner: the gravity (static) says the place is the inner area's. Sent
                # as wmctrl sends it, with no source: some take none from a pager.
                left, _, top, _ = window.frame_extents()
                if self.game_x.wm_supports("_NET_MOVERESIZE_WINDOW"):
                    self.game_x.send_to_root(window.x, "_NET_MOVERESIZE_WINDOW", [10 | 0xF00, left, top, 640, 900])
                else:
                    # As wmctrl does where the window manager has no such message.
                    window.x.configure(x=left, y=top, width=640, height=900)
                    self.game_x.xlib.sync()
            return
        keys = {("mutter", "maximised"): "super+Up", ("mutter", "tiled"): "super+Left",
                ("kwin-wayland", "maximised"): "super+Page_Up", ("kwin-wayland", "tiled"): "super+Left"}
        if (name, state) == ("weston", "maximised"):
            self.click_title_button(30, "window", find_scene())
        elif (name, state) in keys:
            self.keys(keys[(name, state)])
        else:
            raise Unsupported("no key asks for it here")
