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
    // Centred on the cursor's x, with the bottom of the text's box on its y. Where no
    // installed font has the check mark U+2705 or the cross U+274C, the cursor draws
    // them itself, at the text's size: a green check, a red cross.
    void write(const QString &text, const TextStyle &style);
    // Whether some installed font, `font` or one the system falls back on, has
    // `symbol`. Tests replace the fonts' own answer, to play a system without any.
    using SymbolCheck = bool (*)(const QFont &font, char32_t symbol);
    void set_symbol_check(SymbolCheck check) { fonts_have_ = check; }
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

    // A stretch of text, or one symbol that the cursor draws itself.
    struct Run
    {
        QString text;
        char32_t symbol = 0; // drawn in place of `text` when set
        QPointF baseline; // where the run starts, in the scene's own pixels
        double size = 0; // a drawn symbol's side, in pixels
    };

    struct Item
    {
        std::vector<Run> runs;
        QFont font;
        QColor colour;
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
    SymbolCheck fonts_have_;
};
