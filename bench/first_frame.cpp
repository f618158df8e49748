// Starts a program again and again and times, from outside, how long it takes until
// its window shows its first complete frame.
//   first_frame RUNS PROGRAM   (in the program's working folder; prints the median ms)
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

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: first_frame RUNS PROGRAM\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const QString program = QString::fromLocal8Bit(argv[2]);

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

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QThread::msleep(200);
        QElapsedTimer clock;
        clock.start();
        process.start(program, {});
        while (grab() != complete && clock.elapsed() < 10000)
            QThread::usleep(200);
        times.push_back(clock.nsecsElapsed() / 1e6);
        process.kill();
        process.waitForFinished();
    }
    std::sort(times.begin(), times.end());
    std::printf("%.1f\n", times[times.size() / 2]);
    return 0;
}
