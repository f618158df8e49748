// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QRectF>
#include <QSize>
#include <QTransform>

#include <algorithm>

// The scene's size in pixels at one unit per pixel; scene coordinates have their
// origin at its centre, x to the right, y up.
inline constexpr QSize scene_size(700, 550);

// Where the scene's own pixels (0, 0 at its top-left, 700 x 550) lie on a drawing
// area of size `area`: centred, one to one where the scene fits, and scaled down to
// fit, proportions kept, where it does not. At one to one the offset is whole, so
// the picture's pixels stay on the screen's.
inline QTransform scene_pixels_to_widget(QSize area)
{
    const double scale = std::min({1.0, double(area.width()) / scene_size.width(),
                                   double(area.height()) / scene_size.height()});
    if (scale == 1.0)
        return QTransform::fromTranslate((area.width() - scene_size.width()) / 2,
                                         (area.height() - scene_size.height()) / 2);
    return QTransform(scale, 0, 0, scale, (area.width() - scale * scene_size.width()) / 2,
                      (area.height() - scale * scene_size.height()) / 2);
}

// From scene coordinates to the pixels of a drawing area of size `area`: the one
// place they are mapped.
inline QTransform scene_to_widget(QSize area = scene_size)
{
    return QTransform(1, 0, 0, -1, scene_size.width() / 2.0, scene_size.height() / 2.0)
            * scene_pixels_to_widget(area);
}

// Where the question is asked on a drawing area of size `area`: the band below the
// bottom of the title's box (y 220), ending 3 pixels above the top of the "90°" label
// over the scale (y 153); the scale itself begins at y 112, 262 units above the pivot.
inline QRectF question_band(QSize area)
{
    return scene_to_widget(area).mapRect(QRectF(-350, 156, 700, 63));
}
