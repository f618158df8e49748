// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "game/secret_angle.h"
#include "scene/scene_window.h"
#include "scene/scene.h"
#include "scene/scene_plane.h"
#include "scene/text_style.h"
#include "spoken.h"

#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cmath>

class tst_Scene : public QObject
{
    Q_OBJECT

private slots:
    void pointer_data();
    void pointer();
    void picture_data();
    void picture();
    void fixed_text_data();
    void fixed_text();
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

// The bounding box of everything not white within `rows`.
QRect ink(const QImage &image, int top, int bottom)
{
    QRect box;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != white)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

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

void tst_Scene::fixed_text_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("descent");

    QTest::newRow("title") << 220 << QFontMetrics(font_for(style_title)).descent();
    QTest::newRow("hint") << -260 << QFontMetrics(font_for(style_hint)).descent();
}

// Centred on x = 0, standing on its y: no ink below it, and no more than the font's
// descent of gap between the ink and y.
void tst_Scene::fixed_text()
{
    QFETCH(int, y);
    QFETCH(int, descent);

    Scene scene(blank());
    const QImage image = render(scene);
    const int bottom = 275 - y; // the widget row just below the text's box
    const QRect box = ink(image, bottom - 60, std::min(bottom + 20, 549));

    QVERIFY(!box.isEmpty());
    QVERIFY2(std::abs(box.left() + box.right() + 1 - 700) <= 2,
             qPrintable(QStringLiteral("ink from %1 to %2").arg(box.left()).arg(box.right())));
    QVERIFY2(box.bottom() < bottom, qPrintable(QString::number(box.bottom())));
    QVERIFY2(box.bottom() >= bottom - descent - 1, qPrintable(QString::number(box.bottom())));
}

// The message line holds one message at a time and nothing else on screen changes.
void tst_Scene::show_message()
{
    Scene scene(coded_picture(700, 550));
    const QImage before = render(scene);

    scene.show_message(QString());
    const QImage erased = render(scene);
    const QRect line(0, 275 + 200, 700, 75);
    const QRect rest(0, 0, 700, line.top());
    QCOMPARE(erased.copy(rest), before.copy(rest));
    QVERIFY(erased.copy(line) != before.copy(line));
    QCOMPARE(erased.copy(line), coded_picture(700, 550).copy(line).convertToFormat(QImage::Format_RGB32));

    const QString message = QStringLiteral("\u274C Try again! Lives left: 2");
    scene.show_message(QStringLiteral("\u2705 Correct! The angle was 180\u00B0"));
    scene.show_message(message);
    Scene fresh(coded_picture(700, 550));
    fresh.show_message(message);
    const QImage after = render(scene);
    QCOMPARE(after, render(fresh));
    QCOMPARE(after.copy(rest), before.copy(rest));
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
    for (int i = 0; i < window->childCount(); ++i)
        if (window->child(i)->role() == QAccessible::Notification)
            found << heard(window->child(i));
    QCOMPARE(found, QStringList{said.last()});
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
