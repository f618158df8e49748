// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "fake_stage.h"
#include "game/secret_angle.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>

// Checks how the hidden angle is drawn and how the pointer sweeps to it, first as bare numbers,
// then played on a fake stage. The sweep test pins the list of headings that the reveal test later
// takes as its expected result. The reveal test compares that list with the headings, pauses and
// clock times the stage recorded.
class tst_SecretAngle : public QObject
{
    Q_OBJECT

private slots:
    void sweep_data();
    void sweep();
    void every_value_occurs();
    void reveal_data();
    void reveal();
};

void tst_SecretAngle::sweep_data()
{
    QTest::addColumn<int>("turn");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("first");

    QTest::newRow("0 does not move") << 0 << 1 << 0.0;
    QTest::newRow("10 in two steps") << 10 << 2 << 5.0;
    QTest::newRow("90 upwards") << 90 << 11 << 90.0 / 11;
    QTest::newRow("170 counterclockwise") << 170 << 19 << 170.0 / 19;
    QTest::newRow("180 clockwise, through straight down") << 180 << 21 << -180.0 / 21;
}

void tst_SecretAngle::sweep()
{
    QFETCH(int, turn);
    QFETCH(int, steps);
    QFETCH(double, first);

    const std::vector<double> headings = sweep_headings(0, turn);
    QCOMPARE(int(headings.size()), steps);
    QCOMPARE(headings.front(), first);
    // The sweep ends on turn itself. For 180 the steps run negative but the last heading is 180,
    // not -180, so the loop below leaves out the last difference.
    QCOMPARE(headings.back(), double(turn));
    // Equal steps, all in one direction.
    for (std::size_t i = 1; i + 1 < headings.size(); ++i)
        QVERIFY(qFuzzyCompare(headings[i] - headings[i - 1], first));
}

void tst_SecretAngle::every_value_occurs()
{
    QRandomGenerator random(20261218);
    std::map<int, int> seen;
    for (int i = 0; i < 19000; ++i)
        ++seen[choose_turn(random)];

    // Nineteen distinct keys, each a multiple of 10 from 0 to 180, can only be the full set 0, 10,
    // ... 180.
    QCOMPARE(int(seen.size()), 19);
    for (const auto &[turn, count] : seen) {
        QCOMPARE(turn % 10, 0);
        QVERIFY2(turn >= 0 && turn <= 180, qPrintable(QString::number(turn)));
        // 1000 expected; 200 is over six standard deviations.
        QVERIFY2(count > 800 && count < 1200, qPrintable(QString::number(count)));
    }
}

void tst_SecretAngle::reveal_data()
{
    QTest::addColumn<int>("close_after_pauses");
    QTest::addColumn<int>("headings");
    QTest::addColumn<int>("pauses");

    // A negative value means no limit: the whole sweep and every pause are expected.
    QTest::newRow("played out") << -1 << -1 << -1;
    QTest::newRow("closed during the rest") << 0 << 0 << 1;
    // One pause at rest and three after steps make four; the fourth reports the window closed, so
    // no fourth heading follows.
    QTest::newRow("closed during the sweep") << 3 << 3 << 4;
}

// The pointer rests for a second, then each step is drawn and held for 10 ms; a
// closed window stops it where it is.
void tst_SecretAngle::reveal()
{
    QFETCH(int, close_after_pauses);
    QFETCH(int, headings);
    QFETCH(int, pauses);

    // The seed must give a turn of at least three steps, or the prefix of three headings taken
    // below would run past the end of the sweep.
    QRandomGenerator random(7);
    FakeStage stage;
    stage.close_after_pauses = close_after_pauses;
    const int turn = reveal_turn(stage, random);

    const std::vector<double> sweep = sweep_headings(0, turn);
    QStringList expected{QStringLiteral("pause 1000")};
    for (std::size_t i = 0; i < sweep.size(); ++i)
        expected << QStringLiteral("pause 10");
    if (pauses >= 0)
        expected = expected.mid(0, pauses);
    QCOMPARE(stage.events, expected);
    QCOMPARE(stage.headings, headings < 0 ? sweep : std::vector(sweep.begin(), sweep.begin() + headings));
    // By the clock: the first step after the second at rest, then one every 10 ms.
    for (std::size_t i = 0; i < stage.headings_at.size(); ++i)
        QCOMPARE(stage.headings_at[i].count(), qint64(1000 + 10 * i));
    // The last step is held for 10 ms too, so n steps end at 1000 + 10 * n.
    if (headings < 0)
        QCOMPARE(stage.now.count(), qint64(1000 + 10 * sweep.size()));
}

QTEST_GUILESS_MAIN(tst_SecretAngle)
#include "tst_secret_angle.moc"
