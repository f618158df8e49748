# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""Closing the window ends the game at once, whatever it is doing, the question open
too: within half a second, with status 0, and with no question after it."""

import time

import pytest

import harness


def sweep(game):
    # Until the pointer leaves 0; a secret angle of 0 never does, and the pause after it
    # is closed in instead, before the question at 2.5 s.
    until = time.monotonic() + 1.6
    while game.pointer_heading() == 0 and time.monotonic() < until:
        pass


def third_question_after_refusals(game):
    game.answer("45")
    game.answer("45")
    game.answer_refused("abc")


def pause_after_a_wrong_answer(game):
    game.answer("45")
    game.expect_message("❌ Try again! Lives left: 2", 1)


def pause_before_the_reveal(game):
    for _ in range(3):
        game.answer("45")
    game.expect_message("Better luck next time!", 1)


def end_of_a_won_game(game):
    turn = game.pointer_at_rest()
    game.answer(str(turn))
    game.expect_message(f"✅ Correct! The angle was {turn}°", 2)


def end_of_a_lost_game(game):
    turn = game.pointer_at_rest()
    for _ in range(3):
        game.answer("45")
    game.expect_message(f"The correct angle was {turn}°", 4)


def end_of_a_cancelled_game(game):
    game.answer("Escape")
    game.expect_message("Game cancelled.", 2)


# Each row: the phase, how to play until it has begun, as the screen shows it, and
# whether that reads the message line, which is then done with the fonts as installed
# and without emoji.
PHASES = [
    ("the first rest", lambda game: None, False),
    ("the sweep", sweep, False),
    ("the pause before the first question", lambda game: game.pointer_at_rest(), False),
    ("the first question", lambda game: harness.wait_for(game.question_open, 10, "no question came"), False),
    ("the third question, after refusals", third_question_after_refusals, False),
    ("the pause after a wrong answer", pause_after_a_wrong_answer, True),
    ("the pause before the reveal", pause_before_the_reveal, True),
    ("the end of a won game", end_of_a_won_game, True),
    ("the end of a lost game", end_of_a_lost_game, True),
    ("the end of a cancelled game", end_of_a_cancelled_game, True),
]
ROWS = [pytest.param(play, font, id=f"{name}, {font}" if reads else name)
        for name, play, reads in PHASES
        for font in (["installed fonts", "fonts without emoji"] if reads else ["installed fonts"])]


@pytest.mark.parametrize("play_until, fonts", ROWS, indirect=["fonts"])
def test_close_in(display, start_game, fonts, play_until):
    game = start_game(display, fonts=fonts)
    game.await_scene()
    play_until(game)
    print(f"ended {game.close_and_expect_exit_0(0.5) * 1000:.0f} ms after the close")
