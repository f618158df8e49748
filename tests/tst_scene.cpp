// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "game/secret_angle.h"
#include "scene/scene_window.h"
#include "scene/scene.h"
#include "scene/scene_plane.h"
#include "spoken.h"
#include "written.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QFontDatabase>
#include <QPixmap>
#include <QRawFont>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

class tst_Scene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pointer_data();
    void pointer();
    void picture_data();
    void picture();
    void larger_picture_let_go();
    void fixed_text_data();
    void fixed_text();
    void show_message_data();
    void show_message();
    void messages_are_spoken();
    void sweep_leaves_no_trail();
};

namespace {

const QRgb white = qRgb(255, 255, 255);

QImage render(Scene &scene)
{
    QImage image(scene.window().size(), QImage::Format_RGB32);
    scene.window().render(&image);
    return image;
}

QImage blank()
{
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

// The pixel under a point of the scene.
QRgb at(const QImage &image, QPointF point)
{
    const QPointF p = scene_to_widget().map(point);
    return image.pixel(int(std::floor(p.x())), int(std::floor(p.y())));
}

// Each pixel says where it comes from, so any shift or scaling shows.
QImage coded_picture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 128 + x / 256 * 8 + y / 256));
    return picture;
}

// The bounding box of everything not white in `rows`, which must lie in the image.
QRect ink(const QImage &image, int top, int bottom)
{
    Q_ASSERT(top >= 0 && bottom < image.height());
    QRect box;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != white)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Rows of the image, whole width: where one text is written and nothing else is.
QImage band(const QImage &image, int top, int bottom)
{
    return image.copy(0, top, image.width(), bottom - top + 1);
}

// Where two images of one size differ, for a failure's message.
QString differences(const QImage &actual, const QImage &expected)
{
    QRect box;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return QStringLiteral("they differ in x %1..%2, rows %3..%4 of the band")
            .arg(box.left()).arg(box.right()).arg(box.top()).arg(box.bottom());
}

// Whether any installed font has `symbol`, asked of each font alone, not through the
// fallbacks of one.
bool installed_font_has(char32_t symbol)
{
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.begin(), families.end(), [symbol](const QString &family) {
        return QRawFont::fromFont(QFont(family)).supportsCharacter(symbol);
    });
}

bool differ_in_column(const QImage &a, const QImage &b, int x)
{
    for (int y = 0; y < a.height(); ++y)
        if (a.pixel(x, y) != b.pixel(x, y))
            return true;
    return false;
}

bool equal_from_column(const QImage &a, const QImage &b, int from)
{
    for (int x = from; x < a.width(); ++x)
        if (differ_in_column(a, b, x))
            return false;
    return true;
}

// The columns where `actual` differs from `background`, cut at the first gap of more
// than 2 columns: the symbol, then the letters after the space.
struct Columns
{
    int first = -1, symbol_end = -1, letters = -1, last = -1;
};
Columns written_columns(const QImage &actual, const QImage &background)
{
    Columns c;
    int gap = 0;
    for (int x = 0; x < actual.width(); ++x) {
        if (!differ_in_column(actual, background, x)) {
            ++gap;
            continue;
        }
        if (c.first < 0)
            c.first = x;
        else if (c.letters < 0 && gap > 2) {
            c.symbol_end = c.last + 1;
            c.letters = x;
        }
        c.last = x;
        gap = 0;
    }
    return c;
}

