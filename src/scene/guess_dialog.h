// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include "game/entry.h"

#include <QFrame>
#include <QPointer>

#include <optional>

class QEventLoop;
class QLabel;
class QLineEdit;
class QMenu;

// Asks the player for the angle, in a panel over the scene of `parent`, the game's
// window: between the title and the scale, the same place for every question,
// covering neither the title nor the scale, the pointer and the message line. A
// window manager places a separate dialog window as it likes, often over the pointer.
// It closes only on a valid answer, a cancel, or the window's close; anything else is
// refused inside the panel, with the entry kept for correction. One panel serves
// every question: building it is the slow part of opening it.
class GuessDialog : public QFrame
{
    Q_OBJECT

public:
    explicit GuessDialog(QWidget *parent);
    ~GuessDialog() override;

    // Opens the panel afresh, with an empty field, and waits for the player: the
    // answer, or nothing when the player cancelled or closed the window.
    std::optional<Answer> ask();

    // Set once the panel has been accepted.
    std::optional<Answer> answer() const { return answer_; }

    // OK and Enter: ends the question with the entry, or refuses it.
    void accept();
    // Cancel and Escape: ends the question with no answer.
    void reject();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void finish(std::optional<Answer> answer);
    void place();
    void colour_complaint();

    QLineEdit *field_;
    QLabel *complaint_;
    std::optional<Answer> answer_;
    QEventLoop *waiting_ = nullptr; // while asking
    QPointer<QMenu> menu_; // the field's context menu, while it is open
};
