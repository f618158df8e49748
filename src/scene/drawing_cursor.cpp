// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/drawing_cursor.h"

#include "scene/scene_plane.h"
#include "scene/text_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QWidget>

#include <cmath>

namespace {

// The fonts the system falls back on are asked too: a message font seldom has either.
bool some_font_has(const QFont &font, char32_t symbol)
{
    return QFontMetricsF(font).inFontUcs4(symbol);
}

bool is_drawn_symbol(char32_t c)
{
    return c == 0x2705 || c == 0x274C;
}

// In a square of `size` pixels standing on `baseline`, with strokes as thick as a
// bold letter's that reach down to the baseline, as the letters do.
void draw_symbol(QPainter &painter, char32_t symbol, QPointF baseline, double size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(baseline.x(), baseline.y() - size);
    painter.scale(size, size);
    const bool check = symbol == 0x2705;
    QPen stroke(check ? QColor(0x2e, 0x9e, 0x44) : QColor(0xdd, 0x2e, 0x44), 0.16, Qt::SolidLine,
                Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);
    if (check) {
        painter.drawPolyline(QPolygonF({{0.10, 0.58}, {0.38, 0.90}, {0.92, 0.16}}));
    } else {
        painter.drawLine(QPointF(0.12, 0.14), QPointF(0.88, 0.90));
        painter.drawLine(QPointF(0.88, 0.14), QPointF(0.12, 0.90));
    }
    painter.restore();
}

} // namespace

DrawingCursor::DrawingCursor(QWidget *area)
    : area_(area)
    , fonts_have_(some_font_has)
{
}

void DrawingCursor::show()
{
    visible_ = true;
    area_->update();
}

void DrawingCursor::hide()
{
    visible_ = false;
    area_->update();
}

void DrawingCursor::set_colours(const QColor &pen, const QColor &fill)
{
    pen_colour_ = pen;
    fill_colour_ = fill;
    area_->update();
}

void DrawingCursor::set_shape(const QPolygonF &shape, double across, double along, double outline)
{
    shape_ = shape;
    across_ = across;
    along_ = along;
    outline_ = outline;
    area_->update();
}

void DrawingCursor::go_to(QPointF position)
{
    position_ = position;
    area_->update();
}

void DrawingCursor::set_heading(double heading)
{
    // Only the shape moves: redrawing just where it was and where it is keeps each
    // step of a sweep cheap.
    const QRect before = footprint();
    heading_ = heading;
    area_->update(before | footprint());
}

void DrawingCursor::write(const QString &text, const TextStyle &style)
{
    const QFont font = font_for(style);
    const QFontMetricsF metrics(font, area_);

    // The text cut where a symbol is drawn, each run placed from 0; moved into place below.
    std::vector<Run> runs(1);
    double advance = 0;
    const double side = metrics.ascent();
    const auto close_run = [&] {
        Run &run = runs.back();
        run.baseline.setX(advance);
        advance += run.symbol ? side * 1.1 : metrics.horizontalAdvance(run.text);
    };
    for (const char32_t c : text.toUcs4()) {
        if (is_drawn_symbol(c) && !fonts_have_(font, c)) {
            close_run();
            runs.push_back({QString(), c, {}, side});
            close_run();
            runs.emplace_back();
        } else {
            runs.back().text += QString::fromUcs4(&c, 1);
        }
    }
    close_run();
    std::erase_if(runs, [](const Run &run) { return !run.symbol && run.text.isEmpty(); });

    const QPointF anchor = scene_to_widget().map(position_);
    const QPointF baseline(anchor.x() - advance / 2, anchor.y() - metrics.descent());
    const QRectF box(baseline.x(), anchor.y() - metrics.height(), advance, metrics.height());
    // Italics and antialiasing may ink a little outside the box.
    QRectF inked = box;
    for (Run &run : runs) {
        run.baseline += baseline;
        if (!run.symbol)
            inked |= metrics.boundingRect(run.text).translated(run.baseline);
    }
    const QRect reach = inked.toAlignedRect().adjusted(-2, -2, 2, 2);
    items_.push_back({std::move(runs), font, pen_colour_, reach});
    area_->update(on_widget(reach));
}

void DrawingCursor::clear()
{
    for (const Item &item : items_)
        area_->update(on_widget(item.reach));
    items_.clear();
}

void DrawingCursor::paint_items(QPainter &painter, const QRegion &dirty) const
{
    for (const Item &item : items_) {
        // Laying out text is the dearest part of a redraw; most redraws miss it.
        if (!dirty.intersects(on_widget(item.reach)))
            continue;
        painter.setFont(item.font);
        painter.setPen(item.colour);
        for (const Run &run : item.runs) {
            if (run.symbol)
                draw_symbol(painter, run.symbol, run.baseline + QPointF(run.size * 0.05, 0), run.size);
            else
                painter.drawText(run.baseline, run.text);
        }
    }
}

QRect DrawingCursor::on_widget(const QRectF &rect) const
{
    return scene_pixels_to_widget(area_->size()).mapRect(rect).toAlignedRect();
}

QPolygonF DrawingCursor::outline() const
{
    const QTransform own_to_scene = QTransform::fromScale(along_, across_)
            * QTransform().rotate(heading_)
            * QTransform::fromTranslate(position_.x(), position_.y());
    return (own_to_scene * scene_to_widget()).map(shape_);
}

QRect DrawingCursor::footprint() const
{
    if (!visible_ || shape_.isEmpty())
        return {};
    // The outline and its antialiasing reach past the polygon's own edges.
    const int margin = int(std::ceil(outline_)) + 2;
    return on_widget(outline().boundingRect()).adjusted(-margin, -margin, margin, margin);
}

void DrawingCursor::paint_shape(QPainter &painter) const
{
    if (!visible_ || shape_.isEmpty())
        return;
    painter.setPen(QPen(pen_colour_, outline_));
    painter.setBrush(fill_colour_);
    painter.drawPolygon(outline());
}
