// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

class QImage;

// Reads the picture file `name` from the working directory. When it is no plain file,
// or cannot be opened or decoded, says why in one line on standard error and returns
// a null image.
QImage read_picture(const char *name);
