// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include "game/stage.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// A stage with a scripted player and a clock that only records. Everything the game
// does is written to `events`, in order, so a test can compare whole games.
class FakeStage : public Stage
{
public:
    // nullopt stands for a cancel.
    std::deque<std::optional<Answer>> answers;
    QStringList events;
    std::vector<double> headings;
    std::vector<std::chrono::milliseconds> headings_at; // when each heading was set
    // Pauses after which the player closes the window; -1 for never.
    int close_after_pauses = -1;
    // The clock: only pauses move it, by exactly their length.
    std::chrono::milliseconds now{0};

    bool still_open_after_pause(std::chrono::milliseconds duration) override
    {
        if (!open)
            return false;
        events << QStringLiteral("pause %1").arg(duration.count());
        now += duration;
        if (close_after_pauses >= 0 && --close_after_pauses < 0)
            open = false;
        return open;
    }

    void set_pointer_heading(double heading) override
    {
        headings.push_back(heading);
        headings_at.push_back(now);
    }

    std::optional<Answer> ask_guess() override
    {
        events << QStringLiteral("ask");
        if (answers.empty())
            return std::nullopt;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void show_message(const QString &text) override { events << text; }

private:
    bool open = true;
};
