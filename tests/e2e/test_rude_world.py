# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""The game in a world that is not kind to it: its window destroyed by another client,
keys typed while the game is stopped, environments where Qt cannot give the player a
window, no runtime folder, pictures larger than any screen, and windows too small for
the question's line. Never a process without a window, never a crash."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pytest
from PIL import Image

import harness

LARGEST = (10000, 10000)  # the largest picture the game shows


def sanitized(zirkova):
    """Whether the program was built with AddressSanitizer, which reserves terabytes of
    address space before main, so that no limit of it can be set."""
    return b"__asan_init" in zirkova.read_bytes()


def end_of_a_cancelled_game(game):
    game.answer("Escape")
    game.expect_message("Game cancelled.", 2)


# When another client destroys the window: each row a moment, reached as the screen
# shows it.
MOMENTS = [
    ("the first rest", lambda game: None),
    ("the question open", lambda game: harness.wait_for(game.question_open, 10, "no question came")),
    ("the end of a cancelled game", end_of_a_cancelled_game),
]


@pytest.mark.parametrize("window_manager", [True, False], ids=["openbox", "no window manager"])
@pytest.mark.parametrize("play_until", [m[1] for m in MOMENTS], ids=[m[0] for m in MOMENTS])
def test_window_destroyed_by_another_client(new_display, start_game, play_until, window_manager):
    server = new_display(window_manager=window_manager)
    game = start_game(server)
    game.await_scene()
    play_until(game)
    # As `xdotool windowclose` does: XDestroyWindow from another client.
    game.window.x.destroy()
    server.xlib.sync()
    destroyed = time.monotonic()
    try:
        status = game.process.wait(timeout=harness.slack(0.5))
    except Exception:
        raise AssertionError("still running 500 ms after its window was destroyed") from None
    took = time.monotonic() - destroyed
    assert status == 0, f"status {status}: {game.stderr()}"
    assert game.stderr() == "", game.stderr()
    print(f"ended {took * 1000:.0f} ms after its window was destroyed")


@pytest.fixture
def wayland_player():
    """(a folder of the test's own that the player can enter, the command prefix that
    runs as the player): a compositor refuses to run as root, so root plays as the
    user nobody, with copies in a temporary folder, removed after the test."""
    if not shutil.which("sway"):
        pytest.skip("sway is not installed")
    with tempfile.TemporaryDirectory(prefix="zirkova-e2e-") as folder:
        Path(folder).chmod(0o711)
        if os.geteuid() == 0:
            yield Path(folder), ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        else:
            yield Path(folder), []


