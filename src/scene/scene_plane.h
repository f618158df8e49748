// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSize>
#include <QTransform>

// The drawing area's size in pixels; scene coordinates have their origin at its
// centre, x to the right, y up, one unit per pixel.
inline constexpr QSize scene_size(700, 550);

// From scene coordinates to the drawing area's pixels: the one place they are mapped.
inline QTransform scene_to_widget()
{
    return QTransform(1, 0, 0, -1, scene_size.width() / 2.0, scene_size.height() / 2.0);
}
