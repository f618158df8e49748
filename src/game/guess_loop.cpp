// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "game/guess_loop.h"

#include "game/stage.h"

#include <QString>

using namespace std::chrono_literals;

// Runs the question rounds: pause, ask, judge, show the verdict, and go round again only after a
// wrong answer with lives left. The life is taken before the message is built, so a first miss
// with 3 lives shows 2 left.
Verdict judge(std::optional<Answer> userans, int turn, int &lives)
{
    if (!userans)
        return Verdict::Cancelled;
    if (userans->whole && userans->value == turn)
        return Verdict::Won;
    --lives;
    return lives > 0 ? Verdict::TryAgain : Verdict::Lost;
}

QString message_for(Verdict verdict, int turn, int lives)
{
    switch (verdict) {
    case Verdict::Cancelled:
        return QStringLiteral("Game cancelled.");
    case Verdict::Won:
        return QStringLiteral("\u2705 Correct! The angle was %1\u00B0").arg(turn);
    case Verdict::TryAgain:
        return QStringLiteral("\u274C Try again! Lives left: %1").arg(lives);
    case Verdict::Lost:
        return QStringLiteral("Better luck next time!");
    }
    Q_UNREACHABLE();
}

QString reveal_message(int turn)
{
    return QStringLiteral("The correct angle was %1\u00B0").arg(turn);
}

void play_guesses(Stage &stage, int turn, int &lives)
{
    std::optional<Answer> userans;
    // A window closed during this pause ends the game with no further question or message.
    while (stage.still_open_after_pause(1500ms)) {
        userans = stage.ask_guess();
        const Verdict verdict = judge(userans, turn, lives);
        stage.show_message(message_for(verdict, turn, lives));
        if (verdict == Verdict::TryAgain)
            continue;
        // The pause leaves the losing message readable before the angle replaces it; a win or a
        // cancel returns at once with its message standing.
        if (verdict == Verdict::Lost && stage.still_open_after_pause(1500ms))
            stage.show_message(reveal_message(turn));
        return;
    }
}
