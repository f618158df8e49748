# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""The window opens 700 x 550 in the middle of the screen with the title and the hint,
the pointer rests pointing right, then turns to a multiple of 10; closing the window
ends the game with 0. The window carries the shipped icons."""

import time

import harness


def test_window_title_hint_and_pointer(display, start_game, fonts, zirkova):
    started = time.monotonic()
    game = start_game(display, fonts=fonts)
    window = game.await_scene()
    # The rest lasts a second from after the start; a screenshot finished before then
    # shows it, whatever the machine's load. Later, the pointer may be on its way.
    shot = game.scene_shot()
    looked = time.monotonic()
    heading = game.pointer_heading(shot)
    if looked - started < 1.0:
        assert heading == 0, f"the pointer does not rest pointing right but shows {heading}"
    else:
        print("the window came too late to see the pointer's rest")

    x, y, width, height = window.geometry()
    assert (width, height) == (700, 550), f"the window is {width} x {height}"
    # The game sets no title: the desktop names the window after the program.
    assert window.title() == zirkova.name
    centre = window.frame_centre()
    assert abs(centre[0] - 640) <= 1 and abs(centre[1] - 512) <= 1, \
        f"the frame's centre is at {centre}, not the screen's 640, 512"
    # Looked at again if need be: the sweep to 180 passes through the message line. The
    # title's box ends at row 55.
    harness.wait_for(lambda: game.shows_text("ZIRKOVA", "Courier", 30, "bold", 220, 0, 56), 2,
                     "the title is not as it should be")
    harness.wait_for(lambda: game.shows_text("(Hint: answer is a multiple of 10°)", "Verdana", 12, "italic",
                                             -260, 470, 550), 2,
                     "the message line does not show the hint")

    heading = game.pointer_at_rest()
    assert heading in range(0, 181, 10)
    print(f"the pointer turned to {heading}")
    # The first question comes 1.5 s after the pointer has stopped, and a question holds
    # the window's close back: the close goes now.
    game.close_and_expect_exit_0()


def test_window_carries_the_shipped_icons(display, start_game):
    game = start_game(display)
    window = game.find_window()
    # The sizes panels draw come with the window, so that none shows the window manager's
    # own icon meanwhile; the larger ones follow once the window is on screen.
    panels = [(48, 48), (64, 64)]
    shipped = panels + [(128, 128), (256, 256)]
    first = sorted(window.icon_sizes())
    assert first in (panels, shipped), f"the window came with the icons {first}"
    harness.wait_for(lambda: sorted(window.icon_sizes()) == shipped, 5,
                     f"the window's icons never were the shipped {shipped}")
    game.close_and_expect_exit_0()
