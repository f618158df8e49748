#!/usr/bin/python3
# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""Plays one game on a private display and saves the window at the moment given:
    tools/screenshot.py BINARY OUT.png [question|wrong|lost|revealed|won|cancelled]
The README's picture is `tools/screenshot.py build/zirkova docs/screenshot.png`.
It plays through the end-to-end tests' driver, with a display and a window manager of
its own, all stopped at the end."""

import os
import shutil
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
import harness  # noqa: E402

MOMENTS = ("question", "wrong", "lost", "revealed", "won", "cancelled")


def play(binary, out, moment):
    processes = harness.Processes()
    folder = Path(tempfile.mkdtemp(prefix="zirkova-screenshot-"))
    try:
        shutil.copy(Path(__file__).resolve().parent.parent / "data" / "angle.png", folder)
        runtime = folder / "runtime"
        runtime.mkdir(mode=0o700)
        # The window manager and the game keep their caches and settings in the folder,
        # removed at the end, not in the home of whoever takes the picture.
        os.environ["XDG_RUNTIME_DIR"] = str(runtime)
        for name in ("CACHE", "CONFIG", "DATA"):
            (folder / f"xdg-{name.lower()}").mkdir()
            os.environ[f"XDG_{name}_HOME"] = str(folder / f"xdg-{name.lower()}")
        server = harness.XServer.start(processes)
        with open(folder / "openbox.log", "w") as log:
            harness.start_openbox(processes, server, log)
        env = dict(os.environ, **server.env())
        game = harness.Game(processes, server, [str(Path(binary).resolve())], folder, env, folder,
                            picture=folder / "angle.png")
        game.find_window()
        secret = game.pointer_at_rest()
        if moment == "question":
            harness.wait_for(game.question_open, 10, "no question appeared")
        elif moment in ("wrong", "lost", "revealed"):
            # No secret angle is 45: the answer is wrong whatever the pointer shows.
            for _ in range(1 if moment == "wrong" else 3):
                game.answer("45")
            if moment == "revealed":
                # "Better luck next time!" first, then the reveal in its place.
                lost = harness.wait_steady(game.message_print, 3, "the message line did not settle")
                harness.wait_for(lambda: game.message_print() != lost, 5, "the secret angle was not revealed")
        elif moment == "won":
            game.answer(str(secret))
        else:
            game.answer("Escape")
        if moment != "question":
            # The message written, with nothing over it.
            harness.wait_steady(game.message_print, 3, "the message line did not settle")
        game.window.screenshot().save(out)
        print(f"{out} (the secret angle was {secret})")
    finally:
        processes.stop_all()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or (len(sys.argv) == 4 and sys.argv[3] not in MOMENTS):
        sys.exit(f"usage: {sys.argv[0]} BINARY OUT.png [{'|'.join(MOMENTS)}]")
    play(sys.argv[1], Path(sys.argv[2]).resolve(), sys.argv[3] if len(sys.argv) == 4 else "wrong")
