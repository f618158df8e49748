// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// The sweep and the messages on a real X server, a private Xvfb: when each step's
// 10 ms wait begins, the step is already on the server, and so is a message when the
// game goes on after it. Another X client, ImageMagick's `import`, reads
// the screen back at that moment, while the game's thread waits for it and sends
// the server nothing more. Exits 77, skipped, where Xvfb or `import` is missing.

#include "game/secret_angle.h"
#include "game/stage.h"
#include "private_display.h"
#include "scene/scene.h"
#include "scene/scene_window.h"

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTest>

#include <cmath>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace {

const QRgb black = qRgb(0, 0, 0);
const QRgb white = qRgb(255, 255, 255);

// The screen as another client of the server sees it, in the window's pixels.
QImage read_back(const QWidget &window)
{
    const QPoint at = window.mapToGlobal(QPoint(0, 0));
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                  QStringLiteral("%1x%2+%3+%4").arg(window.width()).arg(window.height()).arg(at.x()).arg(at.y()),
                  QStringLiteral("+repage"), QStringLiteral("png:-")});
    if (!import.waitForFinished(30000) || import.exitCode() != 0)
        return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// The window's pixel 75 units from the pivot (0, -150) along `heading`: inside the
// pointer, 5.6 pixels from its edges, when the pointer points that way.
QPoint along(double heading)
{
    const double rad = heading * M_PI / 180.0;
    return {int(std::floor(350 + 75 * std::cos(rad))), int(std::floor(275 - (-150 + 75 * std::sin(rad))))};
}

// Plays the real scene, and reads the server when each pause after a step begins.
class WatchedStage : public Stage
{
public:
    explicit WatchedStage(Scene &scene) : scene_(scene) {}

    bool still_open_after_pause(std::chrono::milliseconds duration) override
    {
        if (step_)
            seen.push_back({*step_, duration, read_back(scene_.window())});
        step_.reset();
        return scene_.still_open_after_pause(duration);
    }
    void set_pointer_heading(double heading) override
    {
        scene_.set_pointer_heading(heading);
        step_ = heading;
    }
    std::optional<Answer> ask_guess() override { return std::nullopt; }
    void show_message(const QString &text) override { scene_.show_message(text); }

    struct Seen
    {
        double heading;
        std::chrono::milliseconds pause;
        QImage screen;
    };
    std::vector<Seen> seen;

private:
    Scene &scene_;
    std::optional<double> step_;
};

QImage blank()
{
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

} // namespace

class tst_SweepOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void each_step_is_on_the_server_data();
    void each_step_is_on_the_server();
    void a_message_is_on_the_server();
};

void tst_SweepOnScreen::each_step_is_on_the_server_data()
{
    QTest::addColumn<int>("turn");
    QTest::addColumn<double>("difference"); // a, brought into [-180, 180)
    QTest::newRow("up to 90") << 90 << 90.0;
    QTest::newRow("the longest counterclockwise, 170") << 170 << 170.0;
    QTest::newRow("180, clockwise") << 180 << -180.0;
}

void tst_SweepOnScreen::each_step_is_on_the_server()
{
    QFETCH(int, turn);
    QFETCH(double, difference);
    quint32 seed = 0;
    for (;; ++seed) {
        QRandomGenerator trial(seed);
        if (choose_turn(trial) == turn)
            break;
    }

    Scene scene(blank());
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    WatchedStage stage(scene);
    QRandomGenerator random(seed);
    QCOMPARE(reveal_turn(stage, random), turn);

    const int steps = 1 + int(std::floor(std::abs(difference) / 9));
    QCOMPARE(int(stage.seen.size()), steps);
    double before = 0;
    for (int k = 1; k <= steps; ++k) {
        const auto &[heading, pause, screen] = stage.seen[k - 1];
        const QByteArray step = QByteArray::number(k);
        // The last step may name -180 as 180: the same way to point.
        QVERIFY2(std::abs(std::remainder(heading - difference * k / steps, 360)) < 1e-9, step);
        QCOMPARE(pause, 10ms);
        QVERIFY2(!screen.isNull(), "import could not read the screen");
        // The step drawn where it now points, and gone from where it pointed before.
        QVERIFY2(screen.pixel(along(heading)) == black, step);
        QVERIFY2(screen.pixel(along(before)) == white, step);
        before = heading;
    }
}

// The pause after a message counts from when it is on the screen, so it is there when
// show_message returns, before the event loop runs again.
void tst_SweepOnScreen::a_message_is_on_the_server()
{
    Scene scene(blank());
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    scene.show_message(QStringLiteral("(Hint: answer is a multiple of 10°)"));
    const QImage hint = read_back(scene.window());
    QVERIFY2(!hint.isNull(), "import could not read the screen");
    scene.show_message(QStringLiteral("❌ Try again! Lives left: 2"));
    const QImage message = read_back(scene.window());
    QVERIFY2(!message.isNull(), "import could not read the screen");
    QVERIFY2(message != hint, "the screen still shows the message before");
}

// The game's own start: Qt hands the steps over as it does in the game.
int main(int argc, char *argv[])
{
    return run_on_private_display<tst_SweepOnScreen>(argc, argv, {"import"});
}

#include "tst_sweep_on_screen.moc"
