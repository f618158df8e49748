// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// The floor the game's start-up is measured against: a bare window of the same size,
// drawing the same picture, the two fixed texts and the pointer, and nothing else.
// Run in a folder holding angle.png.
//   reference           (shows the window until it is killed)
//   reference --sweep   (rests 1 s, sweeps the pointer to 170 as Qt would do it
//                        plainly, in 19 steps of a repaint and a 10 ms timer, prints
//                        "sweep_ms MS" and ends)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

class Reference : public QWidget
{
public:
    Reference() : picture_(QStringLiteral("angle.png")) { setFixedSize(700, 550); }

    void set_heading(double heading)
    {
        heading_ = heading;
        repaint(QRect(350 - 125, 425 - 125, 250, 250));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawImage((700 - picture_.width()) / 2, (550 - picture_.height()) / 2, picture_);
        p.setRenderHint(QPainter::Antialiasing);
        text(p, QStringLiteral("ZIRKOVA"), QFont(QStringLiteral("Courier"), 30, QFont::Bold), 275 - 220);
        QFont hint(QStringLiteral("Verdana"), 12);
        hint.setItalic(true);
        text(p, QStringLiteral("(Hint: answer is a multiple of 10\u00B0)"), hint, 275 + 260);
        p.setPen(QPen(Qt::red, 1));
        p.setBrush(Qt::black);
        p.translate(350, 425);
        p.rotate(-heading_);
        p.drawPolygon(QPolygonF({{0, -15}, {120, 0}, {0, 15}}));
    }

private:
    static void text(QPainter &p, const QString &text, const QFont &font, int bottom)
    {
        const QFontMetricsF metrics(font, p.device());
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(350 - metrics.horizontalAdvance(text) / 2, bottom - metrics.descent()), text);
    }

    QImage picture_;
    double heading_ = 0;
};

void wait(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Reference window;
    QRect frame(QPoint(0, 0), window.size());
    frame.moveCenter(window.screen()->availableGeometry().center());
    window.move(frame.topLeft());
    window.show();
    if (argc < 2 || std::strcmp(argv[1], "--sweep") != 0)
        return app.exec();
    using namespace std::chrono_literals;
    wait(1000ms);
    QElapsedTimer clock;
    clock.start();
    for (int step = 1; step <= 19; ++step) {
        window.set_heading(170.0 * step / 19);
        wait(10ms);
    }
    std::printf("sweep_ms %.2f\n", clock.nsecsElapsed() / 1e6);
    return 0;
}
