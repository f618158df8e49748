// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "platform/display.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cstdlib>

class tst_WindowIcon : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void pixels_data();
    void pixels();
};

void tst_WindowIcon::sizes_data()
{
    QTest::addColumn<bool>("shown"); // whether the window is on screen yet
    QTest::addColumn<QList<QSize>>("available");

    QTest::newRow("the panels' sizes, as the window opens") << false << QList<QSize>{{48, 48}, {64, 64}};
    QTest::newRow("all four, once it is on screen")
            << true << QList<QSize>{{48, 48}, {64, 64}, {128, 128}, {256, 256}};
}

// A window manager is offered exactly the sizes shipped, to choose among.
void tst_WindowIcon::sizes()
{
    QFETCH(bool, shown);
    QFETCH(QList<QSize>, available);

    if (shown)
        give_windows_the_icon({48, 64, 128, 256});
    else
        give_windows_the_icon({48, 64});
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(QApplication::windowIcon().availableSizes(), available);
}

void tst_WindowIcon::pixels_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("file"); // the shipped size it is drawn from

    QTest::newRow("48") << 48 << 48;
    QTest::newRow("64") << 64 << 64;
    QTest::newRow("128") << 128 << 128;
    QTest::newRow("256") << 256 << 256;
    // Between sizes, from the next larger, so that it is never blown up.
    QTest::newRow("32, from 48") << 32 << 48;
    QTest::newRow("96, from 128") << 96 << 128;
    // Above all, from the largest.
    QTest::newRow("512, from 256") << 512 << 256;
}

namespace {

// The largest difference in any channel of any pixel, premultiplied as pixmaps are.
int largest_difference(QImage a, QImage b)
{
    a = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    b = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int shift : {0, 8, 16, 24})
                largest = std::max(largest, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    return largest;
}

} // namespace

// Each shipped size is the file's own pixels, and any other size the nearest larger
// file's, scaled to the size asked for.
void tst_WindowIcon::pixels()
{
    QFETCH(int, asked);
    QFETCH(int, file);

    give_windows_the_icon({48, 64, 128, 256});
    const QImage drawn = QApplication::windowIcon().pixmap(QSize(asked, asked)).toImage();
    QImage shipped(QStringLiteral(":/data/icons/%1.png").arg(file));
    QVERIFY(!shipped.isNull());
    QCOMPARE(drawn.size(), QSize(asked, asked));
    if (asked == file) {
        QCOMPARE(largest_difference(drawn, shipped), 0);
    } else {
        // Scaled before or after premultiplying, a channel may round the other way.
        shipped = shipped.scaled(asked, asked, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(largest_difference(drawn, shipped) <= 1, "not the nearest larger file, scaled");
    }
}

QTEST_MAIN(tst_WindowIcon)
#include "tst_window_icon.moc"
