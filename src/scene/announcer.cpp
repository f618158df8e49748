// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char announces[] = "zirkova_announces";

QAccessibleInterface *announcer_interface(const QString &, QObject *object)
{
    if (!object->isWidgetType() || !object->property(announces).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
}

} // namespace

void make_announcer(QWidget *widget)
{
    // Qt keeps factories only once the application exists, which any widget implies.
    static const bool installed = (QAccessible::installFactory(announcer_interface), true);
    Q_UNUSED(installed);
    widget->setProperty(announces, true);
}

void announce(QWidget *announcer, const QString &text)
{
    // Readers speak a notification when it starts showing, so it is shown afresh.
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
}
