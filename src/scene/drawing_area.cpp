#include "scene/drawing_area.h"

#include "scene/drawing_cursor.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int area_width = 700;
constexpr int area_height = 550;
}

DrawingArea::DrawingArea(const QImage &picture, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(area_width, area_height);
    // Everything is painted, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Integer offsets keep the picture's pixels on the screen's pixels.
    const QPoint top_left((area_width - picture.width()) / 2, (area_height - picture.height()) / 2);
    const QRect seen = QRect(QPoint(0, 0), size()).intersected(picture.rect().translated(top_left));
    picture_at_ = seen.topLeft();
    picture_ = picture.copy(seen.translated(-top_left))
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

DrawingArea::~DrawingArea() = default;

DrawingCursor &DrawingArea::add_cursor()
{
    return *cursors_.emplace_back(std::make_unique<DrawingCursor>(this));
}

QTransform DrawingArea::scene_to_widget()
{
    return QTransform(1, 0, 0, -1, area_width / 2.0, area_height / 2.0);
}

void DrawingArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(picture_at_, picture_);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto &cursor : cursors_)
        cursor->paint_items(painter, event->region());
    for (const auto &cursor : cursors_)
        cursor->paint_shape(painter);
}

void DrawingArea::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

void DrawingArea::centre_on_screen()
{
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

void DrawingArea::moveEvent(QMoveEvent *)
{
    // A window manager adds its frame only once the window is on screen, so the
    // window is centred again, frame and all, when the frame first shows up.
    if (!frame_centred_ && frameGeometry() != geometry()) {
        frame_centred_ = true;
        centre_on_screen();
    }
}
