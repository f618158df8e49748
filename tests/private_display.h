// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/display.h"

#include <QApplication>
#include <QStandardPaths>
#include <QString>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs the test object of type `Test` on a private Xvfb of its own, which is started
// before the application, since the game's own start connects to the display at once.
// Returns 77, skipped, where Xvfb or one of the programs `needed` is missing.
template<typename Test>
int run_on_private_display(int argc, char *argv[], std::initializer_list<const char *> needed = {})
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    for (const char *program : needed) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            std::fprintf(stderr, "%s is not installed: skipped\n", program);
            return 77;
        }
    }
    if (xvfb.isEmpty()) {
        std::fprintf(stderr, "Xvfb is not installed: skipped\n");
        return 77;
    }
    int ready[2];
    if (pipe(ready) != 0)
        return 1;
    const pid_t server = fork();
    if (server == 0) {
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        const std::string path = xvfb.toStdString();
        execl(path.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
              "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    std::string display;
    pollfd wait_for{ready[0], POLLIN, 0};
    char c;
    // Xvfb writes the display's number once it listens; 60 s allows for a loaded machine.
    while (poll(&wait_for, 1, 60000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(ready[0]);
    int status = 1;
    if (!display.empty()) {
        setenv("DISPLAY", (":" + display).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        const auto app = open_display(argc, argv);
        Test test;
        status = QTest::qExec(&test, argc, argv);
    } else {
        std::fprintf(stderr, "Xvfb did not start\n");
    }
    kill(server, SIGTERM);
    while (waitpid(server, nullptr, 0) < 0 && errno == EINTR) {
    }
    return status;
}
