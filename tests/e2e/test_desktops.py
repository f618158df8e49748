# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""The game on real desktops, played as a player would and read off the screen: a lost
game and a cancel; the question in one place each time, clear of the title bar, the
scale and the message line; full screen, maximised and a tile, with the scene centred at
its own size, or fitted when the window is smaller, and the title bar on screen; a close
while the question is open. The scene is found by the marks at the corners of its
picture, and the question as what comes on screen over it, so the same checks serve a
game with an X window of its own and one drawn natively by a Wayland compositor.

Each case keeps its screenshots in $ZIRKOVA_SCREENSHOTS/DESKTOP, to be looked at, and
fails with every problem it found listed. `--desktop=NAME` plays on one desktop only."""

import hashlib
import math
import os
import shutil
import subprocess
import time
from pathlib import Path

import pytest
from PIL import Image, ImageChops, ImageDraw

import desktop_sessions as sessions
from harness import Timeout, differing_pixels, image_eval, intensity, never_for, slack, wait_for

# The scene in its own pixels (0, 0 at the top left): its size, the pointer's pivot,
# the scale around it that the question must leave clear, the message line's rows at
# the bottom, and the title's rows at the top.
SCENE_W, SCENE_H = 700, 550
PIVOT = (350, 425)
SCALE_RADIUS = 262
MESSAGE_TOP = 480
BAND = (56, 119)
# No question is smaller than its field: less is the field's caret blinking.
FIELD = (40, 20)
# A question that wrongly followed an ending would come after the game's 1.5 s pause:
# twice that is watched, from when the ending was seen.
AFTER_AN_ENDING = 3.0
STATES = ["fullscreen", "maximised", "tiled"]


def pytest_generate_tests(metafunc):
    if "desktop" in metafunc.fixturenames:
        asked = metafunc.config.getoption("desktop", None)
        rows = [d for d in sessions.DESKTOPS if asked in (None, d.name)]
        if not rows:
            raise pytest.UsageError(f"no such desktop: {asked}")
        metafunc.parametrize("desktop", rows, ids=[d.name for d in rows], scope="module")


def marked_picture():
    """The test picture: white, with a magenta mark 8 px square in each corner."""
    picture = Image.new("RGB", (SCENE_W, SCENE_H), "white")
    draw = ImageDraw.Draw(picture)
    for x, y in ((0, 0), (SCENE_W - 8, 0), (0, SCENE_H - 8), (SCENE_W - 8, SCENE_H - 8)):
        draw.rectangle((x, y, x + 7, y + 7), fill="#ff00ff")
    return picture


@pytest.fixture(scope="module")
def shots(desktop, tmp_path_factory):
    base = os.environ.get("ZIRKOVA_SCREENSHOTS")
    folder = Path(base) / desktop.name if base else tmp_path_factory.getbasetemp() / "desktops" / desktop.name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


@pytest.fixture
def play(desktop, shots, new_display, processes, session_bus, runtime_dir, tmp_path, start_game,
         picture_folder, zirkova):
    missing = sessions.missing_packages(desktop)
    if missing:
        pytest.skip(f"{desktop.name} needs the package(s) {', '.join(missing)}")
    size = "{}x{}".format(*sessions.NESTED_SCREEN) if desktop.nested else "1280x1024"
    screen = new_display(size=size, window_manager=False)
    session = sessions.Session(desktop, screen, processes, tmp_path / "desktop", session_bus, runtime_dir)
    try:
        session.start()
        print(f"{desktop.name}: {session.describe()}")
        player = Player(session, shots, lambda: session.game_command(zirkova, picture_folder(marked_picture())),
                        start_game)
        yield player
    finally:
        session.stop()


class Player:
    """Plays one game after another on the session's desktop, noting every problem
    rather than stopping at the first, so that one run tells all that is wrong."""

    def __init__(self, session, shots, game_command, start_game):
        self.session = session
        self.screen = session.screen
        self.shots = shots
        self.game_command = game_command
        self.start_game_fixture = start_game
        self.problems = []
        self.case = "start"

    def report(self):
        assert not self.problems, f"{self.session.desktop.name}: {len(self.problems)} problem(s); " \
            f"screenshots in {self.shots}\n  " + "\n  ".join(self.problems)

    def problem(self, text):
        print(f"FAIL: {self.case}: {text}")
        self.problems.append(f"{self.case}: {text}")

    def note(self, text):
        print(f"{self.case}: {text}")

    # --- the screen -------------------------------------------------------------------

    def shoot(self):
        return self.screen.screenshot()

    def keep(self, name, shot):
        shot.save(self.shots / f"{name}.png")

    def marked_box(self, shot):
        """The scene's box on the screen, (x, y, width, height): the marks' within the
        work area (panels have coloured graphs), when its proportions are the scene's."""
        ax, ay, aw, ah = self.session.work_area()
        r, g, b = shot.crop((ax, ay, ax + aw, ay + ah)).split()
        # Within 20 % of magenta.
        marks = image_eval("((255 - r) * (255 - r) + g * g + (255 - b) * (255 - b)) < 7803", r=r, g=g, b=b)
        box = marks.convert("L").getbbox()
        if not box:
            return None
        w, h = box[2] - box[0], box[3] - box[1]
        if w <= 20 or h <= 20 or not 0.98 < (w / h) / (SCENE_W / SCENE_H) < 1.02:
            return None
        return (ax + box[0], ay + box[1], w, h)

    def find_scene(self, what="the scene did not come on screen"):
        """Waits until the scene is on screen, in the same place in two screenshots
        running; returns its box and the screenshot."""
        last = [None]

        def still():
            shot = self.shoot()
            box = self.marked_box(shot)
            alike, last[0] = box is not None and box == last[0], box
            return (box, shot) if alike else None

        try:
            return wait_for(still, 10, what)
        except Timeout:
            raise AssertionError(f"{self.case}: {what}: {self.game.stderr()}") from None

    def on_screen(self, x, y):
        """A point of the scene, given in its own pixels, on the screen."""
        sx, sy, sw, _ = self.scene
        k = sw / SCENE_W
        return int(sx + x * k), int(sy + y * k)

    def blank(self, shot):
        """The screen as it is with no question open: the scene's rows between the
        title and the scale, where the question's panel lies, white, as over the white
        test picture they are, so that a question already open when the scene was first
        seen is told all the same. The rest stays as it was: a compositor draws its
        own pointer where it likes."""
        blank = shot.copy()
        left, top = self.on_screen(0, BAND[0])
        right, bottom = self.on_screen(SCENE_W, BAND[1])
        ImageDraw.Draw(blank).rectangle((left, top, right - 1, bottom - 1), fill="white")
        return blank

    def changed_box(self, before, shot):
        """The box on the screen of what differs between before and shot, within the
        region where the question is looked for (panels have clocks and lists of
        windows), leaving out the message line and the pointer's sweep; None when
        nothing differs."""
        sx, sy, sw, sh = self.scene
        differs = ImageChops.difference(before, shot).convert("L").point(lambda v: 255 if v > 7 else 0)
        draw = ImageDraw.Draw(differs)
        line_x, line_y = self.on_screen(0, MESSAGE_TOP)
        draw.rectangle((line_x, line_y, sx + sw, sy + sh), fill=0)
        px, py = self.on_screen(*PIVOT)
        radius = sw * 130 // SCENE_W
        draw.ellipse((px - radius, py - radius, px + radius, py + radius), fill=0)
        ax, ay, aw, ah = self.region
        box = differs.crop((ax, ay, ax + aw, ay + ah)).getbbox()
        return None if box is None else (ax + box[0], ay + box[1], box[2] - box[0], box[3] - box[1])

    def changed_around_scene(self, before, shot):
        """How many pixels of the screen around the scene differ between before and
        shot."""
        sx, sy, sw, sh = self.scene
        before, shot = before.copy(), shot.copy()
        for image in (before, shot):
            ImageDraw.Draw(image).rectangle((sx, sy, sx + sw - 1, sy + sh - 1), fill="black")
        return differing_pixels(before, shot, 0.03)

    def message_print(self, shot):
        """A fingerprint of the message line."""
        sx, sy, sw, sh = self.scene
        top = sy + sh * MESSAGE_TOP // SCENE_H
        return hashlib.md5(shot.crop((sx, top, sx + sw, sy + sh)).tobytes()).hexdigest()

    def pointer_heading(self, shot):
        """Which of the 19 headings the pointer shows, at the scene's own size: the one
        whose points 60 and 95 px out from the pivot are both dark."""
        if self.scene[2] != SCENE_W:
            return "scaled"
        dark = [d for d in range(0, 181, 10)
                if all(intensity(shot.getpixel(self.on_screen(PIVOT[0] + r * math.cos(math.radians(d)),
                                                              PIVOT[1] - r * math.sin(math.radians(d)))))
                       < 0.15 for r in (60, 95))]
        return dark[0] if len(dark) == 1 else "none" if not dark else "several"

    # --- a game -------------------------------------------------------------------------

    def start_game(self):
        self.first_asked = None
        argv, folder, env = self.game_command()
        server = self.session.game_x or self.screen
        env = dict(env, HOME=env.get("HOME", str(self.session.work / "home")))
        self.game = self.start_game_fixture(server, folder=folder, argv=argv, env=env)
        return self.game

    def settle(self, area=None):
        """Waits for the scene to stand still where the window's area wants it (given
        the function telling that area), then keeps the screen with no question open,
        which the question is told from, and the region it is looked for in."""
        last = [None]
        previous = [None]

        def placed():
            shot = self.shoot()
            box = self.marked_box(shot)
            alike, last[0] = box is not None and box == last[0], box
            earlier, previous[0] = previous[0], shot
            if not alike or (area is not None and self.scene_problems(box, area())):
                return None
            # And the screen around it stands still: a window is drawn, and a
            # compositor's wallpaper comes, after the scene's marks.
            self.scene = box
            self.region = self.question_region()
            return (box, shot) if self.changed_box(earlier, shot) is None else None

        try:
            self.scene, shot = wait_for(placed, 10, "the scene did not settle")
        except Timeout:
            if last[0] is None:
                raise AssertionError(f"{self.case}: no scene came on screen: {self.game.stderr()}") from None
            # Where it stands, for the checks to say what is wrong.
            self.scene, shot = self.find_scene()
        self.before = self.blank(shot)
        self.region = self.question_region()
        return shot

    def question_region(self):
        """Where the question is looked for: the window's inner area, where the desktop
        tells where it is (its title bar changes as the window manager likes), else the
        work area."""
        if self.session.controls == "keys":
            return self.session.work_area()
        return self.session.window_area(self.game.pid)

    def scene_problems(self, scene, area):
        """What is wrong with where the scene is, against the window's area: centred at
        its own size when it fits, scaled down to fit, proportions kept, when it does
        not. Where the compositor cannot tell the window's area, the output's is given:
        the scene must be on it, and in full screen centred; maximised, centred across;
        in the left half, fitted and centred across it."""
        x, y, w, h = area
        sx, sy, sw, sh = scene
        if self.session.controls == "keys" and self.case != "fullscreen":
            if not (sx >= x and sy >= y and sx + sw <= x + w and sy + sh <= y + h):
                return [f"the scene at {sx} {sy} {sw}x{sh} is not all on the output"]
            if self.case == "maximised":
                want = x + (w - SCENE_W) // 2
                if abs(sx - want) > 2 or sw != SCENE_W:
                    return [f"the scene is at x {sx}, {sw} wide, not centred across the output at {want}"]
            if self.case == "tiled":
                want = x + (w // 2 - sw) // 2
                if sw >= SCENE_W or abs(sx - want) > 3:
                    return [f"the scene is at x {sx}, {sw} wide, not fitted into the left half"]
            return []
        k = min(w / SCENE_W, h / SCENE_H, 1)
        want = (int(x + (w - SCENE_W * k) / 2), int(y + (h - SCENE_H * k) / 2), int(SCENE_W * k), int(SCENE_H * k))
        if any(abs(a - b) > 2 for a, b in zip(scene, want)):
            return [f"the scene is at {scene} (x y width height), not {want} as the window's area {area} wants"]
        return []

    def check_scene(self):
        area = self.session.window_area(self.game.pid)
        for text in self.scene_problems(self.scene, area):
            self.problem(text)

    def check_window(self, when):
        """The title bar is on screen: the top of the window's frame is not above it."""
        if self.session.controls == "keys" or when == "fullscreen":
            return
        top, title = self.session.title_top(self.game.pid, self.scene[1])
        self.note(f"{when}: the title bar's top is at {top}, the title bar {title} px high")
        if top < 0:
            self.problem(f"{when}: the window's frame starts at {top}, its title bar above the screen")

    def wait_for_question(self):
        """Waits for the question: something new on the screen, no smaller than a field,
        that stays where it is in two screenshots running. Returns its box in scene
        pixels and the screenshot, or None."""
        k = self.scene[2] / SCENE_W
        last = [None]

        def came():
            shot = self.shoot()
            box = self.changed_box(self.before, shot)
            if box is None or box[2] < FIELD[0] * k or box[3] < FIELD[1] * k:
                last[0] = None
                return None
            alike = last[0] is not None and all(abs(a - b) <= 1 for a, b in zip(box, last[0]))
            last[0] = box
            return (box, shot) if alike else None

        try:
            box, shot = wait_for(came, 10, "no question came")
        except Timeout:
            return None, None
        sx, sy = self.scene[:2]
        return (int((box[0] - sx) / k), int((box[1] - sy) / k), int(box[2] / k), int(box[3] / k)), shot

    def question_gone(self, what):
        """Waits until no question is on screen; returns the moment it was seen so."""
        try:
            wait_for(lambda: self.changed_box(self.before, self.shoot()) is None, 5, what)
        except Timeout:
            self.problem(what)
        return time.monotonic()

    def check_question(self, asked):
        """Where the question is, against the scene: within it, below its top edge and
        so clear of the title bar above it, clear of the scale around the pivot, clear
        of the message line, and where the first question of the game was."""
        x, y, w, h = asked
        where = f"the question at scene pixels {x},{y} {w}x{h}"
        self.note(where)
        if self.session.separate_question(self.game.pid):
            self.problem("the question is a window of its own, placed by the window manager")
        if not (x >= -1 and y >= -1 and x + w <= SCENE_W + 1):
            self.problem(f"{where} is not within the scene (it covers the title bar or lies outside)")
        if y + h > MESSAGE_TOP + 1:
            self.problem(f"{where} covers the message line")
        nearest = (min(max(PIVOT[0], x), x + w), min(max(PIVOT[1], y), y + h))
        if math.dist(nearest, PIVOT) <= SCALE_RADIUS:
            self.problem(f"{where} covers the scale")
        if self.first_asked is None:
            self.first_asked = asked
        elif any((a - b) ** 2 > 4 for a, b in zip(asked, self.first_asked)):
            self.problem(f"{where}, not where the first was ({self.first_asked})")

    def check_identity(self):
        app_id = self.session.app_id(self.game.pid)
        if app_id is not None:
            self.note(f"the window's app id is {app_id}")
            if app_id != sessions.APP_ID:
                self.problem(f"the window's app id is {app_id!r}, not {sessions.APP_ID!r}")

    def keys(self, *combos):
        """Keys for whatever has the focus: the game's window on an X display of its
        own, given the keyboard as a click would give it."""
        if self.session.controls == "x11" and self.session.game_x is self.screen:
            self.session.main_window(self.game.pid).activate()
        self.session.keys(*combos)

    def message_changes(self, shot, what, seconds=5):
        """Waits for the message line to change from what shot shows; returns the new
        screenshot and the moment it was first seen, or notes the problem."""
        was = self.message_print(shot)

        def changed():
            now = self.shoot()
            return now if self.message_print(now) != was else None

        try:
            now = wait_for(changed, seconds, what)
            return now, time.monotonic()
        except Timeout:
            self.problem(what)
            return None, time.monotonic()

    def nothing_comes(self, since, what):
        """Nothing comes on screen over the scene for AFTER_AN_ENDING from since."""
        try:
            never_for(lambda: self.changed_box(self.before, self.shoot()) is not None, since, AFTER_AN_ENDING,
                      what)
        except AssertionError as failure:
            self.problem(str(failure))

    def expect_close_ends(self, limit, state=None):
        """Closes the game's window as its close button does; the game must end with
        status 0 within limit seconds."""
        started = time.monotonic()
        self.session.close(self.game.pid, state, self.scene)
        try:
            status = self.game.process.wait(timeout=slack(3))
        except subprocess.TimeoutExpired:
            self.problem("still running 3 s after its window was closed")
            self.game.process.kill()
            self.game.process.wait()
            return
        elapsed = time.monotonic() - started
        if status != 0:
            name = "".join(c if c.isalnum() else "-" for c in self.case) + ".err"
            (self.shots / name).write_text(self.game.stderr())
            self.problem(f"ended with status {status} after the close; its standard error is in "
                         f"{self.shots / name}")
        if elapsed > slack(limit):
            self.problem(f"ended {elapsed * 1000:.0f} ms after the close, more than {limit * 1000:.0f} ms")
        self.note(f"ended {elapsed * 1000:.0f} ms after the close, with status {status}")


def test_a_lost_game(play):
    p = play
    p.case = "a lost game"
    p.start_game()
    wait_for(lambda: p.session.controls == "keys" or p.session.managed(p.game.pid), 10, "no window came")
    shot = p.settle(lambda: p.session.window_area(p.game.pid))
    p.keep("start", shot)
    p.check_window("at start")
    p.check_scene()
    p.check_identity()
    heading = hint = None
    for i in (1, 2, 3):
        asked, shot = p.wait_for_question()
        if asked is None:
            p.problem(f"question {i} did not come")
            break
        p.keep(f"lost-game-question-{i}", shot)
        if heading is None:
            # At rest by now: the hint is read with no pointer sweeping through it.
            heading, hint = p.pointer_heading(shot), p.message_print(shot)
        p.check_question(asked)
        p.keys("4", "5", "Return")
        after, _ = p.message_changes(shot, f"the message line did not change after wrong answer {i}")
        p.question_gone(f"the question stayed open after wrong answer {i}")
        if after is None:
            break
    else:
        # After the third, "Better luck next time!"; the reveal follows it.
        revealed, revealed_at = p.message_changes(after, "the reveal did not follow the third wrong answer",
                                                  seconds=5)
        if revealed is not None:
            p.keep("lost-game-revealed", revealed)
            if p.message_print(revealed) == hint:
                p.problem("the message line shows the hint at the end")
            p.nothing_comes(revealed_at, "something came after the reveal, a fourth question?")
    p.note(f"the pointer showed {heading}; lost after three wrong answers, then the reveal")
    p.expect_close_ends(1.0)
    p.report()


def test_a_cancel(play):
    p = play
    p.case = "a cancel"
    p.start_game()
    p.settle()
    asked, shot = p.wait_for_question()
    if asked is None:
        p.problem("no question came")
        p.expect_close_ends(1.0)
        p.report()
        return
    p.check_question(asked)
    p.keys("Escape")
    cancelled, cancelled_at = p.message_changes(shot, "the message line still shows the hint after Escape")
    p.question_gone("the question stayed open after Escape")
    if cancelled is not None:
        p.keep("cancelled", cancelled)
    p.nothing_comes(cancelled_at, "a question came after the cancel")
    if p.game.process.poll() is not None:
        p.problem("the game ended without its window being closed")
    p.note("cancelled at the first question")
    p.expect_close_ends(1.0)
    p.report()


@pytest.mark.parametrize("state", STATES)
def test_in_state(play, state):
    """Full screen, maximised or a tile asked for as the window comes up: the window
    takes it, the scene sits in the window's new area, and a close while the question is
    open ends the game at once."""
    p = play
    p.case = state
    started = time.monotonic()
    p.start_game()
    if p.session.controls == "keys":
        p.scene, _ = p.find_scene("no window came")
    else:
        wait_for(lambda: p.session.managed(p.game.pid), 10, f"{state}: no window came: {p.game.stderr()}")
    if p.session.controls == "keys":
        asked_from = p.shoot()
    try:
        # A button of the frame is clicked once the frame stands still around the scene.
        p.session.ask_for_state(state, p.game.pid, lambda: p.settle() and p.scene)
    except sessions.Unsupported as why:
        p.note(f"not a state this desktop has: {why}")
        p.scene, _ = p.find_scene()
        p.expect_close_ends(1.0)
        p.report()
        return
    if p.session.controls == "keys":
        # Nothing tells the window's new area but the screen: its frame and the desktop
        # around it change, far more than the compositor's pointer does.
        try:
            wait_for(lambda: p.changed_around_scene(asked_from, p.shoot()) > 20000, 10, "")
        except Timeout:
            p.problem(f"nothing changed on the screen: the window did not go {state}")
    elif p.session.state_taken(state, p.game.pid) is not None:
        try:
            wait_for(lambda: p.session.state_taken(state, p.game.pid), 10, "")
        except Timeout:
            p.problem(f"the window's area is {p.session.window_area(p.game.pid)}: it did not go {state}")
    shot = p.settle(lambda: p.session.window_area(p.game.pid))
    p.keep(state, shot)
    p.check_window(state)
    p.check_scene()
    sx, sy, sw, sh = p.scene
    p.note(f"the window's area is {p.session.window_area(p.game.pid)}, the scene {sw}x{sh} at {sx},{sy}, "
           f"settled after {(time.monotonic() - started) * 1000:.0f} ms")
    asked, shot = p.wait_for_question()
    if asked is None:
        p.problem("no question came")
        p.keep(f"{state}-question", p.shoot())
    else:
        p.keep(f"{state}-question", shot)
        p.check_question(asked)
    p.case = f"{state}, closed while asked"
    p.expect_close_ends(0.5, state)
    p.report()
