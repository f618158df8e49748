// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "platform/display.h"

#include "platform/held_messages.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QtMessageHandler passed_on = nullptr;

// Qt warns in these words whenever it finds the display gone, both where it reads the
// display's events and before the display library's own report, which would add a
// line or two of its own and end the program. So the warning is where the game tells
// the loss itself, and ends.
void watch_for_display_loss(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("The X11 connection broke"))) {
        dprintf(STDERR_FILENO, "zirkova: lost the display (%s)\n", qPrintable(text.trimmed()));
        std::_Exit(1);
    }
    passed_on(type, context, text);
}

} // namespace

std::unique_ptr<QApplication> open_display(int &argc, char **argv)
{
    // A write to a display that has gone away raises SIGPIPE, which would end the game
    // silently, by the signal, before Qt sees the loss and the game can tell it.
    std::signal(SIGPIPE, SIG_IGN);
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

    // Qt has no pixel format for fewer than 15 bits a pixel: it paints nothing there,
    // and the guess dialog's field crashes it.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() < 15) {
        std::fprintf(stderr, "zirkova: cannot use the display (%s)\n",
                     screen ? qPrintable(QStringLiteral("it shows %1 bits a pixel; the game needs 15 or more")
                                                 .arg(screen->depth()))
                            : "it has no screen");
        app.reset();
        std::exit(1);
    }
    passed_on = qInstallMessageHandler(watch_for_display_loss);

    QIcon icon;
    for (const int size : {48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/data/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    return app;
}
