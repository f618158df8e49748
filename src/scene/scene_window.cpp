// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/scene_window.h"

#include "scene/drawing_cursor.h"
#include "scene/scene_plane.h"

#include "platform/display.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

SceneWindow::SceneWindow(const QImage &picture, QWidget *parent)
    : QWidget(parent)
{
    resize(scene_size);
    // Everything is painted, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Integer offsets keep the picture's pixels on the screen's pixels.
    const QPoint top_left((scene_size.width() - picture.width()) / 2,
                          (scene_size.height() - picture.height()) / 2);
    const QRect seen = QRect(QPoint(0, 0), scene_size).intersected(picture.rect().translated(top_left));
    picture_at_ = seen.topLeft();
    // A picture that fits is shared with the caller rather than copied, and an opaque
    // one kept opaque: the window copies its pixels as they are, and no second copy
    // of them is held, even for a moment.
    picture_ = seen.size() == picture.size() ? picture : picture.copy(seen.translated(-top_left));
    picture_.convertTo(picture_.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                  : QImage::Format_RGB32);
}

SceneWindow::~SceneWindow() = default;

DrawingCursor &SceneWindow::add_cursor()
{
    return *cursors_.emplace_back(std::make_unique<DrawingCursor>(this));
}

void SceneWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Everything is kept in the scene's own pixels; a smaller window shows it scaled.
    const QTransform to_widget = scene_pixels_to_widget(size());
    painter.setTransform(to_widget);
    if (to_widget.isScaling())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture_at_, picture_);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto &cursor : cursors_)
        cursor->paint_items(painter, event->region());
    for (const auto &cursor : cursors_)
        cursor->paint_shape(painter);
}

void SceneWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

void SceneWindow::centre_on_screen()
{
    // The primary screen is where the desktop puts what matters; the screen a window
    // starts on is merely the one at the desktop's top-left.
    QScreen *primary = QGuiApplication::primaryScreen();
    if (screen() != primary)
        setScreen(primary);
    const QRect work = primary->availableGeometry();
    // What the frame adds around the window; nothing until a window manager frames it.
    const QRect frame = frameGeometry();
    const QMargins frame_parts(geometry().left() - frame.left(), geometry().top() - frame.top(),
                               frame.right() - geometry().right(),
                               frame.bottom() - geometry().bottom());
    // A work area too small for the whole window gets a smaller one, which shows the
    // scene scaled down, rather than a title bar or a message line off screen.
    // Only ever smaller: a size the window manager has given it, a tile's, is kept.
    const QSize inner = size().boundedTo(work.size().shrunkBy(frame_parts));
    if (size() != inner)
        resize(inner);
    placed_size_ = inner;
    QRect outer(QPoint(0, 0), inner.grownBy(frame_parts));
    outer.moveCenter(work.center());
    move(std::max(outer.left(), work.left()), std::max(outer.top(), work.top()));
}

void SceneWindow::moveEvent(QMoveEvent *)
{
    // A window manager adds its frame only once the window is on screen, so the
    // window is centred again, frame and all, when the frame first shows up.
    if (!frame_centred_ && frameGeometry() != geometry()) {
        frame_centred_ = true;
        // Maximised, full screen or tiled, it is where the window manager means it to be.
        // What Qt has told the window may be behind the display: a game busy or starved
        // as its frame came may not have heard yet that the window manager has tiled it
        // since, and moving it now, at its old size, would undo the tile.
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && size() == placed_size_
            && size_on_display(*this) == placed_size_)
            centre_on_screen();
    }
}
