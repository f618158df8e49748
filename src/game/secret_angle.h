// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <vector>

class QRandomGenerator;
class Stage;

// One of 0, 10, ..., 180, each equally likely.
int choose_turn(QRandomGenerator &random);

// The headings the pointer passes through on its way from `from` to `to`, the last
// being `to`: the shorter way round, in 1 + |a| / 9 equal steps, a being the
// difference brought into [-180, 180). A difference of -180 turns clockwise.
std::vector<double> sweep_headings(double from, double to);

// Chooses the secret angle, lets the player look at the pointer at rest for a second,
// then sweeps it there. Returns the secret angle.
int reveal_turn(Stage &stage, QRandomGenerator &random);
int reveal_turn(Stage &stage);
