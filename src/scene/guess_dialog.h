// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include "game/entry.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

// Asks the player for the angle. It closes only on a valid answer or a cancel;
// anything else is refused inside the dialog, with the entry kept for correction.
// One dialog serves every question: building it is the slow part of opening it.
class GuessDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GuessDialog(QWidget *parent = nullptr);

    // Opens the dialog afresh, with an empty field, and waits for the player: the
    // answer, or nothing when the player cancelled.
    std::optional<Answer> ask();

    // Set once the dialog has been accepted.
    std::optional<Answer> answer() const { return answer_; }

    void accept() override;

private:
    QLineEdit *field_;
    QLabel *complaint_;
    std::optional<Answer> answer_;
};
