// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "platform/alarm.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// steady_clock is CLOCK_MONOTONIC on Linux, the clock the timerfd is made on.
timespec on_monotonic_clock(Alarm::Clock::time_point t)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    return {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

} // namespace

Alarm::Alarm()
    : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK))
{
    // The kernel may otherwise wake this thread up to 50 µs after the time it asked
    // for, to group wake-ups. The thread that makes the alarm is the one that waits
    // on it, the game's.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    fallback_.setSingleShot(true);
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, &Alarm::rang);
    if (fd_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &Alarm::ring);
}

Alarm::~Alarm()
{
    // A notifier left watching a closed descriptor would watch whatever reuses it.
    notifier_.reset();
    if (fd_ >= 0)
        close(fd_);
}

void Alarm::set_at(Clock::time_point deadline)
{
    fallback_.stop();
    deadline_ = deadline;
    if (fd_ >= 0) {
        itimerspec when{};
        when.it_value = on_monotonic_clock(deadline - wake_ahead);
        // A zero it_value would disarm the timer; a time already past rings at once.
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
            when.it_value.tv_nsec = 1;
        if (timerfd_settime(fd_, TFD_TIMER_ABSTIME, &when, nullptr) == 0)
            return;
    }
    // Late by a millisecond is better than never ringing, which would hang the game.
    fallback_.start(std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()),
                             std::chrono::milliseconds(0)));
}

void Alarm::ring()
{
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) != sizeof expirations)
        return;
    // At most wake_ahead, awake: the thread is running when the deadline comes.
    while (Clock::now() < deadline_) {
    }
    emit rang();
}
