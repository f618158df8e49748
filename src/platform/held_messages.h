// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstdio>
#include <initializer_list>

// While it lives, Qt's messages, and whatever libraries write straight to standard
// error, are held back instead of printed, so that a failure can be told in one line.
// A fatal message ends the program at once, with status 1, as
// "zirkova: FAILURE (first message held)", instead of Qt's abort. When a held message
// shows a known cause, that cause's failure and message are told instead.
class HeldMessages
{
public:
    struct Cause
    {
        const char *sign; // a part of the message that shows it
        const char *failure;
        // Told and ended as the message comes: after it, Qt may wait for ever for
        // what failed, such as a thread that never started.
        bool at_once = false;
    };

    explicit HeldMessages(const char *failure, std::initializer_list<Cause> causes = {});
    ~HeldMessages();
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;

    // The first message held, or an empty text; holds nothing more.
    QString first();
    // Prints what was held, as it would have been, and holds nothing more.
    void release();

private:
    void stop_holding();

    std::FILE *written_ = nullptr; // what went to standard error meanwhile
    QString raw_;
};
