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

DrawingCursor::DrawingCursor(QWidget *area)
    : area_(area)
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
    const QPointF anchor = scene_to_widget().map(position_);
    const double advance = metrics.horizontalAdvance(text);
    const QPointF baseline(anchor.x() - advance / 2, anchor.y() - metrics.descent());
    const QRectF box(baseline.x(), anchor.y() - metrics.height(), advance, metrics.height());
    // Italics and antialiasing may ink a little outside the box.
    const QRect reach = (box | metrics.boundingRect(text).translated(baseline))
                                .toAlignedRect().adjusted(-2, -2, 2, 2);
    items_.push_back({text, font, pen_colour_, baseline, reach});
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
        painter.drawText(item.baseline, item.text);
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
