// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/scene.h"
#include "scene/scene_window.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>

class tst_SceneWindow : public QObject
{
    Q_OBJECT

private slots:
    void shape_data();
    void shape();
};

namespace {

const QRgb white = qRgb(255, 255, 255);

// Four flat parts, a narrow one on the left and a wide one on the right, each split
// at half height, so that a scaled picture still shows exact colours inside each, and
// nothing is blended where the title, the pointer and the message line are looked at.
QImage quarters()
{
    QImage picture(700, 550, QImage::Format_RGB32);
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 700; ++x)
            picture.setPixel(x, y, x < 100 ? (y < 275 ? qRgb(200, 40, 40) : qRgb(40, 200, 40))
                                           : (y < 275 ? qRgb(40, 40, 200) : qRgb(200, 200, 40)));
    return picture;
}

// Whether anything but the picture's own quarter colours shows within `box`: ink.
bool inked(const QImage &image, const QRect &box)
{
    const QList<QRgb> picture{qRgb(200, 40, 40), qRgb(40, 200, 40), qRgb(40, 40, 200),
                              qRgb(200, 200, 40)};
    const QRect inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (!picture.contains(image.pixel(x, y)))
                return true;
    return false;
}

} // namespace

void tst_SceneWindow::shape_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<double>("scale"); // pixels per scene unit
    QTest::addColumn<QPointF>("top_left"); // where the scene's 700 x 550 area begins

    // At 700 x 550 and above, one unit is one pixel and the scene is centred on white.
    QTest::newRow("700 x 550, as it opens") << QSize(700, 550) << 1.0 << QPointF(0, 0);
    QTest::newRow("full screen, 1280 x 1024") << QSize(1280, 1024) << 1.0 << QPointF(290, 237);
    QTest::newRow("maximised under a title bar, 1280 x 1005")
            << QSize(1280, 1005) << 1.0 << QPointF(290, 227);
    QTest::newRow("a tall tile, 700 x 1000") << QSize(700, 1000) << 1.0 << QPointF(0, 225);
    QTest::newRow("a wide tile, 1000 x 550") << QSize(1000, 550) << 1.0 << QPointF(150, 0);
    // Smaller, it is scaled down to fit, proportions kept, and centred the other way.
    QTest::newRow("a 640 x 480 screen, 638 x 455")
            << QSize(638, 455) << 455.0 / 550 << QPointF((638 - 700 * 455.0 / 550) / 2, 0);
    QTest::newRow("an 800 x 480 screen, 798 x 455")
            << QSize(798, 455) << 455.0 / 550 << QPointF((798 - 700 * 455.0 / 550) / 2, 0);
    QTest::newRow("half, 350 x 275") << QSize(350, 275) << 0.5 << QPointF(0, 0);
    QTest::newRow("a narrow tile, 350 x 1000") << QSize(350, 1000) << 0.5 << QPointF(0, 362.5);
}

// The picture, the title, the pointer and the message line all in view, in their
// places, at any size the window is given; white around the scene.
void tst_SceneWindow::shape()
{
    QFETCH(QSize, window);
    QFETCH(double, scale);
    QFETCH(QPointF, top_left);

    const QImage picture = quarters();
    Scene scene(picture);
    scene.set_pointer_heading(90);
    scene.show_message(QStringLiteral("\u274C Try again! Lives left: 2"));
    scene.window().resize(window);
    QImage image(window, QImage::Format_RGB32);
    scene.window().render(&image);

    // A point of the scene's own pixels (0, 0 at its top-left) on the window.
    auto at = [&](double x, double y) {
        return QPoint(int(std::floor(top_left.x() + x * scale)), int(std::floor(top_left.y() + y * scale)));
    };
    auto box = [&](double left, double top, double right, double bottom) {
        return QRect(at(left, top), at(right, bottom));
    };

    if (scale == 1.0) {
        // One to one: every pixel of the picture where it belongs.
        for (const QPoint &p : {QPoint(0, 0), QPoint(699, 0), QPoint(0, 549), QPoint(699, 549),
                                QPoint(349, 274), QPoint(350, 275), QPoint(20, 300)})
            QCOMPARE(image.pixel(at(p.x(), p.y())), picture.pixel(p));
    } else {
        // Scaled: the middle of each quarter shows its colour.
        for (const QPoint &p : {QPoint(50, 100), QPoint(600, 100), QPoint(50, 500), QPoint(600, 500)})
            QCOMPARE(image.pixel(at(p.x(), p.y())), picture.pixel(p));
    }
    // White around the scene, wherever there is room for it.
    const QRect around[] = {QRect(QPoint(0, 0), at(0, 550) - QPoint(2, 1)),
                            QRect(at(700, 0) + QPoint(2, 0), QPoint(window.width() - 1, window.height() - 1)),
                            QRect(QPoint(0, 0), at(700, 0) - QPoint(1, 2)),
                            QRect(at(0, 550) + QPoint(0, 2), QPoint(window.width() - 1, window.height() - 1))};
    for (const QRect &room : around)
        if (room.isValid() && image.rect().contains(room.topLeft()))
            QCOMPARE(image.pixel(room.topLeft()), white);

    // The title stands on row 55 of the scene; the message line on row 535; the
    // pointer's apex, at 90 degrees, 120 above the pivot at row 425. Each is inked
    // where it should be and nowhere outside the window.
    QVERIFY(inked(image, box(250, 20, 450, 54)));
    QVERIFY(!inked(image, box(200, 58, 500, 62)));
    QVERIFY(inked(image, box(200, 505, 500, 534)));
    QCOMPARE(image.pixel(at(350, 425 - 80)), qRgb(0, 0, 0));
    QVERIFY(!inked(image, box(340, 425 - 126, 360, 425 - 124)));
    for (const QPoint &p : {at(250, 20), at(450, 534)})
        QVERIFY(image.rect().contains(p));
}

QTEST_MAIN(tst_SceneWindow)
#include "tst_scene_window.moc"
