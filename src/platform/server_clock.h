// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <optional>

class QInputEvent;
class QWindow;

// The display server's own clock, the one its input events are stamped with, so that
// when a key was pressed can be set against when something was shown, whatever the
// order and the delay in which the events are handled: keys queued while the game
// was stopped or starved arrive late, yet carry the time they were pressed.
// X11 alone has such a clock that a client can read; elsewhere nothing is marked.
class ServerClock : public QAbstractNativeEventFilter
{
public:
    ServerClock();
    ~ServerClock() override;
    ServerClock(const ServerClock &) = delete;
    ServerClock &operator=(const ServerClock &) = delete;

    // Whether the display has a clock that can be read.
    bool readable() const { return atom_ != 0; }
    // Notes the server's time now, once what has been drawn on `window` so far has
    // reached the server. False where the display has no such clock.
    bool mark(QWindow *window);
    // Whether `event` was made before the last mark. Until the server's answer is in,
    // every event is: the server sends its events in the order it makes them. An event
    // that carries no time, as a key handed on by a screen reader, never is.
    bool before_mark(const QInputEvent &event) const;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override;

private:
    std::uint32_t atom_ = 0; // the property whose change carries the time
    std::uint32_t window_ = 0; // where the last mark was made
    std::optional<std::uint32_t> marked_; // the server's time at it, once known
    bool marking_ = false;
};
