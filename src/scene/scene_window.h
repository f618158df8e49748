// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <vector>

class DrawingCursor;

// The window's one drawing area, in scene coordinates: the origin at the centre, x to
// the right, y up. The scene is 700 x 550 units, one per pixel, centred on white when
// the window is larger and scaled down to fit when it is smaller. It draws the
// background picture, then what each cursor has written, then the visible cursors'
// shapes.
class SceneWindow : public QWidget
{
    Q_OBJECT

public:
    // `picture` is drawn at its own size, centred on the origin.
    explicit SceneWindow(const QImage &picture, QWidget *parent = nullptr);
    ~SceneWindow() override;

    // Cursors are drawn in the order they were made; the area owns them.
    DrawingCursor &add_cursor();

    // In the middle of the primary screen's available area, with the frame if it has
    // one; made smaller where the area cannot hold it, its top-left corner kept on it.
    void centre_on_screen();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // Only the part of the picture that can ever be on screen, converted once, so
    // that a redraw costs the same whatever the size of the file.
    QImage picture_;
    QPoint picture_at_;
    std::vector<std::unique_ptr<DrawingCursor>> cursors_;
    bool frame_centred_ = false;
    QSize placed_size_; // the size centre_on_screen gave it
};