// Where the text after the symbol starts, its pen position at a 64th of a pixel, found
// by drawing it until it matches `actual` right of the symbol; nothing if no place does.
std::optional<double> letters_start(const QImage &actual, const QImage &background,
                                    const QString &letters, const QFont &font, int top,
                                    const Columns &c)
{
    // From the first inked column back to the pen, as drawn at pen 0.
    QImage probe(700, 550, QImage::Format_RGB32);
    probe.fill(Qt::white);
    const QImage at_zero = written(probe, letters, font, -260);
    const double pen_at_zero = 350 - QFontMetricsF(font, &probe).horizontalAdvance(letters) / 2;
    const int ink_at_zero = ink(at_zero, top, 549).left();
    const double guess = c.letters - (ink_at_zero - pen_at_zero);
    for (int step = -96; step <= 96; ++step) {
        const double pen = guess + step / 64.0;
        // written() centres its text; moved so that it starts at `pen`.
        QImage shifted = background;
        QPainter painter(&shifted);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(pen, 275 + 260 - QFontMetricsF(font, &probe).descent()), letters);
        painter.end();
        if (equal_from_column(band(actual, top, 549), band(shifted, top, 549), c.symbol_end))
            return pen;
    }
    return std::nullopt;
}

bool fonts_have_symbols = false;

} // namespace

// Which case this run is: with or without a font for the symbols, as its name says.
void tst_Scene::initTestCase()
{
    fonts_have_symbols = installed_font_has(0x2705) && installed_font_has(0x274C);
    const QString fonts = qEnvironmentVariable("ZIRKOVA_FONTS");
    if (fonts == QLatin1String("without_emoji"))
        QVERIFY2(!installed_font_has(0x2705) && !installed_font_has(0x274C),
                 "a font with the check mark or the cross is still there");
    qInfo("%s", fonts_have_symbols ? "a font has the symbols" : "no font has the symbols: the game draws them");
}

void tst_Scene::pointer_data()
{
    QTest::addColumn<double>("heading");
    QTest::addColumn<QPointF>("apex");

    QTest::newRow("right") << 0.0 << QPointF(120, -150);
    QTest::newRow("up") << 90.0 << QPointF(0, -30);
    QTest::newRow("left") << 180.0 << QPointF(-120, -150);
    QTest::newRow("down, as the sweep to 180 passes") << -90.0 << QPointF(0, -270);
}

// The apex lies 120 along the heading; the base is 30 wide across it, centred on the
// pivot; outline red, fill black.
void tst_Scene::pointer()
{
    QFETCH(double, heading);
    QFETCH(QPointF, apex);

    Scene scene(blank());
    scene.set_pointer_heading(heading);
    const QImage image = render(scene);

    const QPointF pivot(0, -150);
    const QPointF along = (apex - pivot) / 120;
    const QPointF across(-along.y(), along.x());
    QVERIFY(at(image, pivot + along * 116) != white);
    QCOMPARE(at(image, pivot + along * 123), white);
    QVERIFY(at(image, pivot + across * 13 + along * 0.5) != white);
    QCOMPARE(at(image, pivot + across * 17), white);
    QCOMPARE(at(image, pivot - across * 17), white);
    QCOMPARE(at(image, pivot - along * 3), white);
    QCOMPARE(at(image, pivot + along * 40), qRgb(0, 0, 0));
    // The outline, 1 pixel wide, is centred on the base's edge: the pixel behind it
    // is half red, half the white around.
    const QColor outline = QColor::fromRgb(at(image, pivot - along * 0.5));
    QCOMPARE(outline.red(), 255);
    QCOMPARE(outline.blue(), outline.green());
    QVERIFY2(std::abs(outline.green() - 128) <= 8, qPrintable(outline.name()));
}

void tst_Scene::picture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("top_left");

    QTest::newRow("smaller, odd size") << QSize(101, 61) << QPoint(299, 244);
    QTest::newRow("same size") << QSize(700, 550) << QPoint(0, 0);
    QTest::newRow("larger, cut at the edges") << QSize(1000, 800) << QPoint(-150, -125);
}

