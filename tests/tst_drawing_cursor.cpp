// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/drawing_cursor.h"
#include "scene/text_style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTest>
#include <QWidget>

#include <algorithm>

class tst_DrawingCursor : public QObject
{
    Q_OBJECT

private slots:
    void symbols_without_a_font_data();
    void symbols_without_a_font();
};

namespace {

enum class Ink { none, black, green, red, other };

Ink ink(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (r > 235 && g > 235 && b > 235)
        return Ink::none;
    if (g > r + 50 && g > b + 30)
        return Ink::green;
    if (r > g + 80 && r > b + 60)
        return Ink::red;
    if (std::max({r, g, b}) < 160 && std::max({r, g, b}) - std::min({r, g, b}) < 24)
        return Ink::black; // black, and its darker antialiased greys
    return Ink::other;
}

// Where ink of one kind lies in `image`, between columns `from` and `to`.
QRect inked(const QImage &image, Ink kind, int from = 0, int to = -1)
{
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < (to < 0 ? image.width() : to); ++x)
            if (ink(image.pixel(x, y)) == kind)
                found |= QRect(x, y, 1, 1);
    return found;
}

} // namespace

void tst_DrawingCursor::symbols_without_a_font_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("symbol"); // Ink
    QTest::addColumn<QString>("rest");

    QTest::newRow("the win") << QStringLiteral("\u2705 Correct! The angle was 40\u00B0") << int(Ink::green)
                             << QStringLiteral(" Correct! The angle was 40\u00B0");
    QTest::newRow("a wrong answer") << QStringLiteral("\u274C Try again! Lives left: 2") << int(Ink::red)
                                    << QStringLiteral(" Try again! Lives left: 2");
}

// On the message line, in the message style: the symbol in its colour before the black
// text, as tall as the text's letters, on the same baseline, the whole line centred.
void tst_DrawingCursor::symbols_without_a_font()
{
    QFETCH(QString, text);
    QFETCH(int, symbol);
    QFETCH(QString, rest);

    QWidget area;
    area.resize(700, 550);
    DrawingCursor r(&area);
    r.hide();
    r.set_symbol_check([](const QFont &, char32_t) { return false; });
    r.go_to({0, -260});
    r.write(text, style_message);

    QImage image(700, 550, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    r.paint_items(painter, QRegion(0, 0, 700, 550));
    painter.end();

    const QRect drawn = inked(image, Ink(symbol));
    const QRect letters = inked(image, Ink::black);
    QVERIFY(!drawn.isEmpty());
    QVERIFY(!letters.isEmpty());
    QCOMPARE(inked(image, Ink(symbol == int(Ink::green) ? Ink::red : Ink::green)), QRect());
    // Left of every letter.
    QVERIFY2(drawn.right() < letters.left(), qPrintable(QStringLiteral("%1 %2").arg(drawn.right()).arg(letters.left())));
    // The capital after it, drawn alone: the symbol is as tall as it, or a little
    // taller, and stands on the same baseline.
    QImage capital(700, 550, QImage::Format_RGB32);
    capital.fill(Qt::white);
    QPainter letter(&capital);
    letter.setFont(font_for(style_message));
    letter.drawText(QPointF(100, 300), rest.trimmed().left(1));
    letter.end();
    const QRect alone = inked(capital, Ink::black);
    QVERIFY2(drawn.height() >= alone.height() && drawn.height() <= alone.height() * 1.4,
             qPrintable(QStringLiteral("symbol %1 px, letter %2 px").arg(drawn.height()).arg(alone.height())));
    const QRect first = inked(image, Ink::black, letters.left(), letters.left() + alone.width());
    QCOMPARE(first.size(), alone.size());
    QVERIFY2(std::abs(drawn.bottom() - first.bottom()) <= 1,
             qPrintable(QStringLiteral("symbol to %1, letter to %2").arg(drawn.bottom()).arg(first.bottom())));
    // Centred on x = 0 of the scene, the window's x = 350, within antialiasing.
    const QRect line = drawn | letters;
    QVERIFY2(std::abs(line.left() + line.right() + 1 - 700) <= 4,
             qPrintable(QStringLiteral("from %1 to %2").arg(line.left()).arg(line.right())));
}

QTEST_MAIN(tst_DrawingCursor)
#include "tst_drawing_cursor.moc"
