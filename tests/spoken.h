// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// What a notification says, as screen readers put it together: its name, then the text
// of the labels inside it.
inline QString heard(QAccessibleInterface *notification)
{
    QStringList words;
    if (const QString name = notification->text(QAccessible::Name); !name.isEmpty())
        words << name;
    for (int i = 0; i < notification->childCount(); ++i) {
        QAccessibleInterface *child = notification->child(i);
        if (child->role() == QAccessible::StaticText)
            words << child->text(QAccessible::Name);
    }
    return words.join(QLatin1Char(' '));
}

// The notifications that readers find showing below `root`, in the order of the tree.
inline QList<QAccessibleInterface *> showing_notifications(QAccessibleInterface *root)
{
    QList<QAccessibleInterface *> found;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        if (child->state().invisible)
            continue;
        if (child->role() == QAccessible::Notification)
            found << child;
        found << showing_notifications(child);
    }
    return found;
}

// What a screen reader would speak of the notifications shown while it lives, in order.
// Readers speak a notification when it appears, not when its text changes; Qt tells
// them of it as the widget is shown, which is what this watches, since no reader runs
// in-process.
class Spoken : public QObject
{
public:
    Spoken() { QCoreApplication::instance()->installEventFilter(this); }

    QStringList notifications;
    QList<QPointer<QObject>> shown; // the notifications themselves, while they last

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            QAccessibleInterface *told = QAccessible::queryAccessibleInterface(object);
            if (told && told->role() == QAccessible::Notification) {
                notifications << heard(told);
                shown << object;
            }
        }
        return false;
    }
};
