// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// Starts two programs by turns, again and again, and times from outside how long each
// takes until its window shows its first complete frame. Taking turns keeps a drifting
// machine from favouring either.
//   first_frame RUNS PROGRAM OTHER   (in their working folder)
// Prints three lines, "program", "other" and "ratio", each with the median, the least
// and the most, in ms; the ratio is taken start by start, PROGRAM's over OTHER's.
// The complete frame is what the window settles on after a first, untimed start: the
// same for 150 ms, which the game reaches well before its pointer moves. The window is
// looked for where a centred 700 x 550 window lies on a display with no window manager.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QImage grab()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QRect window(QPoint(0, 0), QSize(700, 550));
    window.moveCenter(screen->geometry().center());
    return screen->grabWindow(0, window.x(), window.y(), 700, 550).toImage();
}

// What the program's window settles on.
QImage complete_frame(const QString &program)
{
    const QImage empty = grab();
    QProcess process;
    process.start(program, {});
    process.waitForStarted();
    QImage complete = empty;
    QElapsedTimer unchanged;
    unchanged.start();
    while (complete == empty || unchanged.elapsed() < 150) {
        QThread::msleep(5);
        const QImage now = grab();
        if (now != complete) {
            complete = now;
            unchanged.restart();
        }
    }
    process.kill();
    process.waitForFinished();
    return complete;
}

double time_to(const QImage &complete, const QString &program)
{
    QThread::msleep(200);
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    while (grab() != complete && clock.elapsed() < 10000)
        QThread::usleep(200);
    const double ms = clock.nsecsElapsed() / 1e6;
    process.kill();
    process.waitForFinished();
    return ms;
}

void print(const char *name, std::vector<double> values, const char *format)
{
    std::sort(values.begin(), values.end());
    std::printf("%s", name);
    for (double v : {values[values.size() / 2], values.front(), values.back()})
        std::printf(format, v);
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: first_frame RUNS PROGRAM OTHER\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const QString programs[2] = {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])};
    const QImage complete[2] = {complete_frame(programs[0]), complete_frame(programs[1])};
    std::vector<double> times[2];
    for (int run = 0; run < runs; ++run)
        for (int which : {0, 1})
            times[which].push_back(time_to(complete[which], programs[which]));
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run)
        ratios.push_back(times[0][run] / times[1][run]);
    print("program", times[0], " %.1f");
    print("other", times[1], " %.1f");
    print("ratio", ratios, " %.3f");
    return 0;
}
