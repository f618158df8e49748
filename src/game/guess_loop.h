// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include "game/entry.h"

#include <optional>

class QString;
class Stage;

// What one answer of the player leads to.
enum class Verdict { Cancelled, Won, TryAgain, Lost };

// Judges `userans` (nothing when the dialog was cancelled) against `turn`, taking a
// life for a wrong answer. Only the very number wins: 40.0 does; 40.5 does not, nor
// does a number whose nearest double is 40.
Verdict judge(std::optional<Answer> userans, int turn, int &lives);

// The message line's text for a verdict.
QString message_for(Verdict verdict, int turn, int lives);
// Shown 1.5 s after a lost game has said so.
QString reveal_message(int turn);

// Asks until the player wins, cancels or runs out of lives, and returns once the
// final message is on screen. `lives` is 3 at the start of a game.
void play_guesses(Stage &stage, int turn, int &lives);
