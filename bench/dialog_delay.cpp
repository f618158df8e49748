// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// Times the guess dialogs from outside, as the player sees them: how long after its
// pause starts each dialog is on screen. Runs the game on a display with no window
// manager, so that no mapping time of one is counted.
//   dialog_delay PROGRAM   (in its working folder; prints "first_ms later_ms", ms)
// The first dialog's pause starts 10 ms after the pointer's last step is drawn (the
// sweep waits that long after each step); a later one's when the message line shows
// the wrong answer's message. A game whose pointer never moves (a secret angle of 0)
// shows no last step, and is played again.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <optional>

namespace {

QRect window_on_screen()
{
    QRect window(QPoint(0, 0), QSize(700, 550));
    window.moveCenter(QGuiApplication::primaryScreen()->geometry().center());
    return window;
}

// A part of the window, in the window's pixels.
QImage grab(QRect part)
{
    part.translate(window_on_screen().topLeft());
    return QGuiApplication::primaryScreen()
            ->grabWindow(0, part.x(), part.y(), part.width(), part.height())
            .toImage();
}

const QRect dialog_corner(90, 66, 120, 30); // where the question's panel opens: its prompt
const QRect pointer_area(220, 270, 260, 170); // all the pointer sweeps over

struct Delays
{
    double first_ms, later_ms;
};

std::optional<Delays> play_once(const QString &program)
{
    const QImage desktop_corner = grab(dialog_corner);
    QProcess game;
    game.start(program, {});
    game.waitForStarted();
    QElapsedTimer clock;
    clock.start();
    auto ms = [&] { return clock.nsecsElapsed() / 1e6; };
    // Polls until `changed`, for at most `within` ms; false if that ran out.
    auto until = [&](auto changed, double within) {
        const double limit = ms() + within;
        while (!changed() && ms() < limit)
            QThread::usleep(100);
        return ms() < limit;
    };

    // The scene is up once the corner shows anything but the bare desktop; it is
    // complete well before the pointer moves, at 1 s.
    if (!until([&] { return grab(dialog_corner) != desktop_corner; }, 5000))
        return std::nullopt;
    QThread::msleep(300);
    const QImage scene_corner = grab(dialog_corner);

    QImage pointer = grab(pointer_area);
    double last_step = -1;
    until([&] {
        const QImage now = grab(pointer_area);
        if (now != pointer) {
            pointer = now;
            last_step = ms();
        }
        return grab(dialog_corner) != scene_corner;
    }, 10000);
    const double first_shown = ms();
    if (last_step < 0) {
        game.kill();
        game.waitForFinished();
        return std::nullopt;
    }

    // 45 is never the secret angle.
    QThread::msleep(300);
    const QImage dialog = grab(dialog_corner);
    QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "1", "45"});
    // Watched for while xdotool is still running: it ends some milliseconds after the
    // key has gone, by when the game has answered it.
    QProcess enter;
    enter.start(QStringLiteral("xdotool"), {"key", "Return"});
    until([&] { return grab(dialog_corner) != dialog; }, 5000);
    const double answered = ms();
    enter.waitForFinished();
    // Where the panel was, the window shows the scene until the next question.
    until([&] { return grab(dialog_corner) == scene_corner; }, 5000);
    until([&] { return grab(dialog_corner) != scene_corner; }, 5000);
    const double later_shown = ms();

    game.kill();
    game.waitForFinished();
    return Delays{first_shown - (last_step + 10), later_shown - answered};
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: dialog_delay PROGRAM\n");
        return 2;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (const auto delays = play_once(QString::fromLocal8Bit(argv[1]))) {
            std::printf("%.1f %.1f\n", delays->first_ms, delays->later_ms);
            return 0;
        }
    }
    return 1;
}
