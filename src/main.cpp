// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "game/guess_loop.h"
#include "game/secret_angle.h"
#include "platform/display.h"
#include "scene/scene.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char *argv[])
{
    const auto app = open_display(argc, argv);

    int lives = 3;
    const auto scene = set_up_scene();
    // The reason is told; taking the application down would only add the system
    // libraries' own words, such as fontconfig's in a folder that has been deleted.
    if (!scene)
        std::_Exit(1);
    const int turn = reveal_turn(*scene);
    play_guesses(*scene, turn, lives);
    run_until_closed(*scene);
    return 0;
}
