// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// The floor the game's start-up is measured against: a bare window of the same size,
// drawing the same picture, the two fixed texts and the pointer, and nothing else.
// Run in a folder holding angle.png.

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class Reference : public QWidget
{
public:
    Reference() : picture_(QStringLiteral("angle.png")) { setFixedSize(700, 550); }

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
        p.drawPolygon(QPolygonF({{350, 425 - 15}, {470, 425}, {350, 425 + 15}}));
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
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Reference window;
    QRect frame(QPoint(0, 0), window.size());
    frame.moveCenter(window.screen()->availableGeometry().center());
    window.move(frame.topLeft());
    window.show();
    return app.exec();
}
