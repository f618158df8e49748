// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/scene_window.h"

#include "scene/drawing_cursor.h"
#include "scene/scene_plane.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

SceneWindow::SceneWindow(const QImage &picture, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(scene_size);
    // Everything is painted, so Qt need not clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Integer offsets keep the picture's pixels on the screen's pixels.
    const QPoint top_left((scene_size.width() - picture.width()) / 2,
                          (scene_size.height() - picture.height()) / 2);
    const QRect seen = QRect(QPoint(0, 0), size()).intersected(picture.rect().translated(top_left));
    picture_at_ = seen.topLeft();
    picture_ = picture.copy(seen.translated(-top_left))
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    QRect frame = frameGeometry();
    frame.moveCenter(primary->availableGeometry().center());
    move(frame.topLeft());
}

void SceneWindow::moveEvent(QMoveEvent *)
{
    // A window manager adds its frame only once the window is on screen, so the
    // window is centred again, frame and all, when the frame first shows up.
    if (!frame_centred_ && frameGeometry() != geometry()) {
        frame_centred_ = true;
        centre_on_screen();
    }
}

// The scene is 700 x 550 pixels and the window is exactly its size, so full screen or
// maximised would only show the scene in a corner, with the desktop or white around
// it: the window refuses both, and undoes a resize forced on it without a window
// manager, staying where it is. Deferred, so the change it undoes has settled first.
void SceneWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange
        && windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) {
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
        });
    }
}

void SceneWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size() != scene_size)
        QTimer::singleShot(0, this, [this] { resize(scene_size); });
}
