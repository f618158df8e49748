// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "game/guess_loop.h"
#include "readers/spoken_form.h"

#include <QTest>

// What a screen reader is given for each message: the words, without the symbols that
// only the eye needs, and nothing else changed.
class tst_SpokenForm : public QObject
{
    Q_OBJECT

private slots:
    void message_data();
    void message();
};

// The shown texts come from the game's own functions, while the spoken ones are written out here,
// so a change of wording in the game fails a row until both agree.
void tst_SpokenForm::message_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("win") << message_for(Verdict::Won, 40, 3)
                         << QStringLiteral("Correct! The angle was 40\u00B0");
    // An angle of 0 must still be read out as a number.
    QTest::newRow("win at 0") << message_for(Verdict::Won, 0, 1)
                              << QStringLiteral("Correct! The angle was 0\u00B0");
    QTest::newRow("try again, 2 lives") << message_for(Verdict::TryAgain, 40, 2)
                                        << QStringLiteral("Try again! Lives left: 2");
    QTest::newRow("try again, 1 life") << message_for(Verdict::TryAgain, 40, 1)
                                       << QStringLiteral("Try again! Lives left: 1");
    QTest::newRow("cancel") << message_for(Verdict::Cancelled, 40, 3)
                            << QStringLiteral("Game cancelled.");
    QTest::newRow("lost") << message_for(Verdict::Lost, 40, 0)
                          << QStringLiteral("Better luck next time!");
    QTest::newRow("reveal") << reveal_message(180) << QStringLiteral("The correct angle was 180\u00B0");
    // A text with no symbols to drop comes back unchanged, its brackets and degree sign included.
    QTest::newRow("hint") << QStringLiteral("(Hint: answer is a multiple of 10\u00B0)")
                          << QStringLiteral("(Hint: answer is a multiple of 10\u00B0)");
}

void tst_SpokenForm::message()
{
    QFETCH(QString, shown);
    QFETCH(QString, spoken);
    // Whole strings are compared, so a space left behind where a symbol stood fails the row as
    // surely as a lost word.
    QCOMPARE(spoken_form(shown), spoken);
}

// Only strings are handled, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_SpokenForm)
#include "tst_spoken_form.moc"
