// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QSocketNotifier;

// Rings once, on time to within a few microseconds, while the event loop runs. Qt's
// timers sleep in poll(), whose timeout Linux lets run late by a thousandth of its
// length (a millisecond in a second) and which Qt rounds up to whole milliseconds; a
// timerfd's deadline is kept as it is set, and costs nothing while it waits.
class Alarm : public QObject
{
    Q_OBJECT

public:
    Alarm();
    ~Alarm() override;

    // Rings `delay` from now; a ring already set is forgotten.
    void set(std::chrono::nanoseconds delay);

signals:
    void rang();

private:
    void ring();

    int fd_;
    QSocketNotifier *notifier_ = nullptr;
    QTimer fallback_; // when no timerfd can be had: Qt's timer, a millisecond late
};
