# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""Without its picture, in a deleted folder, without a display, on a display it cannot
paint on, without Qt's plugin for the display, or when the display goes away, the game
says why in one line and ends with status 1: no window, no abort, no crash."""

import os
import re
import subprocess
from pathlib import Path

import pytest

import harness

# A mount namespace where the plugins' folder is seen empty. unshare leaves the
# propagation alone, as it cannot set it where / is no mount point (in a chroot); the
# bind is made only once nothing can carry it outside: / made private, or, where that
# fails, the folder's own mount not shared. 97: neither. The line must not blame the
# display, which is there.
HIDE_PLUGINS = r'''
mount --make-rprivate / 2>/dev/null || {
    propagation=$(findmnt -no PROPAGATION -T "$2") || exit 97
    case $propagation in *shared*) exit 97 ;; esac
}
mount --bind "$1" "$2" && exec "$3"
'''


def no_display(start_game, new_display, picture_folder, tmp_path, zirkova):
    return start_game(None, env={"DISPLAY": None, "WAYLAND_DISPLAY": None, "QT_QPA_PLATFORM": "xcb"}), \
        "cannot open the display"


def no_picture(start_game, new_display, picture_folder, tmp_path, zirkova):
    folder = tmp_path / "no picture"
    folder.mkdir()
    return start_game(new_display(window_manager=False), folder=folder), \
        r"angle\.png.*" + re.escape(str(folder))


def deleted_folder(start_game, new_display, picture_folder, tmp_path, zirkova):
    # Started in a folder that is gone by the time the picture is read.
    gone = tmp_path / "gone"
    gone.mkdir()
    return start_game(new_display(window_manager=False), folder=tmp_path,
                      argv=["sh", "-c", 'cd "$1" && rmdir "$1" && exec "$2"', "-", str(gone), str(zirkova)]), \
        f"in {re.escape(str(gone))}, a folder that has been deleted"


def eight_bit_display(start_game, new_display, picture_folder, tmp_path, zirkova):
    # Qt paints nothing on 256 colours, and would crash when the question opens.
    return start_game(new_display(depth=8, window_manager=False)), \
        r"cannot use the display \(it shows 8 bits a pixel"


def no_platform_plugin(start_game, new_display, picture_folder, tmp_path, zirkova):
    # The plugin's folder, seen empty by the game alone, with a display there to be
    # blamed wrongly.
    if subprocess.run(["unshare", "--mount", "--propagation", "unchanged", "true"],
                      stderr=subprocess.DEVNULL).returncode != 0:
        pytest.skip("this user cannot make a mount namespace")
    plugin = next(Path("/usr/lib").glob("**/qt6/plugins/platforms/libqxcb.so"))
    empty = tmp_path / "no plugins"
    empty.mkdir()
    game = start_game(new_display(window_manager=False),
                      argv=["unshare", "--mount", "--propagation", "unchanged", "sh", "-c", HIDE_PLUGINS, "-",
                            str(empty), str(plugin.parent), str(zirkova)])
    if game.wait_exit(10) == 97:
        pytest.skip("the plugins' mount is shared and / cannot be made private: hiding them would show outside")
    return game, r'^(?!.*display).*platform plugin is missing.*"xcb"'


@pytest.mark.parametrize("start", [no_display, no_picture, deleted_folder, eight_bit_display, no_platform_plugin],
                         ids=["no display", "no picture", "deleted folder", "8-bit display", "no platform plugin"])
def test_cannot_start(start, start_game, new_display, picture_folder, tmp_path, zirkova):
    game, pattern = start(start_game, new_display, picture_folder, tmp_path, zirkova)
    print(game.expect_one_line_and_1(pattern))


def asking(game):
    harness.wait_for(game.question_open, 10, "no question appeared")


def over(game):
    asking(game)
    before = game.message_print()
    game.answer("Escape")
    harness.wait_for(lambda: game.message_print() != before, 5, "the cancel is not shown")


# The display's server ends while the pointer rests, with the question open, and once
# the game is over.
@pytest.mark.parametrize("moment", [lambda game: None, asking, over], ids=["resting", "asking", "over"])
def test_display_lost(moment, display, start_game):
    game = start_game(display)
    game.await_scene()
    moment(game)
    display.kill()
    print(game.expect_one_line_and_1(r"^zirkova: lost the display"))
