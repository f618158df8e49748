// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// Times the real scene from inside, as one game starts: the rest, the sweep and the
// pause after it, and what one step of the sweep costs to draw. bench/run.sh runs it
// several times, taking turns with the reference.
//   probe PICTURE.png           (prints "name value" lines, in ms)
//   probe --steps PICTURE.png   (only draws 200 steps of a sweep: for counting instructions)

#include "game/secret_angle.h"
#include "platform/display.h"
#include "scene/scene.h"
#include "scene/scene_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Passes everything on to the real scene and notes how long the pauses and the sweep took.
class TimedStage : public Stage
{
public:
    explicit TimedStage(Scene &scene) : scene_(scene) { clock.start(); }

    bool still_open_after_pause(std::chrono::milliseconds duration) override
    {
        const qint64 start = clock.nsecsElapsed();
        const bool open = scene_.still_open_after_pause(duration);
        pauses.push_back((clock.nsecsElapsed() - start) / 1e6);
        asked.push_back(double(duration.count()));
        last_pause_end = clock.nsecsElapsed();
        return open;
    }
    void set_pointer_heading(double heading) override
    {
        if (first_step < 0)
            first_step = clock.nsecsElapsed();
        const qint64 start = clock.nsecsElapsed();
        scene_.set_pointer_heading(heading);
        redraws.push_back((clock.nsecsElapsed() - start) / 1e6);
        ++steps;
    }
    std::optional<Answer> ask_guess() override { return std::nullopt; }
    void show_message(const QString &text) override { scene_.show_message(text); }

    QElapsedTimer clock;
    std::vector<double> pauses; // how long each took, ms
    std::vector<double> asked; // how long each was to take, ms
    std::vector<double> redraws; // how long each step of a sweep took to draw, ms
    std::size_t steps = 0;
    qint64 first_step = -1;
    qint64 last_pause_end = 0;

private:
    Scene &scene_;
};

// The headings of the longest sweep that turns the short way, 0 to 170 in 19 steps of
// about 9 degrees, and back: the step a player's sweep takes, repeated.
std::vector<double> real_steps()
{
    std::vector<double> steps = sweep_headings(0, 170);
    const std::vector<double> back = sweep_headings(170, 0);
    steps.insert(steps.end(), back.begin(), back.end());
    return steps;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // The game's own start, so that Qt hands the steps over as the game has it do.
    const auto app = open_display(argc, argv);
    const bool steps_only = argc == 3 && std::strcmp(argv[1], "--steps") == 0;
    if (argc != 2 && !steps_only) {
        std::fprintf(stderr, "usage: probe [--steps] PICTURE.png\n");
        return 2;
    }
    const QImage picture = QImageReader(QString::fromLocal8Bit(argv[argc - 1])).read();
    if (picture.isNull())
        return 1;
    Scene scene(picture);
    scene.show();
    if (!QTest::qWaitForWindowExposed(&scene.window()))
        return 1;
    const std::vector<double> real = real_steps();
    if (steps_only) {
        // After the rest, as in a game: what the scene defers to the rest is not a step's.
        if (!scene.still_open_after_pause(1000ms))
            return 1;
        for (int i = 0; i < 200; ++i)
            scene.set_pointer_heading(real[i % real.size()]);
        return 0;
    }

    // A generator that chooses 170: the longest sweep that turns the short way, 19 steps.
    quint32 seed = 0;
    for (;; ++seed) {
        QRandomGenerator trial(seed);
        if (choose_turn(trial) == 170)
            break;
    }
    // One game's start: the rest and the sweep, then the pause before the first question.
    TimedStage stage(scene);
    QRandomGenerator random(seed);
    reveal_turn(stage, random);
    const double sweep = (stage.last_pause_end - stage.first_step) / 1e6;
    const double rest = stage.pauses.front();
    if (!stage.still_open_after_pause(1500ms))
        return 1;
    std::printf("sweep_steps %zu\n", stage.steps);
    std::printf("sweep_ms %.2f\n", sweep);
    std::printf("pause_1000_ms %.3f\n", rest);
    std::printf("pause_1500_ms %.3f\n", stage.pauses.back());
    std::printf("sweep_redraw_ms %.3f\n", median(stage.redraws));

    // Every pause above, the sweep's 10 ms ones too: how far the worst was off.
    double worst = 0;
    for (std::size_t i = 0; i < stage.pauses.size(); ++i)
        worst = std::max(worst, std::abs(stage.pauses[i] - stage.asked[i]));
    std::printf("pause_worst_off_ms %.3f\n", worst);

    // One step of the sweep, drawn many times over. The least time it took is what the
    // drawing itself costs; the rest is the machine's noise.
    scene.set_pointer_heading(0);
    std::vector<double> steps;
    for (int i = 0; i < 500; ++i) {
        QElapsedTimer timer;
        timer.start();
        scene.set_pointer_heading(real[i % real.size()]);
        steps.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("step_ms %.3f\n", *std::min_element(steps.begin(), steps.end()));
    return 0;
}
