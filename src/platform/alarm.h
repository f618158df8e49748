// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

class QSocketNotifier;

// Rings once, while the event loop runs, about a tenth of a millisecond after its
// deadline, the loop's own waking. Qt's timers sleep in poll(), whose timeout Linux
// lets run late by a thousandth of its length (a millisecond in a second); a timerfd's
// deadline is kept as it is set, and costs nothing while it waits.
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
    std::unique_ptr<QSocketNotifier> notifier_; // watches fd_, so goes before it is closed
    QTimer fallback_; // when no timerfd can be had or set: Qt's timer, a millisecond late
};
