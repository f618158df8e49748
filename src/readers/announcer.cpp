// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "readers/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// The accessible role a widget is given, which Qt gives no plain widget.
constexpr char role_property[] = "zirkova_accessible_role";
constexpr char words_name[] = "zirkova_announced_words";
constexpr char notification_name[] = "zirkova_notification";
constexpr char dialog_announcer_name[] = "zirkova_dialog_announcer";

// How many notifications before the newest stay for a reader that lags: messages come
// a second or more apart, but complaints as fast as the player types.
constexpr qsizetype notifications_kept = 4;

// Where the announcer lies: readers take objects this far from the screen's origin for
// off the screen, and leave them out of a review.
constexpr QRect out_of_review(-30000, -30000, 640, 80);

constexpr char text_name_property[] = "zirkova_text_name";

// A text for readers with a name of its own besides the words it shows: readers review
// the words, and take the name for what the text is.
class NamedText : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit NamedText(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->property(text_name_property).toString();
        return QAccessibleWidget::text(t);
    }

    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return words().mid(start, end - start); }
    int characterCount() const override { return int(words().size()); }
    // The words are drawn by the scene, not here: each character stands for the whole
    // place where they are.
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint &) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }

private:
    QString words() const { return static_cast<QLabel *>(widget())->text(); }
};

QAccessibleInterface *interface_with_role(const QString &, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    if (object->property(text_name_property).isValid())
        if (auto *label = qobject_cast<QLabel *>(object))
            return new NamedText(label);
    const QVariant role = object->property(role_property);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

void give_role(QWidget *widget, QAccessible::Role role)
{
    // Qt keeps factories only once the application exists, which any widget implies.
    static const bool installed = (QAccessible::installFactory(interface_with_role), true);
    Q_UNUSED(installed);
    widget->setProperty(role_property, int(role));
    // A widget made while a reader listens has had its interface built already, as it
    // was added to its parent, with the role of a plain widget; built again, it gets
    // the one given.
    if (QAccessible::isActive()) {
        QAccessibleInterface *built = QAccessible::queryAccessibleInterface(widget);
        if (built && built->role() != role)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(built));
    }
}

// The words as readers find them; the player sees them drawn by the scene or the dialog.
class Unpainted : public QLabel
{
    Q_OBJECT

public:
    explicit Unpainted(QWidget *parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent *) override {}
    // Taking the focus, Qt's label builds a text document, for selecting its words
    // with the keyboard, and repaints itself. These words are not drawn here, so
    // there is nothing to select or to repaint, and the two came to half a megabyte
    // of the game's memory. Readers are told of the focus all the same: Qt tells them
    // as it moves the focus, before this.
    void focusInEvent(QFocusEvent *) override {}
};

QList<QWidget *> notifications_of(const QWidget *announcer)
{
    return announcer->findChildren<QWidget *>(QLatin1String(notification_name), Qt::FindDirectChildrenOnly);
}

// A notification holding `text`, the announcer's newest.
QWidget *add_notification(QWidget *announcer, const QString &text)
{
    auto *notification = new QWidget(announcer);
    notification->setObjectName(QLatin1String(notification_name));
    give_role(notification, QAccessible::Notification);
    notification->setGeometry(announcer->rect());
    notification->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *words = new Unpainted(notification);
    words->setObjectName(QLatin1String(words_name));
    words->setAttribute(Qt::WA_TransparentForMouseEvents);
    words->setText(text);
    words->setGeometry(notification->rect());
    return notification;
}

} // namespace

void make_announcer(QWidget *widget)
{
    widget->setGeometry(out_of_review);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown by name: Qt 6.8 shows a widget that was only shown with its window once
    // more when asked to, and the notifications inside it with it, which readers would
    // speak again.
    widget->show();
}

void make_frame(QWidget *window)
{
    give_role(window, QAccessible::Window);
}

void hold_text(QWidget *announcer, const QString &text)
{
    const QList<QWidget *> notifications = notifications_of(announcer);
    if (notifications.isEmpty())
        add_notification(announcer, text);
    else
        notifications.last()->findChild<QLabel *>(QLatin1String(words_name))->setText(text);
}

void renew_for_readers(QWidget *widget)
{
    // Done whether a reader listens or not, which costs little: Qt builds the objects
    // again only when asked for them.
    QList<QWidget *> widgets = widget->findChildren<QWidget *>();
    widgets.prepend(widget);
    for (QWidget *each : std::as_const(widgets)) {
        if (QAccessibleInterface *old = QAccessible::queryAccessibleInterface(each))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    }
}

void announce(QWidget *announcer, const QString &text)
{
    // Readers speak a notification when it starts showing, and read its words as they
    // come to it, on a busy machine seconds later, after the next messages: so each
    // message has a notification of its own, which keeps its words, and the last few
    // stay showing, since readers read only the words that show. Older ones go.
    const QList<QWidget *> notifications = notifications_of(announcer);
    for (qsizetype i = 0; i + notifications_kept < notifications.size(); ++i)
        delete notifications[i];
    // An announcer shown again shows its notifications again, and readers would speak
    // each once more: those of before it was hidden are hidden first.
    if (announcer->isHidden())
        for (qsizetype i = std::max<qsizetype>(0, notifications.size() - notifications_kept); i < notifications.size(); ++i)
            notifications[i]->hide();
    // Shown before the new one is added, so that the new one starts showing once, when
    // it is shown itself, not also as its announcer does.
    announcer->show();
    add_notification(announcer, text)->show();
}

QLabel *add_text_for_readers(QWidget *parent, const QString &text, const QRect &where, const QString &name)
{
    // Qt keeps factories only once the application exists, which any widget implies.
    static const bool installed = (QAccessible::installFactory(interface_with_role), true);
    Q_UNUSED(installed);
    auto *label = new Unpainted(parent);
    if (!name.isEmpty()) {
        label->setProperty(text_name_property, name);
        // Built already, as it was added to its parent, when a reader listens.
        if (QAccessible::isActive())
            if (QAccessibleInterface *built = QAccessible::queryAccessibleInterface(label))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(built));
    }
    label->setText(text);
    label->setGeometry(where);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget *announcer_for(QWidget *dialog)
{
    QWidget *owner = dialog->parentWidget() ? dialog->parentWidget() : dialog;
    const QString name = QLatin1String(dialog_announcer_name);
    if (auto *found = owner->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly))
        return found;
    auto *announcer = new QWidget(owner);
    announcer->setObjectName(name);
    make_announcer(announcer);
    announcer->hide();
    return announcer;
}

#include "announcer.moc"
