// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <xcb/xcb.h>

// Qt's own connection to the X server, for what Qt does not tell of the display; null
// where the display is not X11. Only the platform's own files see libxcb.
xcb_connection_t *x11_connection();
