# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""Whatever lies in angle.png, the game either draws it or refuses it in one line with
status 1, saying why: it never crashes and never takes more memory than the picture
needs (a 5000 x 5000 picture takes 100 MiB to decode; nothing may take much more)."""

import os
import re
import shutil
import tempfile
from pathlib import Path

import pytest
from PIL import Image

GOOD = Path(__file__).resolve().parents[2] / "data" / "angle.png"
MEMORY_MIB = 250


def unreadable(folder, pictures):
    shutil.copy(GOOD, folder / "angle.png")
    (folder / "angle.png").chmod(0)


# Each row: a name, how to put it where angle.png goes, and what the game does: None
# for drawing it, else the reason that its one line must end with (a regular
# expression: the decoder's words, in parentheses, differ with its version).
ROWS = [
    ("missing", lambda folder, pictures: None, "No such file or directory"),
    ("empty file", lambda folder, pictures: (folder / "angle.png").touch(), "Unsupported image format"),
    ("truncated PNG", lambda folder, pictures: (folder / "angle.png").write_bytes(GOOD.read_bytes()[:20000]),
     r"Unable to read image data( \(libpng error: .+\))?"),
    ("text file", lambda folder, pictures: (folder / "angle.png").write_text("not a picture\n"),
     "Unsupported image format"),
    ("directory", lambda folder, pictures: (folder / "angle.png").mkdir(), "it is a folder, not a picture"),
    ("unreadable file", unreadable, "Permission denied"),
    ("a pipe nobody writes to", lambda folder, pictures: os.mkfifo(folder / "angle.png"),
     "it is a pipe, not a picture file"),
    ("a device that never ends", lambda folder, pictures: (folder / "angle.png").symlink_to("/dev/zero"),
     "it is a device, not a picture file"),
    ("30000 x 30000, gigabytes unpacked",
     lambda folder, pictures: shutil.copy(pictures / "huge.png", folder / "angle.png"),
     "it is 30000 x 30000, larger than the 10000 x 10000 this game shows"),
    ("1 x 1", lambda folder, pictures: Image.new("RGB", (1, 1), "red").save(folder / "angle.png"), None),
    # Read as PNG first, the picture is still read in any format Qt knows.
    ("a JPEG under the name", lambda folder, pictures: Image.new("RGB", (300, 200), "red").save(
        folder / "angle.png", format="JPEG"), None),
    ("5000 x 5000", lambda folder, pictures: shutil.copy(pictures / "gradient.png", folder / "angle.png"), None),
]


@pytest.fixture
def for_nobody():
    """A folder that nobody, the user, can enter, which the build may not be: in the
    system's temporary folder, removed after the test."""
    with tempfile.TemporaryDirectory(prefix="zirkova-e2e-") as folder:
        Path(folder).chmod(0o711)
        yield Path(folder)


@pytest.mark.parametrize("make, reason", [r[1:] for r in ROWS], ids=[r[0] for r in ROWS])
def test_picture(make, reason, request, start_game, tmp_path, pictures, zirkova):
    argv = env = None
    folder = tmp_path / "picture"
    if make is unreadable and os.geteuid() == 0:
        # root reads everything, so this row plays as an ordinary user, with a copy of
        # the program where that user can reach it.
        base = request.getfixturevalue("for_nobody")
        folder = base / "picture"
        runtime = base / "runtime"
        runtime.mkdir(mode=0o700)
        shutil.chown(runtime, "nobody")
        copy = base / "zirkova"
        shutil.copy(zirkova, copy)
        argv = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", str(copy)]
        # That user cannot reach the test's own bus; the game needs none.
        env = {"XDG_RUNTIME_DIR": str(runtime), "DBUS_SESSION_BUS_ADDRESS": None}
    folder.mkdir(mode=0o755)
    make(folder, pictures)

    # A refused picture ends the game before any window: no window manager is needed.
    display = request.getfixturevalue("display" if reason is None else "bare_display")
    game = start_game(display, folder=folder, argv=argv, env=env)
    if reason is None:
        game.await_scene()
        memory = game.peak_memory()
        game.close_and_expect_exit_0()
        print(f"drawn, {memory:.0f} MiB at most")
    else:
        # Refused at once: a game that blocks on the file is stopped, and fails.
        status, memory = game.wait_exit_measured(10)
        said = game.stderr()
        assert status == 1, f"status {status}: {said}"
        assert said.count("\n") == 1 and said.endswith("\n"), f"not one line: {said}"
        line = said.strip()
        whole = f'zirkova: cannot read the picture "angle.png" in {re.escape(str(folder))}: {reason}'
        assert re.fullmatch(whole, line), f"'{line}' does not match '{whole}'"
        print(f"refused, {memory:.0f} MiB at most: {line}")
    assert memory < MEMORY_MIB, f"took {memory:.0f} MiB"
