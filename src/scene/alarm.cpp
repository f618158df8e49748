// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/alarm.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

// Turns the expiry of a timerfd, or of a single-shot QTimer when fd_ is negative, into rang()
// through the event loop.
Alarm::Alarm()
    : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK))
{
    fallback_.setSingleShot(true);
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, &Alarm::rang);
    if (fd_ < 0)
        return;
    auto *notifier = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &Alarm::ring);
}

Alarm::~Alarm()
{
    if (fd_ >= 0)
        close(fd_);
}

void Alarm::set(std::chrono::nanoseconds delay)
{
    if (fd_ < 0) {
        // The cast drops the fraction: 2.7 ms becomes 2 ms.
        fallback_.start(std::chrono::duration_cast<std::chrono::milliseconds>(delay));
        return;
    }
    // A zero it_value would disarm the timer instead of ringing at once.
    const auto ns = std::max<std::chrono::nanoseconds::rep>(delay.count(), 1);
    itimerspec when{};
    // 1,500,000,000 ns splits into 1 s and 500,000,000 ns, as tv_nsec must stay below one second.
    when.it_value.tv_sec = time_t(ns / 1'000'000'000);
    when.it_value.tv_nsec = long(ns % 1'000'000'000);
    timerfd_settime(fd_, 0, &when, nullptr);
}

void Alarm::ring()
{
    std::uint64_t expirations = 0;
    // Reading clears the expiry, or the notifier would keep firing. If set() has rearmed the timer
    // meanwhile, the non-blocking read fails and the old ring is dropped.
    if (read(fd_, &expirations, sizeof expirations) == sizeof expirations)
        emit rang();
}
