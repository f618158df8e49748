// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include "game/entry.h"

#include <chrono>
#include <optional>

class QString;

// What the game needs of the screen it is played on. The real scene implements it;
// tests implement it with a scripted player and a clock that only records.
class Stage
{
public:
    Stage() = default;
    // A stage is the one screen of a game, never a copy of it.
    Stage(const Stage &) = delete;
    Stage &operator=(const Stage &) = delete;
    virtual ~Stage() = default;

    // Waits, keeping the window alive, and says whether the window is still open. Once
    // the player has closed it, every pause returns false at once and the game must stop.
    [[nodiscard]] virtual bool still_open_after_pause(std::chrono::milliseconds duration) = 0;

    // Degrees counterclockwise from the right; the change is on screen when this returns.
    virtual void set_pointer_heading(double heading) = 0;

    // The player's answer, 0 to 180, or nothing when the player cancelled.
    virtual std::optional<Answer> ask_guess() = 0;

    // Replaces whatever the message line held.
    virtual void show_message(const QString &text) = 0;
};
