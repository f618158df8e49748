// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include "game/stage.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class Alarm;
class SceneWindow;
class DrawingCursor;
class QuestionPanel;
class QLabel;
class QRect;
class QWidget;
class ServerClock;

// The window with its title, pointer and message line: what the game is played on.
class Scene : public Stage
{
public:
    // Builds the scene over `picture`, ready to be shown.
    explicit Scene(const QImage &picture);
    ~Scene() override;

    bool still_open_after_pause(std::chrono::milliseconds duration) override;
    void set_pointer_heading(double heading) override;
    std::optional<Answer> ask_guess() override;
    void show_message(const QString &text) override;

    SceneWindow &window() { return *s; }
    bool is_open() const { return open_; }
    void show();
    // Gives the focus to the message line as readers find it.
    void focus_message_line();

private:
    std::unique_ptr<SceneWindow> s; // the window
    DrawingCursor *pen; // writes the title
    DrawingCursor *t; // the pointer
    DrawingCursor *r; // the message line
    QImage picture_as_read_; // held until the first frame is on screen
    QWidget *announcer_; // tells screen readers what the message line shows
    QLabel *message_line_; // the message line as screen readers review it
    std::unique_ptr<Alarm> alarm_;
    std::unique_ptr<ServerClock> clock_; // when each question came on screen
    QuestionPanel *question_ = nullptr; // built ahead of the first question; owned by `s`
    bool open_ = true;
    // When the last thing drawn was on the server, until the pause that follows it.
    std::optional<std::chrono::steady_clock::time_point> drawn_at_;

    void build_question();
    // Draws `part` of the window and waits until the display server has it.
    void put_on_screen(const QRect &part);
};

// Reads "angle.png" from the working directory and shows the scene in the middle of
// the screen. On failure, says why on standard error and returns nothing.
std::unique_ptr<Scene> set_up_scene();

// Runs the window until the player closes it; returns at once if that has happened.
void run_until_closed(Scene &scene);
