// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// Draws a text as the game is described to write it, for the end-to-end tests to
// compare with the screen: black on white, in the given font at 96 dpi, its box
// centred on x = 0 with the bottom edge on scene height y, on a 700 x 550 area whose
// scene origin is at its centre, y up.
//   draw_text TEXT FAMILY POINTS bold|italic Y OUT.png

#include "written.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QtGlobal>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Off screen: what it draws must not depend on the display it is run beside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: draw_text TEXT FAMILY POINTS bold|italic Y OUT.png\n");
        return 2;
    }
    const QString text = QString::fromUtf8(argv[1]);
    const QFont font = described(QString::fromUtf8(argv[2]), QByteArray(argv[3]).toInt(),
                                 QString::fromUtf8(argv[4]));
    QImage image(700, 550, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    image = written(image, text, font, QByteArray(argv[5]).toDouble());
    return image.save(QString::fromUtf8(argv[6])) ? 0 : 1;
}
