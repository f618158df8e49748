// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <memory>

class QApplication;

// Connects to the display. Without one, without Qt's plugin for it, or with one that
// Qt cannot paint on, says so in one line and ends the program with status 1, instead
// of the abort or crash Qt would make of it. A display lost later is told in one line
// too, with status 1.
std::unique_ptr<QApplication> open_display(int &argc, char **argv);
