# SPDX-FileCopyrightText: The Zirkova developers
# SPDX-License-Identifier: MIT
"""45 is never the secret angle. Three of them lose the game: three questions 1.5 s
apart, each wrong answer told with the lives left, then "Better luck next time!",
1.5 s later the secret angle, and no fourth question. Entries the question refuses
cost nothing, and the complaint they bring takes no room the panel did not have. A
theme changed while the panel is open recolours its complaint, readable in both."""

from pathlib import Path

import pytest

import harness


def test_three_wrong_answers_lose(display, start_game, fonts):
    game = start_game(display, fonts=fonts)
    game.await_scene()
    turn = game.pointer_at_rest()

    harness.wait_for(game.question_open, 10, "no question appeared")
    opened = harness.wait_steady(game.panel_box, 5, "the question's panel is not seen whole")
    for entry in ("-1", "181", "forty"):
        typed = []
        game.answer_refused(entry, before_enter=lambda: typed.append(game.scene_shot()))

        def complaint_shown():
            shot = game.scene_shot()
            # A complaint's line changes far more pixels than the caret's blinking (14).
            return game.panel_box(shot) if harness.differing_pixels(shot, typed[0], 0.1) > 100 else None

        shown = harness.wait_steady(complaint_shown, 5, f"no complaint after '{entry}'")
        assert shown[1::2] == opened[1::2], \
            f"the panel was rows {opened[1]} to {opened[3]} and is rows {shown[1]} to {shown[3]} with the complaint"
    print(f"the panel, rows {opened[1]} to {opened[3]}, kept its height with each complaint")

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


def complaint_colours(shot, glyphs, panel):
    """(background, text, contrast) of the complaint as the screen shows it: the
    background is the colour most of the panel's lower line shows, the text's the one,
    of the pixels where the complaint's letters lie (glyphs), that stands out most."""
    left, top, right, bottom = panel
    seen = shot.crop((left, (top + bottom) // 2, right, bottom))
    background = sorted(seen.getcolors(seen.width * seen.height))[-1][1]
    text = max((shot.getpixel(p) for p in glyphs), key=lambda c: contrast(c, background))
    return background, text, contrast(text, background)


def contrast(a, b):
    def luminance(c):
        return sum(w * ((v / 255) / 12.92 if v / 255 <= 0.04045 else ((v / 255 + 0.055) / 1.055) ** 2.4)
                   for w, v in zip((0.2126, 0.7152, 0.0722), c))
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def test_theme_change_recolours_the_complaint(display, start_game, tmp_path):
    light, dark = Path("/usr/share/qt6ct/colors/simple.conf"), Path("/usr/share/qt6ct/colors/darker.conf")
    if not (light.is_file() and dark.is_file()):
        pytest.skip("qt6ct is not installed")
    settings = tmp_path / "config" / "qt6ct" / "qt6ct.conf"
    settings.parent.mkdir(parents=True)

    def theme(scheme):
        # Put in place by a rename: qt6ct watches its folder, and takes a change of the
        # folder's files while the game runs.
        written = settings.with_suffix(".new")
        written.write_text(f"[Appearance]\ncustom_palette=true\ncolor_scheme_path={scheme}\nstyle=Fusion\n")
        written.replace(settings)

    theme(light)
    game = start_game(display, env={"QT_QPA_PLATFORMTHEME": "qt6ct", "XDG_CONFIG_HOME": str(tmp_path / "config")})
    game.await_scene()
    typed = []
    game.answer_refused("forty", before_enter=lambda: typed.append(game.scene_shot()))
    panel = harness.wait_steady(game.panel_box, 5, "the question's panel is not seen whole")
    line = (panel[0], (panel[1] + panel[3]) // 2, panel[2], panel[3])

    def complaint():
        """Where the complaint's letters lie in the lower line: what changed there."""
        shot = game.scene_shot()
        return frozenset((x, y) for x in range(line[0], line[2]) for y in range(line[1], line[3])
                         if shot.getpixel((x, y)) != typed[0].getpixel((x, y))) or None

    glyphs = harness.wait_steady(complaint, 5, "no complaint after 'forty'")
    before = complaint_colours(game.scene_shot(), glyphs, panel)
    theme(dark)

    def recoloured():
        now = complaint_colours(game.scene_shot(), glyphs, panel)
        return now if now[0] != before[0] else None

    after = harness.wait_steady(recoloured, 10, "the panel did not take the new theme")
    print(f"the complaint: {before[1]} on {before[0]}, {before[2]:.1f}:1; then {after[1]} on {after[0]}, "
          f"{after[2]:.1f}:1")
    assert before[2] >= 4.5 and after[2] >= 4.5, f"the complaint reads at {before[2]:.1f}:1, then {after[2]:.1f}:1"
    assert after[1] != before[1], "the complaint kept its colour in the new theme"
    game.answer("Escape")
    game.close_and_expect_exit_0()
