// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

// What a screen reader would speak of the notifications shown while it lives: the
// accessible name of each notification as it appeared, in order. Readers speak a
// notification when it appears, not when its text changes; Qt tells them of it as the
// widget is shown, which is what this watches, since no reader runs in-process.
class Spoken : public QObject
{
public:
    Spoken() { QCoreApplication::instance()->installEventFilter(this); }

    QStringList notifications;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(object);
            if (shown && shown->role() == QAccessible::Notification)
                notifications << shown->text(QAccessible::Name);
        }
        return false;
    }
};
