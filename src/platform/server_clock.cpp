// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "platform/server_clock.h"

#include "platform/x11_connection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QInputEvent>
#include <QWindow>

#include <cstdlib>

ServerClock::ServerClock()
{
    xcb_connection_t *connection = x11_connection();
    if (!connection)
        return;
    static const char name[] = "_ZIRKOVA_SERVER_TIME";
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, false, sizeof name - 1, name), nullptr);
    if (!reply)
        return;
    atom_ = reply->atom;
    std::free(reply);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ServerClock::~ServerClock()
{
    if (atom_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ServerClock::mark(QWindow *window)
{
    xcb_connection_t *connection = x11_connection();
    if (!atom_ || !connection || !window || !window->handle())
        return false;
    // Appending nothing to a property changes nothing, yet the server tells the
    // window's owner of it, stamped with its time: the time when every request sent
    // before it, the drawing among them, had been carried out.
    window_ = std::uint32_t(window->winId());
    marked_.reset();
    marking_ = true;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window_, atom_, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(connection);
    return true;
}

bool ServerClock::before_mark(const QInputEvent &event) const
{
    // With a screen reader on, Qt first asks the reader whether it wants each key and
    // then hands on a copy without its time. Such a key can only be taken as the
    // order of handling says: pressed while the question was open.
    if (!marking_ || event.timestamp() == 0)
        return false;
    if (!marked_)
        return true;
    // The server's time is in milliseconds and wraps at 2^32, every 49 days.
    return std::int32_t(std::uint32_t(event.timestamp()) - *marked_) < 0;
}

bool ServerClock::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
    if (marking_ && change->atom == atom_ && change->window == window_)
        marked_ = change->time;
    return false;
}
