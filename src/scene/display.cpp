// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/display.h"

#include "scene/held_messages.h"

#include <QApplication>
#include <QIcon>

std::unique_ptr<QApplication> open_display(int &argc, char **argv)
{
    // Qt explains a missing display in several messages, the last of them fatal. A
    // missing platform plugin ends the same way, but the display is not to blame.
    HeldMessages messages("cannot open the display",
                          {{"Could not find the Qt platform plugin",
                            "cannot start: Qt's platform plugin is missing"}});
    // Before any window: on Wayland it becomes the window's app id, which desktops
    // match with the desktop entry of the same name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZIRKOVA_APP_ID));
    auto app = std::make_unique<QApplication>(argc, argv);
    messages.release();
    QIcon icon;
    for (const int size : {48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/data/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    return app;
}
