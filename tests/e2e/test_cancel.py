# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""Escape at the first question ends the game: "Game cancelled." replaces the hint, no
further question comes, and the window stays until it is closed."""

import harness


def test_escape_cancels_the_game(display, start_game, fonts):
    game = start_game(display, fonts=fonts)
    game.await_scene()

    sent = game.answer("Escape")
    game.expect_message("Game cancelled.", 2)
    # Nothing follows a cancel; a question would come 1.5 s after it.
    harness.never_for(game.question_open, sent, 2.0, "a question came after the cancel")
    assert game.message_says("Game cancelled."), "the message line changed after the cancel"
    assert game.running(), "the game ended without its window being closed"

    game.close_and_expect_exit_0()