// The picture is drawn at its own size with its centre on the origin, white around it.
void tst_Scene::picture()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, top_left);

    const QImage picture = coded_picture(size.width(), size.height());
    Scene scene(picture);
    const QImage image = render(scene);

    const QRect drawn = QRect(top_left, size).intersected(image.rect());
    const QList<QPoint> corners{drawn.topLeft(), drawn.topRight(), drawn.bottomLeft(),
                                drawn.bottomRight(), QPoint(350, 275)};
    for (const QPoint &corner : corners)
        QCOMPARE(image.pixel(corner), picture.pixel(corner - top_left));
    if (top_left.x() > 0) {
        QCOMPARE(image.pixel(drawn.topLeft() - QPoint(1, 0)), white);
        QCOMPARE(image.pixel(drawn.bottomRight() + QPoint(1, 0)), white);
        QCOMPARE(image.pixel(drawn.topLeft() - QPoint(0, 1)), white);
        QCOMPARE(image.pixel(drawn.bottomRight() + QPoint(0, 1)), white);
    }
}

// Of a picture larger than the scene the window keeps only what it shows; the rest is
// let go once the scene is on screen, rather than held all game long.
void tst_Scene::larger_picture_let_go()
{
    const QImage picture = coded_picture(1000, 800);
    Scene scene(picture);
    scene.show();
    QTRY_VERIFY(picture.isDetached());
    QCOMPARE(render(scene).pixel(350, 275), picture.pixel(500, 400));
}

void tst_Scene::fixed_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");

    // Each band holds its text's box and what italics and antialiasing ink around it,
    // and nothing else of the scene. The title's ends with its box, at row 55.
    QTest::newRow("title") << QStringLiteral("ZIRKOVA") << described("Courier", 30, "bold")
                           << 220 << 0 << 55;
    QTest::newRow("hint") << QStringLiteral("(Hint: answer is a multiple of 10\u00B0)")
                          << described("Verdana", 12, "italic") << -260 << 470 << 549;
}

// The title and the hint, each in its font, black, centred on x = 0 and standing on
// its y; the hint on the message line.
void tst_Scene::fixed_text()
{
    QFETCH(QString, text);
    QFETCH(QFont, font);
    QFETCH(int, y);
    QFETCH(int, top);
    QFETCH(int, bottom);

    Scene scene(blank());
    const QImage actual = band(render(scene), top, bottom);
    QImage white_area(scene_size, QImage::Format_RGB32);
    white_area.fill(Qt::white);
    const QImage expected = band(written(white_area, text, font, y), top, bottom);
    QVERIFY(!ink(expected, 0, expected.height() - 1).isEmpty());
    QVERIFY2(actual == expected, qPrintable(differences(actual, expected)));
}

void tst_Scene::show_message_data()
{
    QTest::addColumn<QString>("message");

    QTest::newRow("cancelled") << QStringLiteral("Game cancelled.");
    QTest::newRow("won at 0") << QStringLiteral("\u2705 Correct! The angle was 0\u00B0");
    QTest::newRow("won at 180") << QStringLiteral("\u2705 Correct! The angle was 180\u00B0");
    QTest::newRow("two lives left") << QStringLiteral("\u274C Try again! Lives left: 2");
    QTest::newRow("one life left") << QStringLiteral("\u274C Try again! Lives left: 1");
    QTest::newRow("lost") << QStringLiteral("Better luck next time!");
    QTest::newRow("revealed") << QStringLiteral("The correct angle was 130\u00B0");
}

