// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QString>

// Texts as the game is described to write them, drawn by the tests themselves rather
// than by the game's code, for comparing with what the game shows.

// A font as the game describes it: family, size in points, and "bold" or "italic".
inline QFont described(const QString &family, int points, const QString &style)
{
    QFont font(family, points);
    font.setBold(style == QLatin1String("bold"));
    font.setItalic(style == QLatin1String("italic"));
    return font;
}

// `text` in black on `background`, a 700 x 550 area, as the game must write it at
// scene height y: its box centred on x = 0, and the bottom edge of the box, the font's
// descent below the baseline, on y. Scene coordinates have their origin at the
// area's centre, y up.
inline QImage written(QImage background, const QString &text, const QFont &font, double y)
{
    QPainter painter(&background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, &background);
    const QPointF bottom_centre(350, 275 - y);
    painter.drawText(QPointF(bottom_centre.x() - metrics.horizontalAdvance(text) / 2,
                             bottom_centre.y() - metrics.descent()),
                     text);
    painter.end();
    return background;
}