def test_wayland_compositor_lost(wayland_player, processes, zirkova, source_dir):
    base, runner = wayland_player
    runtime = base / "runtime"
    runtime.mkdir(mode=0o700)
    play = base / "play"
    play.mkdir(mode=0o755)
    shutil.copy(source_dir / "data" / "angle.png", play / "angle.png")
    (play / "angle.png").chmod(0o644)
    copy = base / "zirkova"
    shutil.copy(zirkova, copy)
    config = base / "sway.conf"
    config.write_text("xwayland disable\n")
    config.chmod(0o644)
    if runner:
        shutil.chown(runtime, "nobody")
    # A desktop session's locale is UTF-8; in the C locale Qt 6.11 says on standard
    # error that it takes C.UTF-8 instead.
    env = ["env", "-i", "PATH=/usr/bin:/bin", f"XDG_RUNTIME_DIR={runtime}", "LANG=C.UTF-8"]
    sway = processes.start(runner + env + ["WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                                           "WLR_RENDERER=pixman", "sway", "-c", str(config)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def socket():
        if sway.poll() is not None:
            raise AssertionError(f"sway ended with {sway.returncode}")
        names = [p.name for p in runtime.glob("wayland-*") if not p.name.endswith(".lock")]
        return names[0] if names else None

    name = harness.wait_for(socket, 10, "sway did not start")
    err = base / "err"
    with open(err, "wb") as stderr:
        game = processes.start(runner + env + [f"WAYLAND_DISPLAY={name}", "QT_QPA_PLATFORM=wayland", str(copy)],
                               cwd=play, stdout=subprocess.DEVNULL, stderr=stderr)
    sway_socket = next(runtime.glob("sway-ipc.*.sock"))

    def shown():
        tree = subprocess.run(runner + ["swaymsg", "-s", str(sway_socket), "-t", "get_tree"],
                              capture_output=True, text=True).stdout
        return '"app_id": "org.zirkova.zirkova"' in tree

    harness.wait_for(shown, 10, "the game's window did not appear in sway")
    sway.kill()
    sway.wait()
    gone = time.monotonic()
    try:
        status = game.wait(timeout=harness.slack(0.5))
    except subprocess.TimeoutExpired:
        raise AssertionError(f"still running 500 ms after the compositor died: {err.read_text()}") from None
    said = err.read_text()
    assert status == 1, f"status {status}: {said}"
    assert re.fullmatch(r"zirkova: lost the display \(The Wayland connection broke\..*\)\n", said), said
    print(f"ended {(time.monotonic() - gone) * 1000:.0f} ms after the compositor: {said.strip()}")


# Keys typed while the game is stopped, as from a shell or by a suspend, are handled
# only after it goes on, when the next question may already be open: each row says when
# the stop comes.
def just_after_the_enter(game):
    pass


def once_the_message_shows(game):
    game.expect_message("❌ Try again! Lives left: 2", 2)


@pytest.mark.parametrize("stop_when", [just_after_the_enter, once_the_message_shows],
                         ids=["just after the Enter", "once the message shows"])
def test_keys_typed_while_stopped_are_dropped(display, start_game, stop_when):
    game = start_game(display)
    game.await_scene()
    turn = game.pointer_at_rest()
    game.send_to_question("45")  # never right: the angle is a multiple of 10
    stop_when(game)
    os.kill(game.pid, signal.SIGSTOP)
    try:
        keyboard = harness.Keyboard(display)
        keyboard.type(str(turn))
        keyboard.key("Return")
        # The stop outlasts the 1.5 s pause after the answer, so that the next question
        # is due the moment the game goes on, with the keys still queued: a span of the
        # case played, not a wait for the game.
        harness._pause(2.0)
    finally:
        os.kill(game.pid, signal.SIGCONT)
    # Stopped just after the Enter, the game may not have taken it yet: it is judged
    # first, and the question that it answers goes with it.
    game.expect_message("❌ Try again! Lives left: 2", 10)
    harness.wait_for(game.question_open, 10, "no question after the stop")
    opened = time.monotonic()
    harness.never_for(lambda: not game.question_open(), opened, 1.0,
                      "the keys typed during the stop answered the question")
    assert game.message_says("❌ Try again! Lives left: 2"), "the message line changed"
    # The field took none of them: the right answer typed now wins.
    game.answer(str(turn))
    game.expect_message(f"✅ Correct! The angle was {turn}°", 2)
    game.close_and_expect_exit_0()


# Where Qt cannot give the player a window: each row how the game is started, and the
# one line it must say, whole.
ENVIRONMENTS = [
    ("offscreen platform", {"QT_QPA_PLATFORM": "offscreen"}, [],
     r"zirkova: cannot use the display \(Qt's platform \"offscreen\" shows no window on a screen\)"),
    ("minimal platform", {"QT_QPA_PLATFORM": "minimal"}, [],
     r"zirkova: cannot use the display \(Qt's platform \"minimal\" shows no window on a screen\)"),
    ("-platform offscreen", {}, ["-platform", "offscreen"],
     r"zirkova: cannot use the display \(Qt's platform \"offscreen\" shows no window on a screen\)"),
    ("scale factor 0", {"QT_SCALE_FACTOR": "0"}, [],
     r"zirkova: cannot use the display \(a scale factor of 0; the game needs one of 0\.01 or more\)"),
    ("scale factor -1", {"QT_SCALE_FACTOR": "-1"}, [],
     r"zirkova: cannot use the display \(a scale factor of -1; the game needs one of 0\.01 or more\)"),
    ("a stack of 64 KiB", {}, ["prlimit", "--stack=65536"],
     r"zirkova: cannot start \(the stack is limited to 64 KiB; the game needs 256 KiB, see ulimit -s\)"),
]


# Just too little address space, whatever this release's libraries take: from a
# limit under which the game plays, 5 MB less at a time, the first at which it cannot
# ends the game, never a window that cannot go on nor a process without one. Told in
# one line where C++ code found the memory or the thread missing; where a C library
# that does not check its allocations found it first (fontconfig, on some releases
# and architectures), it crashes there, which the game cannot catch soundly.
def test_too_little_memory(bare_display, start_game, processes, zirkova):
    if sanitized(zirkova):
        pytest.skip("AddressSanitizer needs more address space than any such limit")
    for megabytes in range(200, 60, -5):
        game = start_game(bare_display, argv=["prlimit", f"--as={megabytes * 1000000}", "--", str(zirkova)])
        harness.wait_for(lambda: not game.running() or bare_display.windows_of(game.pid), 20,
                         f"with {megabytes} MB the game neither ended nor showed a window")
        if game.running():
            processes.stop(game.process)
            continue
        status = game.wait_exit(10)
        if status in (-signal.SIGSEGV, -signal.SIGBUS):
            print(f"{megabytes} MB: crashed in a library, by signal {-status}")
            return
        # Or the picture blamed, where its decoder ran out first and said only that it
        # could not read it, as the README says.
        said = game.expect_one_line_and_1(
            r"^zirkova: (cannot (start|go on) \((QThread::start: Thread creation error \(.+\)|out of memory)\)"
            r"|cannot read the picture \"angle\.png\" in .+: Unable to read image data)$")
        print(f"{megabytes} MB: {said}")
        return
    pytest.fail("the game played with every limit down to 65 MB")


@pytest.mark.parametrize("env, argv, line", [e[1:] for e in ENVIRONMENTS], ids=[e[0] for e in ENVIRONMENTS])
def test_no_window_to_be_had(bare_display, start_game, zirkova, env, argv, line):
    if argv[:1] == ["prlimit"]:
        command = argv + ["--", str(zirkova)]
    else:
        command = [str(zirkova)] + argv
    game = start_game(bare_display, argv=command, env=env)
    said = game.expect_one_line_and_1(f"^{line}$")
    assert not bare_display.windows_of(game.pid)
    print(said)


# The C library reserves each thread's stack at the stack limit's size: a limit this
# large leaves room for none, so Qt's first thread cannot be started as the display
# opens. Told in one line, at once: Qt 6.8 would wait for ever for its D-Bus thread,
# with no window. A 32-bit glibc reads a limit of 4 GB or more as none at all; the
# game is built for the Python that runs this.
def test_no_room_for_a_thread(bare_display, start_game, zirkova):
    beyond_address_space = 100 * 10**12 if sys.maxsize > 2**32 else 4 * 10**9
    game = start_game(bare_display, argv=["prlimit", f"--stack={beyond_address_space}", "--", str(zirkova)])
    game.expect_one_line_and_1(r"^zirkova: cannot start \(QThread::start: Thread creation error \(.+\)\)$")
    assert not bare_display.windows_of(game.pid)


# No runtime folder in the session: nothing said, and nothing left in the temporary
# folder, however the game ends.
def closed(game):
    game.close_and_expect_exit_0()


def terminated(game):
    game.process.send_signal(signal.SIGTERM)
    assert game.wait_exit(5) == -signal.SIGTERM


@pytest.mark.parametrize("end", [closed, terminated], ids=["closed", "sent SIGTERM"])
def test_without_a_runtime_folder(display, start_game, tmp_path, end):
    temporary = tmp_path / "tmp"
    temporary.mkdir()
    game = start_game(display, env={"XDG_RUNTIME_DIR": None, "TMPDIR": str(temporary)})
    game.await_scene()
    end_of_a_cancelled_game(game)
    end(game)
    assert game.stderr() == "", game.stderr()
    harness.wait_for(lambda: not any(temporary.iterdir()), 5,
                     f"left in the temporary folder: {sorted(p.name for p in temporary.iterdir())}")


# Pictures as large as the game shows, and a pixel larger either way.
PICTURES = [
    ("10000 x 10000, the largest", "largest.png", None),
    ("10001 x 10", (10001, 10), "it is 10001 x 10, larger than the 10000 x 10000 this game shows"),
    ("10 x 10001", (10, 10001), "it is 10 x 10001, larger than the 10000 x 10000 this game shows"),
]


@pytest.mark.parametrize("picture, reason", [p[1:] for p in PICTURES], ids=[p[0] for p in PICTURES])
def test_large_picture(display, start_game, picture_folder, pictures, picture, reason):
    if isinstance(picture, tuple):
        folder = picture_folder(Image.new("RGB", picture, "white"))
    else:
        folder = picture_folder(pictures / picture)
    started = time.monotonic()
    game = start_game(display, folder=folder)
    if reason is None:
        game.find_window()
        shown = game.shown_at - started
        memory = game.peak_memory()
        game.close_and_expect_exit_0()
        print(f"drawn: its window seen {shown:.2f} s after the start, {memory:.0f} MiB at most")
    else:
        line = game.expect_one_line_and_1(re.escape(reason) + "$")
        assert line.startswith('zirkova: cannot read the picture "angle.png" in '), line
        print(line)


# Windows smaller than the scene: the question covers none of the scale's labels, the
# pointer or the message line, all of which lie from the top of the "90°" label down.
# The panel is known on the screen by its frame, whose top and bottom are the only rows
# there dark across half the window or more beside a row as light (the panel's own
# colour, where a window not yet drawn is dark throughout); below the frame's bottom,
# the screen with the question open is the screen once it is gone.
def frame_rows(shot, last):
    width, height = shot.size
    grey = shot.convert("L")

    def across(y, test):
        return 0 <= y < height and sum(1 for x in range(width) if test(grey.getpixel((x, y)))) >= width // 2

    return [y for y in range(min(last, height))
            if across(y, lambda v: v < 60)
            and (across(y - 1, lambda v: v > 200) or across(y + 1, lambda v: v > 200))]


@pytest.mark.parametrize("size", [(400, 300), (320, 240), (300, 550), (300, 1000)],
                         ids=["400 x 300", "320 x 240", "a 300 px wide tile, 300 x 550",
                              "a 300 px wide tile, 300 x 1000"])
def test_question_in_a_small_window(bare_display, start_game, picture_folder, source_dir, size):
    width, height = size
    game = start_game(bare_display, folder=picture_folder(source_dir / "data" / "angle.png"))
    window = game.find_window()
    # At the screen's corner, as a tile would be, so that all of it is on the screen.
    window.x.configure(x=0, y=0, width=width, height=height)
    bare_display.xlib.sync()
    harness.wait_for(lambda: window.geometry()[2:] == (width, height), 5, "the window kept its size")
    scale = min(1, width / harness.SCENE_W, height / harness.SCENE_H)
    top = (height - harness.SCENE_H * scale) / 2
    labels = int(top + 122 * scale)  # the top row of the "90°" label, the highest

    def with_frame():
        shot = window.screenshot()
        rows = frame_rows(shot, labels + 40)
        return (shot, rows) if len(rows) >= 2 else None

    opened, rows = harness.wait_for(with_frame, 10, "no question came")
    assert rows[-1] < labels, f"the question reaches row {rows[-1]}, the labels begin at {labels}"
    window.activate()
    harness.Keyboard(bare_display).key("Escape")
    after = harness.wait_for(lambda: (lambda shot: shot if not frame_rows(shot, labels + 40) else None)(
        window.screenshot()), 5, "the question stayed open")
    below = (0, rows[-1] + 1, width, int(top + harness.MESSAGE_ROWS[0] * scale))
    assert harness.differing_pixels(opened.crop(below), after.crop(below), 0.03) == 0, \
        "the question covers the scale's labels or the pointer"
    game.close_and_expect_exit_0()