// The message line holds one message at a time, in the message font, black, centred
// on x = 0 and standing on y = -260 over the picture; nothing else on screen changes.
void tst_Scene::show_message()
{
    QFETCH(QString, message);

    const QImage picture = coded_picture(700, 550);
    Scene scene(picture);
    const QImage before = render(scene);
    const int top = 470; // below the pointer, which reaches down to row 440 at rest
    const QRect rest(0, 0, 700, top);

    scene.show_message(QString());
    const QImage erased = render(scene);
    QCOMPARE(erased.copy(rest), before.copy(rest));
    QCOMPARE(band(erased, top, 549), band(picture, top, 549));

    scene.show_message(QStringLiteral("\u274C Try again! Lives left: 2"));
    scene.show_message(message);
    const QImage after = render(scene);
    QCOMPARE(after.copy(rest), before.copy(rest));
    const QImage actual = band(after, top, 549);
    const QFont font = described("Arial", 15, "bold");
    const bool drawn_symbol = (message.startsWith(QChar(0x2705)) || message.startsWith(QChar(0x274C)))
            && !fonts_have_symbols;
    if (!drawn_symbol) {
        const QImage expected = band(written(picture, message, font, -260), top, 549);
        QVERIFY(expected != band(picture, top, 549));
        QVERIFY2(actual == expected, qPrintable(differences(actual, expected)));
        return;
    }
    // The game draws the symbol as it likes; the letters after it are the font's, and
    // the whole line, symbol and letters, is centred.
    const QImage background = band(picture, top, 549);
    const Columns c = written_columns(actual, background);
    QVERIFY2(c.letters > c.first && c.first > 0, qPrintable(QStringLiteral("written from %1, letters from %2")
                                                             .arg(c.first).arg(c.letters)));
    const QString letters = message.mid(1);
    const std::optional<double> pen = letters_start(after, picture, letters, font, top, c);
    QVERIFY2(pen.has_value(), "the letters after the symbol are not the font's, at any place");
    QVERIFY2(std::abs(c.first + c.last + 1 - 700) <= 4,
             qPrintable(QStringLiteral("written from %1 to %2").arg(c.first).arg(c.last)));
}

// Each message is spoken once as it appears, a repeated one too, and a tool that walks
// the accessible tree finds the current one there.
void tst_Scene::messages_are_spoken()
{
    Scene scene(blank());
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    Spoken spoken;
    const QStringList messages{QStringLiteral("\u274C Try again! Lives left: 2"),
                               QStringLiteral("\u274C Try again! Lives left: 1"),
                               QStringLiteral("Better luck next time!"),
                               QStringLiteral("Better luck next time!"),
                               QStringLiteral("The correct angle was 130\u00B0")};
    for (const QString &message : messages)
        scene.show_message(message);
    // Read aloud without the symbols, which would be named after their pictures.
    const QStringList said{QStringLiteral("Try again! Lives left: 2"),
                           QStringLiteral("Try again! Lives left: 1"),
                           QStringLiteral("Better luck next time!"),
                           QStringLiteral("Better luck next time!"),
                           QStringLiteral("The correct angle was 130\u00B0")};
    QCOMPARE(spoken.notifications, said);

    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&scene.window());
    QStringList found;
    for (QAccessibleInterface *notification : showing_notifications(window))
        found << heard(notification);
    // A reader that comes late to the messages before, after the next ones have come,
    // still reads their own words, and finds them showing: readers read only words
    // that show.
    QCOMPARE(found, said);
    QObject *first = spoken.shown.value(0);
    QVERIFY(first);
    QCOMPARE(heard(QAccessible::queryAccessibleInterface(first)), said.first());

    // Only the last few are kept, however many messages come.
    for (int i = 0; i < 20; ++i)
        scene.show_message(QStringLiteral("Better luck next time!"));
    QVERIFY(!spoken.shown.value(0));
    QVERIFY(showing_notifications(window).size() < 20);
}

// Each step redraws only around the pointer; what is on screen afterwards must be
// what a full redraw gives.
void tst_Scene::sweep_leaves_no_trail()
{
    Scene scene(coded_picture(700, 550));
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    for (const double heading : sweep_headings(0, 180))
        scene.set_pointer_heading(heading);
    scene.show_message(QStringLiteral("\u274C Try again! Lives left: 2"));
    scene.set_pointer_heading(170);
    QCoreApplication::processEvents();

    const QImage on_screen = scene.window().screen()->grabWindow(scene.window().winId())
                                     .toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(on_screen, render(scene));
}

QTEST_MAIN(tst_Scene)
#include "tst_scene.moc"
