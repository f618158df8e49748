// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/guess_dialog.h"

#include "scene/announcer.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSizePolicy>
#include <QVBoxLayout>

GuessDialog::GuessDialog(QWidget *parent)
    : QDialog(parent)
    , field_(new QLineEdit)
    , complaint_(new QLabel)
{
    setWindowTitle(QStringLiteral("Zirkova"));

    const QString prompt = QStringLiteral("Your answer (0\u2013180, multiple of 10):");
    auto *label = new QLabel(prompt);
    label->setBuddy(field_);
    field_->setAccessibleName(prompt);
    // One character more than is read, so that a paste too long to read is refused
    // as too long instead of being cut to something that reads.
    field_->setMaxLength(int(longest_entry) + 1);

    // The complaint keeps its place while hidden, so the dialog does not jump.
    complaint_->setText(QStringLiteral("Please type a number from 0 to 180."));
    complaint_->setStyleSheet(QStringLiteral("color: #b00020"));
    QSizePolicy keep_place = complaint_->sizePolicy();
    keep_place.setRetainSizeWhenHidden(true);
    complaint_->setSizePolicy(keep_place);
    complaint_->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &GuessDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GuessDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addWidget(complaint_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    field_->setFocus();
}

std::optional<Answer> GuessDialog::ask()
{
    answer_.reset();
    field_->clear();
    complaint_->hide();
    announcer_for(this)->hide();
    field_->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return answer_;
}

void GuessDialog::accept()
{
    const Reading reading = parse_entry(field_->text(), locale());
    if (const Answer *answer = std::get_if<Answer>(&reading)) {
        answer_ = *answer;
        QDialog::accept();
        return;
    }
    answer_.reset();
    complaint_->setText(complaint(std::get<Refusal>(reading), locale()));
    complaint_->show();
    announce(announcer_for(this), complaint_->text());
    field_->selectAll();
    field_->setFocus();
}
