// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include "game/entry.h"

#include <QFrame>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class QEventLoop;
class QFont;
class QInputEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// Asks the player for the angle, in a panel over the scene of `parent`, the game's
// window: in a band that the window names, the same place for every question, so
// that it covers nothing the player reads. A window manager places a separate dialog
// window as it likes, often over the pointer.
// It closes only on a valid answer, a cancel, or the window's close; anything else is
// refused inside the panel, with the entry kept for correction. One panel serves
// every question: building it is the slow part of opening it.
class QuestionPanel : public QFrame
{
    Q_OBJECT

public:
    // Where, in a parent of the given size, the panel is centred.
    using Band = std::function<QRectF(QSize parent_size)>;

    QuestionPanel(QWidget *parent, Band band);
    ~QuestionPanel() override;

    // Opens the panel afresh, with an empty field, and waits for the player: the
    // answer, or nothing when the player cancelled or closed the window.
    std::optional<Answer> ask();

    // When each question came on screen, by the clock its keys are stamped with: keys
    // pressed before it are typed ahead, and are dropped, whenever they are handled.
    // `shown` is called as each question is drawn; `before_shown` is asked of each key.
    // Without a clock, every key is taken.
    struct Clock
    {
        std::function<void()> shown;
        std::function<bool(const QInputEvent &)> before_shown;
    };
    void set_clock(Clock clock);

    // What where-am-I on the field gives besides its prompt. Set it while the panel is
    // closed: readers speak a change of it on the field that has the focus.
    void set_reminder(const QString &text);

    // OK and Enter: ends the question with the entry, or refuses it.
    void submit();
    // Cancel and Escape: ends the question with no answer.
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void finish(std::optional<Answer> answer);
    void place();
    // On one line with a title, as the band between the title and the scale holds
    // it, or stacked, for a window too small for that.
    void arrange(bool stacked);
    void set_type(const QFont &font);
    void colour_complaint();

    Band band_;
    Clock clock_;
    QLineEdit *field_;
    QLabel *complaint_;
    QLabel *title_ = nullptr;
    QLabel *prompt_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
    bool stacked_ = false;
    // Below this, type is no longer read on a screen of 96 dpi. Reached only where the
    // style's type runs tall, as Nimbus Sans does where it stands in for the sans
    // serif: in DejaVu Sans the panel fits 320 x 240 at 7 points.
    static constexpr double least_type_size = 5.5;
    std::optional<Answer> answer_;
    QEventLoop *waiting_ = nullptr; // while asking
    QPointer<QMenu> menu_; // the field's context menu, while it is open
};
