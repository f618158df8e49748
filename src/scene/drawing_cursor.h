// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;
class QRegion;
class QWidget;
struct TextStyle;

// An independent drawing object of the drawing area: it has a place, a heading and a
// shape, and keeps the texts it has written so that it can erase them, and only them.
// Cursors only ever move and write; none of them draws lines.
class DrawingCursor
{
public:
    // `area` is asked to redraw after every change.
    explicit DrawingCursor(QWidget *area);

    void show();
    void hide();
    void set_colours(const QColor &pen, const QColor &fill);
    // `outline` in pixels, `shape` in the cursor's own frame: x along the heading, y
    // across it to the left, stretched by `along` and `across`.
    void set_shape(const QPolygonF &shape, double across, double along, double outline);
    // Scene coordinates.
    void go_to(QPointF position);
    // Degrees counterclockwise from the right.
    void set_heading(double heading);
    // Centred on the cursor's x, with the bottom of the text's box on its y.
    void write(const QString &text, const TextStyle &style);
    // Erases everything this cursor has written.
    void clear();

    // Where the shape lies on the widget, in pixels; empty when it is hidden.
    QRect footprint() const;

    // What it has written, where that meets `dirty` (widget pixels); then its shape, if
    // visible. `painter` draws in the scene's own pixels (scene_pixels_to_widget).
    void paint_items(QPainter &painter, const QRegion &dirty) const;
    void paint_shape(QPainter &painter) const;

private:
    // In the scene's own pixels, as the items are kept: the area may be any size.
    QPolygonF outline() const;
    QRect on_widget(const QRectF &rect) const;

    struct Item
    {
        QString text;
        QFont font;
        QColor colour;
        QPointF baseline; // where the text starts, in the scene's own pixels
        QRect reach; // every pixel the text may ink, in the scene's own pixels
    };

    QWidget *area_;
    QPointF position_;
    double heading_ = 0.0;
    bool visible_ = true;
    QColor pen_colour_ = Qt::black;
    QColor fill_colour_ = Qt::black;
    QPolygonF shape_;
    double across_ = 1.0;
    double along_ = 1.0;
    double outline_ = 1.0;
    std::vector<Item> items_;
};
