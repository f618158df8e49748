// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "game/secret_angle.h"

#include "game/stage.h"

#include <QRandomGenerator>

#include <cmath>

using namespace std::chrono_literals;

// Picks the secret angle, then drives the pointer to it through the stage, one heading and one
// short pause at a time. The choice precedes every pause, so closing the window early still
// returns an angle.
int choose_turn(QRandomGenerator &random)
{
    return 10 * static_cast<int>(random.bounded(19));
}

std::vector<double> sweep_headings(double from, double to)
{
    // fmod keeps the dividend's sign, hence the second round: a difference of -200 gives -20, then
    // 340, so a = 160.
    const double a = std::fmod(std::fmod(to - from + 180.0, 360.0) + 360.0, 360.0) - 180.0;
    const int steps = 1 + static_cast<int>(std::floor(std::abs(a) / 9.0));
    std::vector<double> headings;
    headings.reserve(steps);
    for (int i = 1; i < steps; ++i)
        headings.push_back(from + a * i / steps);
    // Pushed as given: from 0 to 180, a is -180 and from + a would end on -180.
    headings.push_back(to);
    return headings;
}

int reveal_turn(Stage &stage, QRandomGenerator &random)
{
    const int turn = choose_turn(random);
    if (!stage.still_open_after_pause(1000ms))
        return turn;
    for (const double heading : sweep_headings(0.0, turn)) {
        stage.set_pointer_heading(heading);
        if (!stage.still_open_after_pause(10ms))
            break;
    }
    return turn;
}

int reveal_turn(Stage &stage)
{
    // Seeded by the system at every start, so each run chooses afresh.
    return reveal_turn(stage, *QRandomGenerator::global());
}
