// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/guess_dialog.h"
#include "spoken.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>


// Drives a GuessDialog with synthetic key presses, mouse clicks and pastes, then checks what it
// shows, returns and announces. Most tests go through OpenDialog, which opens the dialog without
// blocking, so the test body can press keys and read the state afterwards. asks_afresh instead
// calls the blocking ask() and plays the user from a timer. Qt Test runs entry and ending once for
// each row that their _data slots add, with a new dialog each time, so only asks_afresh sees one
// dialog used for several questions.
class tst_GuessDialog : public QObject
{
    Q_OBJECT

private slots:
    void entry_data();
    void entry();
    void ending_data();
    void ending();
    void looks();
    void complaint_is_spoken();
    void asks_afresh();
};

namespace {

// Opens a dialog as the game does and types `text` into it.
struct OpenDialog
{
    GuessDialog dialog;
    // Belongs to the dialog, which deletes it; valid as long as this struct lives.
    QLineEdit *field;

    explicit OpenDialog(const QString &text, const QLocale &locale = QLocale::c(), bool pasted = false)
    {
        // Set before anything is typed, so the dialog has the row's locale when it comes to read
        // the entry.
        dialog.setLocale(locale);
        // Returns at once, so the constructor can go on to type.
        dialog.open();
        field = dialog.findChild<QLineEdit *>();
        // A paste inserts the text in one piece, as the rows about over-long entries need.
        if (pasted) {
            QApplication::clipboard()->setText(text);
            field->paste();
            return;
        }
        // keyClicks knows only Latin-1; a key event with text types anything.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    // Finds the button by its standard role, so tests do not depend on its label; null if the box
    // has no such button.
    QPushButton *button(QDialogButtonBox::StandardButton which)
    {
        return dialog.findChild<QDialogButtonBox *>()->button(which);
    }
};

} // namespace

// The entry reader has its own tests; these show that the dialog follows it.
void tst_GuessDialog::entry_data()
{
    // The lambdas below stream their values in the order of these columns, so a new column has to
    // be added to both.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("complaint"); // empty when accepted

    const QLocale german(QLocale::German, QLocale::Germany);
    // Leaves the complaint empty, which entry() takes to mean that the value must be accepted.
    auto good = [](const char *name, const QString &typed, double value,
                   const QLocale &locale = QLocale::c(), bool pasted = false) {
        QTest::newRow(name) << typed << locale << pasted << value << QString();
    };
    // The 0.0 only fills the column: entry() does not compare the value of a refused entry.
    auto bad = [](const char *name, const QString &typed, const QString &complaint,
                  const QLocale &locale = QLocale::c(), bool pasted = false) {
        QTest::newRow(name) << typed << locale << pasted << 0.0 << complaint;
    };
    // Zeros, then "40".
    auto forty_in = [](qsizetype length) { return QString(length - 2, QLatin1Char('0')) + "40"; };

    good("a whole number", "45", 45);
    good("a fraction", "12.5", 12.5);
    good("decimal comma in German", "12,5", 12.5, german);
    good("pasted with a zero-width space", "\u200B50", 50, QLocale::c(), true);
    good("fullwidth digits", "\uFF14\uFF15", 45);
    // 32765 zeros and "40" make 32767 characters, the longest entry that must still be read, here
    // as 40.
    good("a paste as long as the field reads", forty_in(32767), 40, QLocale::c(), true);

    bad("empty", "", "Please type a number from 0 to 180.");
    bad("a word", "forty", "That is not a number. Please type a number from 0 to 180.");
    bad("below 0", "-5", "That is below 0. Please type a number from 0 to 180.");
    bad("above 180", "200", "That is above 180. Please type a number from 0 to 180.");
    // In German "." groups thousands, so "60.000" could be 60000 or a fraction written the English
    // way. The dialog must ask instead of choosing.
    bad("sixty thousand in German", "60.000",
        "That \u201C.\u201D may separate thousands. Please leave it out, or write a fraction with \u201C,\u201D.",
        german);
    // One character more. Cut to its first 32767 characters, this entry would end in "4" and pass
    // as 4, so it has to be refused, not shortened.
    bad("a paste longer than the field reads", forty_in(32768),
        "That is too long to read. Please type a number from 0 to 180.", QLocale::c(), true);
    bad("a paste far longer than the field holds", forty_in(40000),
        "That is too long to read. Please type a number from 0 to 180.", QLocale::c(), true);
}

// OK either closes the dialog with the value, or keeps it open with the complaint
// about that entry, and the entry selected for correction.
void tst_GuessDialog::entry()
{
    QFETCH(QString, typed);
    QFETCH(QLocale, locale);
    QFETCH(bool, pasted);
    QFETCH(double, value);
    QFETCH(QString, complaint);

    OpenDialog open(typed, locale, pasted);
    QTest::keyClick(open.field, Qt::Key_Return);

    const bool accepted = complaint.isEmpty();
    QCOMPARE(open.dialog.isVisible(), !accepted);
    QCOMPARE(open.dialog.answer().has_value(), accepted);
    if (accepted) {
        QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(open.dialog.answer()->value, value);
    } else {
        // For the empty entry both texts are empty, so this holds there without a selection.
        QCOMPARE(open.field->selectedText(), open.field->text());
        // focusWidget() names the dialog's own focus child, whether or not the window system has
        // made the dialog active.
        QCOMPARE(open.dialog.focusWidget(), open.field);
        const auto labels = open.dialog.findChildren<QLabel *>();
        // Visibility is checked along with the text, as a hidden label may hold a complaint too.
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
            return label->isVisible() && label->text() == complaint;
        }));
    }
}

