// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/display.h"

#include "scene/held_messages.h"

#include <QApplication>

std::unique_ptr<QApplication> open_display(int &argc, char **argv)
{
    // Qt explains a missing display in several messages, the last of them fatal. A
    // missing platform plugin ends the same way, but the display is not to blame.
    HeldMessages messages("cannot open the display",
                          {{"Could not find the Qt platform plugin",
                            "cannot start: Qt's platform plugin is missing"}});
    auto app = std::make_unique<QApplication>(argc, argv);
    messages.release();
    return app;
}
