// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <initializer_list>
#include <memory>

class QApplication;
class QSize;
class QWidget;

// Connects to the display. Without one, without Qt's plugin for it, or with one that
// Qt cannot paint on, says so in one line and ends the program with status 1, instead
// of the abort or crash Qt would make of it. A display lost later is told in one line
// too, with status 1.
std::unique_ptr<QApplication> open_display(int &argc, char **argv);

// Gives the program's windows, those shown already among them, the shipped icon in
// `sizes` (48, 64, 128 and 256 px are shipped). Each file is decoded at once, and under
// X11 a window then carries every size in a property: the four sizes make 350 KiB,
// milliseconds that a start need not wait for, so the display is opened with the two
// that panels and title bars draw, and the larger ones can follow once the window shows.
void give_windows_the_icon(std::initializer_list<int> sizes);

// The size of `window` as the display has it now, which may be ahead of what Qt has
// told the window: the window manager may have resized it since, while the game was
// busy or starved. Where the display cannot be asked, the size Qt has told.
QSize size_on_display(const QWidget &window);
