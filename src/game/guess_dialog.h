#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

// Asks the player for the angle. It closes only on a valid answer or a cancel;
// anything else is refused inside the dialog, with the entry kept for correction.
class GuessDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GuessDialog(QWidget *parent = nullptr);

    // Set once the dialog has been accepted.
    std::optional<double> answer() const { return answer_; }

    void accept() override;

private:
    QLineEdit *field_;
    QLabel *complaint_;
    std::optional<double> answer_;
};
