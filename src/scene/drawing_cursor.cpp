#include "scene/drawing_cursor.h"

#include "scene/text_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <QWidget>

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
    heading_ = heading;
    area_->update();
}

void DrawingCursor::write(const QString &text, const TextStyle &style)
{
    items_.push_back({text, font_for(style), pen_colour_, position_});
    area_->update();
}

void DrawingCursor::clear()
{
    items_.clear();
    area_->update();
}

void DrawingCursor::paint_items(QPainter &painter, const QTransform &scene_to_widget) const
{
    for (const Item &item : items_) {
        const QFontMetricsF metrics(item.font, painter.device());
        const QPointF anchor = scene_to_widget.map(item.position);
        const QPointF baseline(anchor.x() - metrics.horizontalAdvance(item.text) / 2,
                               anchor.y() - metrics.descent());
        painter.setFont(item.font);
        painter.setPen(item.colour);
        painter.drawText(baseline, item.text);
    }
}

void DrawingCursor::paint_shape(QPainter &painter, const QTransform &scene_to_widget) const
{
    if (!visible_ || shape_.isEmpty())
        return;
    const QTransform own_to_scene = QTransform::fromScale(along_, across_)
            * QTransform().rotate(heading_)
            * QTransform::fromTranslate(position_.x(), position_.y());
    painter.setPen(QPen(pen_colour_, outline_));
    painter.setBrush(fill_colour_);
    painter.drawPolygon((own_to_scene * scene_to_widget).map(shape_));
}
