// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "question/question_panel.h"
#include "scene/scene_plane.h"
#include "scene/scene.h"
#include "scene/scene_window.h"
#include "spoken.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QTimer>

// What a screen reader finds of the game, read from the accessible tree as a reader
// reads it: the window's name and role, the texts where they are drawn, and what the
// question and its complaints tell.
class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void window_is_a_named_frame();
    void texts_where_drawn_data();
    void texts_where_drawn();
    void question_gives_the_message();
    void complaint_is_told_outside_the_dialog();
    void each_question_is_new_data();
    void each_question_is_new();
    void end_rests_on_the_message_data();
    void end_rests_on_the_message();
};

namespace {

QImage blank()
{
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

// The texts of the window's static texts that cover `point`, in window pixels.
QStringList texts_at(SceneWindow &window, QPoint point)
{
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(&window);
    const QPoint on_screen = window.mapToGlobal(point);
    QStringList found;
    for (int i = 0; i < frame->childCount(); ++i) {
        QAccessibleInterface *child = frame->child(i);
        for (QAccessibleInterface *text : {child, child->childCount() ? child->child(0) : nullptr})
            if (text && text->role() == QAccessible::StaticText && text->rect().contains(on_screen)) {
                // Readers review a text's words where it has them, its name otherwise.
                QAccessibleTextInterface *words = text->textInterface();
                found << (words ? words->text(0, words->characterCount()) : text->text(QAccessible::Name));
            }
    }
    return found;
}

} // namespace

// Readers name a frame when it appears; the program sets no title, so the name is the
// accessible one only.
void tst_Accessibility::window_is_a_named_frame()
{
    Scene scene(blank());
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(&scene.window());
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Zirkova"));
    QCOMPARE(scene.window().windowTitle(), QString());
    // Readers that review a named window give the name a line of its own at the top,
    // above the title, unless something in it has that name: the title has.
    QStringList named;
    for (int i = 0; i < frame->childCount(); ++i)
        if (frame->child(i)->text(QAccessible::Name) == QStringLiteral("Zirkova") && !frame->child(i)->state().invisible)
            named << QString::number(frame->child(i)->role());
    QCOMPARE(named, QStringList{QString::number(QAccessible::StaticText)});
}

// Reviewing the screen, a reader finds the title where it stands on y = 220 and the
// message line where it stands on y = -260, as text, the message without its symbol.
void tst_Accessibility::texts_where_drawn_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QStringList>("texts");

    // Window pixels: the origin is at (350, 275) and y grows downwards; each point is a
    // little above where its text stands.
    const QPoint title(350, 275 - 220 - 10);
    const QPoint message_line(350, 275 + 260 - 10);
    QTest::newRow("title") << QString() << title << QStringList{QStringLiteral("ZIRKOVA")};
    QTest::newRow("hint") << QString() << message_line
                          << QStringList{QStringLiteral("(Hint: answer is a multiple of 10\u00B0)")};
    QTest::newRow("try again") << QStringLiteral("\u274C Try again! Lives left: 2") << message_line
                               << QStringList{QStringLiteral("Try again! Lives left: 2")};
    QTest::newRow("win") << QStringLiteral("\u2705 Correct! The angle was 0\u00B0") << message_line
                         << QStringList{QStringLiteral("Correct! The angle was 0\u00B0")};
    QTest::newRow("title after a message") << QStringLiteral("Game cancelled.") << title
                                           << QStringList{QStringLiteral("ZIRKOVA")};
}

void tst_Accessibility::texts_where_drawn()
{
    QFETCH(QString, message);
    QFETCH(QPoint, at);
    QFETCH(QStringList, texts);

    Scene scene(blank());
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    if (!message.isEmpty())
        scene.show_message(message);
    QCOMPARE(texts_at(scene.window(), at), texts);
}

// While the question covers the scene, where-am-I on its field gives what the message
// line says, the lives left among it.
void tst_Accessibility::question_gives_the_message()
{
    Scene scene(blank());
    scene.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window()));
    scene.show_message(QStringLiteral("\u274C Try again! Lives left: 1"));
    QString described;
    // The question opens once the events already waiting are done with, so the player
    // waits for it to show.
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, &scene.window(), [&] {
        auto *question = scene.window().findChild<QuestionPanel *>();
        if (!question || !question->isVisible())
            return;
        player.stop();
        described = question->findChild<QLineEdit *>()->accessibleDescription();
        QTest::keyClick(question->findChild<QLineEdit *>(), Qt::Key_Escape);
    });
    player.start(1);
    QCOMPARE(scene.ask_guess().has_value(), false);
    QCOMPARE(described, QStringLiteral("Try again! Lives left: 1"));
}

