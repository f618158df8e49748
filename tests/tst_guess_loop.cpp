// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "fake_stage.h"
#include "game/guess_loop.h"

#include <QTest>

#include <cmath>

using Answers = std::vector<std::optional<Answer>>;
// Lets a test data column carry a whole script of answers as one value.
Q_DECLARE_METATYPE(Answers)

namespace {
// An empty optional in a script stands for the player cancelling that question.
const std::optional<Answer> cancel;
// A typed number that its nearest double tells truly.
Answer typed(double value)
{
    // The second member is true for whole numbers only: 50 gives {50, true}, 40.5 gives {40.5,
    // false}.
    return {value, value == std::floor(value)};
}
const QString wait = QStringLiteral("pause 1500");
const QString ask = QStringLiteral("ask");
}

// Plays play_guesses against a FakeStage with scripted answers and compares the stage's log of
// events, in order, with the row's list. Questions, pauses and messages share that one log, so a
// step that is missing, added or out of place fails the row.
class tst_GuessLoop : public QObject
{
    Q_OBJECT

private slots:
    void game_data();
    void game();
    void closed_window_data();
    void closed_window();
};

void tst_GuessLoop::game_data()
{
    QTest::addColumn<int>("turn");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("lives");
    // By the clock, when play_guesses returns: nothing waits after a win or a cancel.
    QTest::addColumn<int>("ends_at");

    const QString cancelled = QStringLiteral("Game cancelled.");
    const QString two = QStringLiteral("\u274C Try again! Lives left: 2");
    const QString one = QStringLiteral("\u274C Try again! Lives left: 1");

    QTest::newRow("cancel at once") << 40 << Answers{cancel}
                                    << QStringList{wait, ask, cancelled} << 3 << 1500;
    // Only the wrong answer costs a life, so the cancel leaves 2.
    QTest::newRow("cancel after one wrong") << 40 << Answers{typed(50), cancel}
                                            << QStringList{wait, ask, two, wait, ask, cancelled} << 2 << 3000;
    QTest::newRow("cancel after two wrong")
            << 40 << Answers{typed(50), typed(30), cancel}
            << QStringList{wait, ask, two, wait, ask, one, wait, ask, cancelled} << 1 << 4500;
    // An answer of 0 must count as an answer, not be taken for a cancel.
    QTest::newRow("right at once, 0") << 0 << Answers{typed(0)}
                                      << QStringList{wait, ask, QStringLiteral("\u2705 Correct! The angle was 0\u00B0")} << 3 << 1500;
    QTest::newRow("40.0 wins for 40") << 40 << Answers{typed(40.0)}
                                      << QStringList{wait, ask, QStringLiteral("\u2705 Correct! The angle was 40\u00B0")} << 3 << 1500;
    QTest::newRow("180 wins for 180") << 180 << Answers{typed(180)}
                                      << QStringList{wait, ask, QStringLiteral("\u2705 Correct! The angle was 180\u00B0")} << 3 << 1500;
    // 40.5 must not be rounded or cut to 40. It and 45 cost a life each, from 3 to 1, and three
    // waits end at 4500.
    QTest::newRow("40.5 and 45 are wrong, then a win")
            << 40 << Answers{typed(40.5), typed(45), typed(40)}
            << QStringList{wait, ask, two, wait, ask, one, wait, ask,
                           QStringLiteral("\u2705 Correct! The angle was 40\u00B0")}
            << 1 << 4500;
    // Comparing the doubles alone would win at once; the false flag is what makes the first answer
    // wrong.
    QTest::newRow("a number just below 50 is wrong, though its double is 50")
            << 50 << Answers{Answer{50.0, false}, typed(50)}
            << QStringList{wait, ask, two, wait, ask, QStringLiteral("\u2705 Correct! The angle was 50\u00B0")}
            << 2 << 3000;
    // Repeating the same wrong number costs a life each time. The third brings no "Lives left: 0"
    // but the farewell, a fourth wait and then the angle.
    QTest::newRow("three wrong")
            << 130 << Answers{typed(45), typed(45), typed(45)}
            << QStringList{wait, ask, two, wait, ask, one, wait, ask,
                           QStringLiteral("Better luck next time!"), wait,
                           QStringLiteral("The correct angle was 130\u00B0")}
            << 0 << 6000;
}

// Every row gives the scripted player one answer more than the game should take, so
// a question after an ending shows up as an extra "ask".
void tst_GuessLoop::game()
{
    QFETCH(int, turn);
    QFETCH(Answers, answers);
    QFETCH(QStringList, events);
    QFETCH(int, lives);
    QFETCH(int, ends_at);

    FakeStage stage;
    stage.answers.assign(answers.begin(), answers.end());
    // The extra answer is the right one, so a game that asks once too often ends with a win
    // instead of running out of answers.
    stage.answers.push_back(typed(turn));
    // Passed on as a variable because play_guesses counts it down, and the row checks what is
    // left.
    int remaining = 3;
    play_guesses(stage, turn, remaining);

    QCOMPARE(stage.events, events);
    QCOMPARE(remaining, lives);
    QCOMPARE(stage.now.count(), ends_at);
    // Just the extra answer is left: the script was used up and nothing beyond it was asked for.
    QCOMPARE(int(stage.answers.size()), 1);
}

void tst_GuessLoop::closed_window_data()
{
    QTest::addColumn<int>("close_after_pauses");
    QTest::addColumn<QStringList>("events");

    const QString two = QStringLiteral("\u274C Try again! Lives left: 2");
    const QString one = QStringLiteral("\u274C Try again! Lives left: 1");
    // The log holds one wait more than the number given: with 0 the first wait is still logged,
    // and the game stops after it.
    QTest::newRow("before the first question") << 0 << QStringList{wait};
    QTest::newRow("after a wrong answer") << 1 << QStringList{wait, ask, two, wait};
    // The farewell has been shown, but the angle must not follow once the window is gone.
    QTest::newRow("before the reveal")
            << 3 << QStringList{wait, ask, two, wait, ask, one, wait, ask,
                                QStringLiteral("Better luck next time!"), wait};
}

// A closed window ends the game where it stands: no question, no message after it.
void tst_GuessLoop::closed_window()
{
    QFETCH(int, close_after_pauses);
    QFETCH(QStringList, events);

    FakeStage stage;
    // All wrong for 40, so no row can end early by a win; the first row uses none of them.
    stage.answers = {typed(45), typed(45), typed(45)};
    stage.close_after_pauses = close_after_pauses;
    int lives = 3;
    play_guesses(stage, 40, lives);

    QCOMPARE(stage.events, events);
}

// No widgets are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_GuessLoop)
#include "tst_guess_loop.moc"
