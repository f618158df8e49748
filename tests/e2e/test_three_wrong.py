# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""45 is never the secret angle. Three of them lose the game: three questions 1.5 s
apart, each wrong answer told with the lives left, then "Better luck next time!",
1.5 s later the secret angle, and no fourth question. Entries the question refuses
cost nothing, and the complaint they bring takes no room the panel did not have."""

import harness


def test_three_wrong_answers_lose(display, start_game, fonts):
    game = start_game(display, fonts=fonts)
    game.await_scene()
    turn = game.pointer_at_rest()

    harness.wait_for(game.question_open, 10, "no question appeared")
    opened = harness.wait_for(game.panel_box, 5, "the question's panel is not seen")
    for entry in ("-1", "181", "forty"):
        typed = []
        game.answer_refused(entry, before_enter=lambda: typed.append(game.scene_shot()))
        # The complaint appears below the field: many pixels change where the Enter alone
        # changed none (the caret's blinking is 14).
        shown = harness.wait_for(
            lambda: (lambda shot: harness.differing_pixels(shot, typed[0], 0.1) > 100 and shot)(game.scene_shot()),
            5, f"no complaint after '{entry}'")
        assert game.panel_box(shown)[1::2] == opened[1::2], \
            f"the panel was rows {opened[1]} to {opened[3]} and is {game.panel_box(shown)[1::2]} with the complaint"

    game.answer("45")
    game.expect_message("❌ Try again! Lives left: 2", 2)
    _, came = harness.first_moment(game.question_open, 5, "no second question")
    harness.expect_wait(game.sent_at, came, 1.5, "the second question")
    game.answer("45")
    game.expect_message("❌ Try again! Lives left: 1", 2)
    _, came = harness.first_moment(game.question_open, 5, "no third question")
    harness.expect_wait(game.sent_at, came, 1.5, "the third question")
    game.answer("45")
    game.expect_message("Better luck next time!", 1)
    lost = game.message_print()
    _, revealed = harness.first_moment(lambda: game.message_print() != lost, 5, "the secret angle was not told")
    harness.expect_wait(game.sent_at, revealed, 1.5, "the secret angle")
    game.expect_message(f"The correct angle was {turn}°", 1)
    # A fourth question would come 1.5 s after the reveal.
    harness.never_for(game.question_open, revealed, 2.0, "a fourth question came")
    assert game.running(), "the game ended without its window being closed"

    game.close_and_expect_exit_0()
