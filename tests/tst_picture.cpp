// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// The shipped picture, as tools/make_picture.cpp draws it: its guides can be followed.

#include "contrast.h"

#include <QColor>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

class tst_Picture : public QObject
{
    Q_OBJECT

private slots:
    void guides_data();
    void guides();
};

namespace {

// The pivot, 150 px below the centre of the 700 x 550 picture.
QPoint at(double degrees, double radius)
{
    const double a = degrees * std::numbers::pi / 180;
    return QPoint(int(std::lround(350 + radius * std::cos(a))), int(std::lround(425 - radius * std::sin(a))));
}

} // namespace

void tst_Picture::guides_data()
{
    QTest::addColumn<int>("degrees");
    for (int d = 10; d <= 170; d += 10)
        QTest::addRow("%d degrees", d) << d;
}

// Between the pointer's reach and the scale, every stretch of 8 px of a guide has a
// pixel at 3:1 or more against the face beside it, 4 degrees round.
void tst_Picture::guides()
{
    QFETCH(int, degrees);
    const QImage picture(QStringLiteral(PICTURE));
    QCOMPARE(picture.size(), QSize(700, 550));

    double least = 100;
    for (int start = 150; start < 240; start += 8) {
        double best = 0;
        for (int r = start; r < start + 8; ++r) {
            const QRgb face = picture.pixel(at(degrees + 4, r));
            const QPoint on = at(degrees, r);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    best = std::max(best, contrast(picture.pixel(on + QPoint(dx, dy)), face));
        }
        least = std::min(least, best);
    }
    QVERIFY2(least >= 3.0, qPrintable(QStringLiteral("%1:1").arg(least, 0, 'f', 2)));
}

QTEST_GUILESS_MAIN(tst_Picture)
#include "tst_picture.moc"
