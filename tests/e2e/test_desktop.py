# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""The window on desktops that ask more of it: two monitors, full screen, maximised, a
large window of odd size, a resize forced on it, a window minimised when a question
comes, a screen smaller than the window. Larger, the window shows the scene centred,
one to one, pixel for pixel, and asks its question there."""

import random

import pytest
from PIL import Image

import harness


def expect_scene_centred_in(game, size, case):
    """Waits for the window to take size (width, height; a height of None takes any)
    and show the pointer at rest in the middle of it, then the question there too."""
    def sized():
        _, _, w, h = game.window.geometry()
        return w == size[0] and (size[1] is None or h == size[1])

    harness.wait_for(sized, 5, f"{case}: the window is {game.window.geometry()[2:]}, not {size}")
    game.find_window()
    harness.wait_for(lambda: isinstance(game.pointer_heading(), int), 2,
                     f"{case}: the pointer is not in the middle of the window")
    harness.wait_for(game.question_open, 10, f"{case}: no question in the middle of the window")


def test_two_monitors_the_right_one_primary(new_display, start_game):
    display = new_display(size="2560x1024")
    display.set_monitor("left", 0, 0, 1280, 1024)
    display.set_monitor("right", 1280, 0, 1280, 1024, primary=True)
    assert {(0, 0, 1280, 1024, False), (1280, 0, 1280, 1024, True)} <= set(display.monitors())
    game = start_game(display)
    window = game.await_scene()
    assert window.geometry()[2:] == (700, 550), f"the window is {window.geometry()[2:]}"
    x, y = window.frame_centre()
    assert abs(x - 1920) <= 1 and abs(y - 512) <= 1, f"the window's centre is at {x}, {y}, not 1920, 512"
    # Read at rest, before or after the sweep.
    harness.wait_for(lambda: isinstance(game.pointer_heading(), int), 2, "the pointer is not where it belongs")
    game.close_and_expect_exit_0()


# Each row: the state asked of the window manager, and the size it gives: openbox keeps
# its title bar above a maximised window, so there the height is the work area's less it.
@pytest.mark.parametrize("states, size", [(("fullscreen",), (1280, 1024)),
                                          (("maximized_vert", "maximized_horz"), (1280, None))],
                         ids=["full screen", "maximised"])
def test_asked_of_the_window_manager(states, size, display, start_game):
    case = f"{' and '.join(states)} asked of the window manager"
    game = start_game(display)
    window = game.find_window()
    game.pointer_at_rest()
    window.request_state(*states)
    expect_scene_centred_in(game, size, case)
    assert f"_NET_WM_STATE_{states[0].upper()}" in window.states(), f"{case}: refused"
    print(f"{case}: {window.geometry()[2:]}, the scene and the question in the middle")
    game.answer("Escape")
    game.close_and_expect_exit_0()


def test_large_odd_size_shows_the_picture_pixel_for_pixel(new_display, start_game, picture_folder):
    # A picture of noise: any offset by half a pixel blurs every pixel of it.
    noise = random.Random(1)
    picture = Image.frombytes("RGB", (700, 550), bytes(noise.getrandbits(8) for _ in range(700 * 550 * 3)))
    game = start_game(new_display(size="1600x1200"), folder=picture_folder(picture))
    window = game.find_window()

    # The game centres itself once more when its frame first shows up, with the size it
    # last knew; on a busy machine that can come after this resize and undo it, and a
    # player would resize again.
    def resized():
        if window.geometry()[2:] == (1301, 1001):
            return True
        window.resize(1301, 1001)
        return False

    harness.wait_for(resized, 5, "the window manager did not make the window 1301 x 1001", poll=0.5)
    game.find_window()
    # The band between the title and the scale, once the question has gone.
    game.answer("Escape")
    band = picture.crop((0, harness.BAND[0], 700, harness.BAND[1]))

    def offset_showing_the_picture():
        shot = window.screenshot()
        for dx in (300, 301):
            for dy in (225, 226):
                seen = shot.crop((dx, dy + harness.BAND[0], dx + 700, dy + harness.BAND[1]))
                if harness.differing_pixels(seen, band, 0) == 0:
                    return dx, dy
        return None

    at = harness.wait_for(offset_showing_the_picture, 5,
                          "the window does not show the picture pixel for pixel, centred")
    print(f"the picture at {at} in 1301 x 1001, pixel for pixel")
    game.close_and_expect_exit_0()


def test_minimised_before_the_first_question(display, start_game):
    game = start_game(display)
    window = game.find_window()
    window.minimise()
    harness.wait_for(window.viewable, 5, "the question came without its window")
    harness.wait_for(game.question_open, 5, "no question came")
    game.answer("Escape")
    game.close_and_expect_exit_0()


def test_screen_smaller_than_the_window(new_display, start_game):
    game = start_game(new_display(size="640x480"))
    window = game.find_window()
    x, y, w, h = window.geometry()
    left, right, top, bottom = window.frame_extents()
    assert x - left >= 0 and y - top >= 0 and x + w + right <= 640 and y + h + bottom <= 480, \
        f"the window, {w} x {h} at {x}, {y} inside a frame of {left} {right} {top} {bottom}, is not all on screen"
    print(f"made {w} x {h}, frame and title bar on screen")
    game.close_and_expect_exit_0()


def test_resize_forced_without_a_window_manager(bare_display, start_game):
    case = "a resize forced without a window manager"
    game = start_game(bare_display)
    window = game.find_window()
    # At rest, so that it can be read afterwards.
    game.pointer_at_rest()
    before = window.geometry()[:2]
    window.resize(1000, 800)
    expect_scene_centred_in(game, (1000, 800), case)
    assert window.geometry()[:2] == before, f"{case}: the window moved from {before} to {window.geometry()[:2]}"
    game.answer("Escape")
    game.close_and_expect_exit_0()
