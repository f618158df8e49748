// Starts a program again and again and times, from outside, how long it takes until
// its window shows its first complete frame.
//   first_frame RUNS SETTLE_MS PROGRAM   (in the program's working folder; prints ms)
// The complete frame is what the window shows SETTLE_MS after a first, untimed start;
// the window is looked for where a centred 700 x 550 window lies on a bare display.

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
    if (argc != 4) {
        std::fprintf(stderr, "usage: first_frame RUNS SETTLE_MS PROGRAM\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int settle = std::atoi(argv[2]);
    const QString program = QString::fromLocal8Bit(argv[3]);

    QProcess process;
    process.start(program, {});
    process.waitForStarted();
    QThread::msleep(settle);
    const QImage complete = grab();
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
