// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <memory>

class QApplication;

// Connects to the display. Without one, or without Qt's plugin for it, says so in one
// line and ends the program with status 1, instead of the abort Qt would make of it.
std::unique_ptr<QApplication> open_display(int &argc, char **argv);