// A reader speaks a notification with the labels of the dialog around it; inside the
// dialog, the complaint would be said twice.
void tst_Accessibility::complaint_is_told_outside_the_dialog()
{
    QWidget window;
    window.show();
    QuestionPanel dialog(&window, question_band);
    Spoken spoken;
    // A question the player types "abc" into, then cancels.
    const auto complained_and_cancelled = [&dialog] {
        QTimer::singleShot(0, &dialog, [&dialog] {
            QLineEdit *field = dialog.findChild<QLineEdit *>();
            QTest::keyClicks(field, QStringLiteral("abc"));
            QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClick(field, Qt::Key_Escape);
        });
        return !dialog.ask().has_value();
    };
    QVERIFY(complained_and_cancelled());
    const QString not_a_number = QStringLiteral("That is not a number. Please type a number from 0 to 180.");
    QCOMPARE(spoken.notifications, QStringList{not_a_number});

    QAccessibleInterface *in_dialog = QAccessible::queryAccessibleInterface(&dialog);
    QAccessibleInterface *in_window = QAccessible::queryAccessibleInterface(&window);
    const QList<QAccessibleInterface *> notifications = showing_notifications(in_window);
    QCOMPARE(notifications.size(), 1);
    for (QAccessibleInterface *up = notifications.first(); up; up = up->parent())
        QVERIFY(up != in_dialog);

    // The next question's complaint is told, and the last question's is not told again.
    QVERIFY(complained_and_cancelled());
    QCOMPARE(spoken.notifications, (QStringList{not_a_number, not_a_number}));
}

void tst_Accessibility::each_question_is_new_data()
{
    QTest::addColumn<QString>("part"); // the accessible name, or the role's word
    QTest::newRow("the panel") << QStringLiteral("Zirkova");
    QTest::newRow("the field") << QStringLiteral("Your answer (0\u2013180, multiple of 10):");
    QTest::newRow("OK") << QStringLiteral("OK");
    QTest::newRow("Cancel") << QStringLiteral("Cancel");
}

// Readers keep what they were told of each object, and are never told that a widget
// shown again is visible: each of the three questions is made of objects new to them,
// showing, visible and, for the field, focused, so that its opening is told.
void tst_Accessibility::each_question_is_new()
{
    QFETCH(QString, part);
    QWidget window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QuestionPanel question(&window, question_band);
    QList<QAccessible::Id> ids;
    for (int opening = 1; opening <= 3; ++opening) {
        // Looked at while the question is open, judged once it has closed: a failure
        // inside would leave the question open for ever.
        bool invisible = false, unfocused = false;
        QTimer::singleShot(0, &question, [&] {
            QList<QAccessibleInterface *> parts{QAccessible::queryAccessibleInterface(&question)};
            for (QWidget *inside : question.findChildren<QWidget *>())
                if (inside->isVisible())
                    parts << QAccessible::queryAccessibleInterface(inside);
            for (QAccessibleInterface *found : std::as_const(parts)) {
                if (found->text(QAccessible::Name) != part || found->role() == QAccessible::StaticText)
                    continue;
                ids << QAccessible::uniqueId(found);
                invisible |= found->state().invisible;
                if (found->role() == QAccessible::EditableText)
                    unfocused |= !found->state().focused;
            }
            QTest::keyClick(question.findChild<QLineEdit *>(), Qt::Key_Escape);
        });
        QCOMPARE(question.ask().has_value(), false);
        QCOMPARE(ids.size(), opening);
        QVERIFY(!invisible);
        QVERIFY(!unfocused);
    }
    QCOMPARE(QSet<QAccessible::Id>(ids.cbegin(), ids.cend()).size(), 3);
}

void tst_Accessibility::end_rests_on_the_message_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("found");
    QTest::newRow("cancelled") << QStringLiteral("Game cancelled.") << QStringLiteral("Game cancelled.");
    QTest::newRow("won") << QStringLiteral("\u2705 Correct! The angle was 40\u00B0")
                         << QStringLiteral("Correct! The angle was 40\u00B0");
    QTest::newRow("lost") << QStringLiteral("The correct angle was 130\u00B0")
                          << QStringLiteral("The correct angle was 130\u00B0");
}

// Once the game is over, the focus rests on the message line as readers find it, with
// the last message, so that where-am-I and braille give it; nothing of the question is
// left focused, and the notification that told the message is left alone.
void tst_Accessibility::end_rests_on_the_message()
{
    QFETCH(QString, last);
    QFETCH(QString, found);
    Scene scene(blank());
    scene.show();
    QVERIFY(QTest::qWaitForWindowActive(&scene.window()));
    scene.show_message(last);
    scene.focus_message_line();
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(focused);
    QCOMPARE(told->role(), QAccessible::StaticText);
    QCOMPARE(told->text(QAccessible::Name), found);
    QVERIFY(told->state().focused);
    // Not inside a notification: readers would tell the message as one once more.
    for (QAccessibleInterface *up = told->parent(); up; up = up->parent())
        QVERIFY(up->role() != QAccessible::Notification);
    QVERIFY(!scene.window().findChild<QuestionPanel *>() || !scene.window().findChild<QuestionPanel *>()->isVisible());
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
