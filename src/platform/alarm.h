// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

class QSocketNotifier;

// Rings once, while the event loop runs, at its deadline, within a few microseconds
// when the machine lets the thread run. Qt's timers sleep in poll(), whose timeout
// Linux lets run late by a thousandth of its length (a millisecond in a second); a
// timerfd keeps its deadline and costs nothing while it waits. A thread that has slept
// takes a tenth of a millisecond or more to be running again, more in a virtual
// machine, so the timerfd rings a little early and the rest is waited out awake.
class Alarm : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    Alarm();
    ~Alarm() override;

    // Rings at `deadline`, or at once if it has passed; a ring already set is forgotten.
    void set_at(Clock::time_point deadline);
    // Rings `delay` from now.
    void set(std::chrono::nanoseconds delay) { set_at(Clock::now() + delay); }

    // How much earlier than its deadline the alarm wakes, to be running when it comes.
    static constexpr std::chrono::microseconds wake_ahead{250};

signals:
    void rang();

private:
    void ring();

    int fd_;
    Clock::time_point deadline_;
    std::unique_ptr<QSocketNotifier> notifier_; // watches fd_, so goes before it is closed
    QTimer fallback_; // when no timerfd can be had or set: Qt's timer, a millisecond late
};