void tst_GuessDialog::ending_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("OK button") << "ok" << true;
    QTest::newRow("Enter") << "enter" << true;
    QTest::newRow("Cancel button") << "cancel" << false;
    QTest::newRow("Escape") << "escape" << false;
    // "close" matches no branch in ending() and so reaches its final else; a misspelt name would
    // end there too.
    QTest::newRow("closing the dialog's window") << "close" << false;
}

void tst_GuessDialog::ending()
{
    QFETCH(QString, how);
    QFETCH(bool, accepted);

    // 70 is a valid entry, so a row that ends without an answer does so because of the way out,
    // not the number.
    OpenDialog open(QStringLiteral("70"));
    if (how == "ok")
        QTest::mouseClick(open.button(QDialogButtonBox::Ok), Qt::LeftButton);
    else if (how == "enter")
        QTest::keyClick(open.field, Qt::Key_Enter);
    else if (how == "cancel")
        QTest::mouseClick(open.button(QDialogButtonBox::Cancel), Qt::LeftButton);
    else if (how == "escape")
        QTest::keyClick(open.field, Qt::Key_Escape);
    else
        open.dialog.close();

    QVERIFY(!open.dialog.isVisible());
    QCOMPARE(open.dialog.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(open.dialog.answer().has_value(), accepted);
    if (accepted)
        QCOMPARE(open.dialog.answer()->value, 70.0);
}

void tst_GuessDialog::looks()
{
    // Braces, because with parentheses this would declare a function. The empty text sends no
    // keys, so the dialog is seen just as it opened.
    OpenDialog open{QString()};
    QCOMPARE(open.dialog.windowTitle(), QStringLiteral("Zirkova"));
    QCOMPARE(open.field->text(), QString());
    QCOMPARE(open.dialog.focusWidget(), open.field);
    // A label must be showing unless its text begins with "Please", and must then be hidden. The
    // text of the label that breaks this is printed.
    for (const QLabel *label : open.dialog.findChildren<QLabel *>())
        QVERIFY2(label->isVisible() == !label->text().startsWith("Please"), qPrintable(label->text()));
    QCOMPARE(open.field->accessibleName(), QStringLiteral("Your answer (0\u2013180, multiple of 10):"));
    const auto labels = open.dialog.findChildren<QLabel *>();
    // The buddy ties the visible prompt to the field, besides the accessible name checked above.
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        return label->text() == QStringLiteral("Your answer (0\u2013180, multiple of 10):")
                && label->buddy() == label->parentWidget()->findChild<QLineEdit *>();
    }));
}

// Every refusal is spoken, the second in a row too; opening the dialog speaks none.
void tst_GuessDialog::complaint_is_spoken()
{
    // Made before the dialog, so that anything spoken while it opens is counted.
    Spoken spoken;
    OpenDialog open(QStringLiteral("abc"));
    QCOMPARE(spoken.notifications, QStringList());
    QTest::keyClick(open.field, Qt::Key_Return);
    // The entry and its complaint are the same as before, so speaking only when the label's text
    // changes would miss this one.
    QTest::keyClick(open.field, Qt::Key_Return);
    const QString complaint = QStringLiteral("That is not a number. Please type a number from 0 to 180.");
    QCOMPARE(spoken.notifications, (QStringList{complaint, complaint}));
}

// The one dialog serves every question: each opens empty, with no complaint and no
// answer left from the last.
void tst_GuessDialog::asks_afresh()
{
    GuessDialog dialog;
    QLineEdit *field = dialog.findChild<QLineEdit *>();
    QStringList seen;
    auto answer = [&](const QString &text) {
        // Queued before ask() is called, and run by the event loop inside it once the question is
        // open.
        QTimer::singleShot(0, &dialog, [&, text] {
            seen << field->text();
            const auto labels = dialog.findChildren<QLabel *>();
            // One visible label is the prompt alone; a complaint left over would make it two.
            seen << QString::number(std::count_if(labels.begin(), labels.end(),
                                                  [](QLabel *label) { return label->isVisible(); }));
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
            // A refused entry keeps the dialog open, and ask() would not return without this
            // Escape.
            if (dialog.isVisible())
                QTest::keyClick(field, Qt::Key_Escape);
        });
        return dialog.ask();
    };
    // The order matters: the second question follows a refusal and a cancel, the third an accepted
    // 40, so each kind of leftover would show.
    QCOMPARE(answer("abc").has_value(), false);
    const std::optional<Answer> second = answer("40");
    QVERIFY(second.has_value());
    QCOMPARE(second->value, 40.0);
    QCOMPARE(answer(QString()).has_value(), false);
    // Two items for each question: the field's text and the number of visible labels as it opened.
    QCOMPARE(seen, (QStringList{"", "1", "", "1", "", "1"}));
}

// Widgets and the clipboard need the QApplication that this main creates.
QTEST_MAIN(tst_GuessDialog)
#include "tst_guess_dialog.moc"
