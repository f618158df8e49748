// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// Draws the background picture: a protractor whose centre lies on the pointer's pivot,
// 0 degrees at the right and 180 at the left, so that every multiple of 10 can be
// read off against the pointer. With --icon, draws the program's icon instead, SIZE
// pixels square.
//
//   QT_QPA_PLATFORM=offscreen build/make_picture data/angle.png
//   for size in 48 64 128 256; do
//       QT_QPA_PLATFORM=offscreen build/make_picture --icon $size data/icons/$size.png
//   done

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>
#include <numbers>

namespace {

// The picture fills the window; the pivot lies 150 pixels below its centre.
constexpr int width = 700;
constexpr int height = 550;
const QPointF pivot(width / 2.0, height / 2.0 + 150);

constexpr double outer = 270; // the scale's rim
constexpr double inner = 140; // just beyond the pointer's apex at 120

QPointF at(double degrees, double radius)
{
    const double a = degrees * std::numbers::pi / 180;
    return pivot + QPointF(radius * std::cos(a), -radius * std::sin(a));
}

void draw(QPainter &p)
{
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0xf4, 0xf1, 0xe8));
    sky.setColorAt(1, QColor(0xe3, 0xdc, 0xc8));
    p.fillRect(0, 0, width, height, sky);

    // The protractor's body: a half disc with a window cut out around the pointer.
    QPainterPath body;
    body.moveTo(pivot + QPointF(outer, 0));
    body.arcTo(QRectF(pivot - QPointF(outer, outer), QSizeF(2 * outer, 2 * outer)), 0, 180);
    body.closeSubpath();
    QRadialGradient glass(pivot, outer);
    glass.setColorAt(0, QColor(255, 255, 255, 235));
    glass.setColorAt(1, QColor(0xc9, 0xdc, 0xea, 235));
    p.setPen(QPen(QColor(0x2b, 0x4a, 0x66), 2));
    p.setBrush(glass);
    p.drawPath(body);

    // Guides from the pointer's reach out to every tenth degree, at 3:1 or more
    // against the face wherever a dash lies, yet lighter than the ticks they lead to.
    QPen guide(QColor(0x42, 0x5e, 0x79), 1.6);
    guide.setDashPattern({4, 2});
    p.setPen(guide);
    for (int d = 0; d <= 180; d += 10)
        p.drawLine(at(d, inner), at(d, outer - 22));

    p.setPen(QPen(QColor(0x2b, 0x4a, 0x66), 1.2));
    for (int d = 0; d <= 180; ++d) {
        const double length = d % 30 == 0 ? 26 : d % 10 == 0 ? 18 : d % 5 == 0 ? 10 : 5;
        p.drawLine(at(d, outer), at(d, outer - length));
    }

    QFont numbers(QStringLiteral("DejaVu Sans"));
    numbers.setPixelSize(15);
    numbers.setBold(true);
    p.setFont(numbers);
    p.setPen(QColor(0x1d, 0x34, 0x4a));
    for (int d = 0; d <= 180; d += 30) {
        const QString label = QString::number(d) + QChar(0x00B0);
        QRectF box(0, 0, 48, 20);
        box.moveCenter(at(d, outer + 24));
        p.drawText(box, Qt::AlignCenter, label);
    }

    // The base line and the pivot's hub.
    p.setPen(QPen(QColor(0x2b, 0x4a, 0x66), 2));
    p.drawLine(at(0, outer), at(180, outer));
    p.setBrush(QColor(0x2b, 0x4a, 0x66));
    p.drawEllipse(pivot, 4, 4);
}

// Drawn on 256 x 256: the protractor's half disc with its ticks, and the pointer at 50 degrees.
void draw_icon(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xf1, 0xe8));
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);

    const QPointF centre(128, 178);
    constexpr double rim = 108;
    QPainterPath body;
    body.moveTo(centre + QPointF(rim, 0));
    body.arcTo(QRectF(centre - QPointF(rim, rim), QSizeF(2 * rim, 2 * rim)), 0, 180);
    body.closeSubpath();
    QRadialGradient glass(centre, rim);
    glass.setColorAt(0, Qt::white);
    glass.setColorAt(1, QColor(0xc9, 0xdc, 0xea));
    p.setPen(QPen(QColor(0x2b, 0x4a, 0x66), 5));
    p.setBrush(glass);
    p.drawPath(body);

    p.setPen(QPen(QColor(0x2b, 0x4a, 0x66), 4, Qt::SolidLine, Qt::RoundCap));
    for (int d = 10; d < 180; d += 10) {
        const double a = d * std::numbers::pi / 180;
        const QPointF out(std::cos(a), -std::sin(a));
        p.drawLine(centre + out * rim, centre + out * (rim - (d % 30 == 0 ? 22 : 12)));
    }

    p.save();
    p.translate(centre);
    p.rotate(-50);
    p.setPen(QPen(Qt::red, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({{0, -13}, {88, 0}, {0, 13}}));
    p.restore();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool icon = args.size() == 4 && args[1] == QLatin1String("--icon");
    const int size = icon ? args[2].toInt() : 0;
    if ((args.size() != 2 && !icon) || (icon && (size < 16 || size > 1024))) {
        QTextStream(stderr) << "usage: make_picture [--icon SIZE] FILE.png\n";
        return 2;
    }
    QImage image = icon ? QImage(size, size, QImage::Format_ARGB32_Premultiplied)
                        : QImage(width, height, QImage::Format_RGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (icon) {
        painter.scale(size / 256.0, size / 256.0);
        draw_icon(painter);
    }
    else
        draw(painter);
    painter.end();
    return image.save(args.last()) ? 0 : 1;
}
