// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "platform/alarm.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

Alarm::Alarm()
    : fd_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK))
{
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

void Alarm::set(std::chrono::nanoseconds delay)
{
    fallback_.stop();
    if (fd_ >= 0) {
        // A zero it_value would disarm the timer instead of ringing at once.
        const auto ns = std::max<std::chrono::nanoseconds::rep>(delay.count(), 1);
        itimerspec when{};
        when.it_value.tv_sec = time_t(ns / 1'000'000'000);
        when.it_value.tv_nsec = long(ns % 1'000'000'000);
        if (timerfd_settime(fd_, 0, &when, nullptr) == 0)
            return;
    }
    // Late by a millisecond is better than never ringing, which would hang the game.
    fallback_.start(std::chrono::ceil<std::chrono::milliseconds>(delay));
}

void Alarm::ring()
{
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) == sizeof expirations)
        emit rang();
}
