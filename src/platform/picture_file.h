// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QSize>

class QImage;

// The largest picture the game shows. It is decoded whole before the part inside the
// window is cut from it, so for a moment it takes 4 bytes a pixel (8 for 16-bit
// colour): 400 MB at this size, the most that a machine with 1 GB is sure to spare.
inline constexpr QSize largest_picture(10000, 10000);

// Reads the picture file `name` from the working directory. When it is no plain file,
// cannot be opened or decoded, or is larger than `largest_picture`, says why in one
// line on standard error and returns a null image.
QImage read_picture(const char *name);
