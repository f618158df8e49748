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

#include <cmath>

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
    QLineEdit *field;

    explicit OpenDialog(const QString &text, const QLocale &locale = QLocale::c(), bool pasted = false)
    {
        dialog.setLocale(locale);
        dialog.open();
        field = dialog.findChild<QLineEdit *>();
        if (pasted) {
            QApplication::clipboard()->setText(text);
            field->paste();
            return;
        }
        // keyClicks knows only Latin-1; a key event with text types anything.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    QPushButton *button(QDialogButtonBox::StandardButton which)
    {
        return dialog.findChild<QDialogButtonBox *>()->button(which);
    }
};

} // namespace

void tst_GuessDialog::entry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("whole");

    const QLocale german(QLocale::German, QLocale::Germany);
    auto good = [&](const char *name, const QString &typed, double value, QLocale locale = QLocale::c()) {
        QTest::newRow(name) << typed << locale << false << true << value << (value == std::floor(value));
    };
    // Accepted, though the nearest double says otherwise of the number typed.
    auto not_whole = [&](const char *name, const QString &typed, double value) {
        QTest::newRow(name) << typed << QLocale::c() << false << true << value << false;
    };
    auto bad = [&](const char *name, const QString &typed, QLocale locale = QLocale::c()) {
        QTest::newRow(name) << typed << locale << false << false << 0.0 << false;
    };
    const QString zeros = QString(longest_entry - 2, QLatin1Char('0'));

    good("lower bound", "0", 0);
    good("upper bound", "180", 180);
    good("not a multiple of 10", "45", 45);
    good("fraction", "12.5", 12.5);
    good("trailing zeros", "40.0", 40);
    good("surrounding spaces", "  90  ", 90);
    good("degree sign", "90\u00B0", 90);
    good("space before the degree sign", "90 \u00B0", 90);
    good("negative zero", "-0", 0);
    good("exponent", "1e1", 10);
    good("decimal comma in German", "12,5", 12.5, german);
    good("decimal point in German", "12.5", 12.5, german);
    good("a point and three digits in C", "1.000", 1);
    good("exponent with a fraction", "1.8e2", 180);
    good("exponent, upper case", "12E1", 120);
    good("small exponent to a whole number", "0.18e3", 180);
    good("explicit plus", "+40", 40);
    good("leading point", ".5", 0.5);
    good("trailing point", "5.", 5);
    good("many leading zeros", "000000000000000000000040", 40);
    good("many trailing zeros", "40.000000000000000000000", 40);
    not_whole("a hair below 50, beyond a double", "49.999999999999999999", 50);
    not_whole("a hair above 0, beyond a double", "0.00000000000000000000000000000000000000000000000001", 1e-50);
    not_whole("below the least double", "1e-400", 0);
    not_whole("far below the least double", "0." + QString(400, QLatin1Char('0')) + "1", 0);
    not_whole("an exponent beyond any integer", "1e-99999999999999999999", 0);
    QTest::newRow("a paste as long as the field reads")
            << zeros + "40" << QLocale::c() << true << true << 40.0 << true;

    bad("empty", "");
    bad("spaces only", "   ");
    bad("a word", "forty");
    bad("junk after a number", "40abc");
    bad("two numbers", "40 50");
    bad("just below", "-1");
    bad("just above", "181");
    bad("a hair below", "-0.0001");
    bad("a hair above", "180.0001");
    bad("huge", "1e9");
    bad("huge exponent", "1e999");
    bad("nan", "nan");
    bad("NaN", "NaN");
    bad("-nan", "-nan");
    bad("inf", "inf");
    bad("INF", "INF");
    bad("+inf", "+inf");
    bad("-inf", "-inf");
    bad("infinity", "infinity");
    bad("Infinity", "Infinity");
    bad("hexadecimal", "0x10");
    bad("hexadecimal float", "0x1p4");
    bad("lone degree sign", "\u00B0");
    bad("two degree signs", "90\u00B0\u00B0");
    bad("degree sign first", "\u00B090");
    bad("decimal comma in C", "12,5");
    bad("thousands separator", "1,000");
    bad("arabic-indic digits", "\u0664\u0665");
    bad("fullwidth digits", "\uFF14\uFF15");
    bad("a very long number", QString(5000, QLatin1Char('9')));
    bad("a very long word", QString(5000, QLatin1Char('x')));
    bad("percent", "40%");
    bad("radians", "1rad");
    bad("an expression", "30+10");
    bad("a hair above 180, beyond a double", "180.00000000000000001");
    bad("a hair above 180 by exponent", "1.80000000000000000001e2");
    bad("a hair below 0, beyond a double", "-0.00000000000000000001");
    bad("181 by exponent", "1.81e2");
    bad("a huge exponent", "1e99999999999999999999");
    bad("a grouped thousand in German", "1.000", german);
    bad("a grouped thousand and a half in German", "1.000,5", german);
    bad("exponent without digits", "1e");
    bad("exponent with a sign only", "1e+");
    bad("exponent alone", "e1");
    bad("point alone", ".");
    bad("two points", "1.2.3");
    QTest::newRow("a paste longer than the field reads")
            << zeros + "040" << QLocale::c() << true << false << 0.0 << false;
}

// OK either closes the dialog with the value, or keeps it open with a complaint and
// the entry selected for correction.
void tst_GuessDialog::entry()
{
    QFETCH(QString, typed);
    QFETCH(QLocale, locale);
    QFETCH(bool, pasted);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    QFETCH(bool, whole);

    OpenDialog open(typed, locale, pasted);
    QTest::keyClick(open.field, Qt::Key_Return);

    QCOMPARE(open.dialog.isVisible(), !accepted);
    QCOMPARE(open.dialog.answer().has_value(), accepted);
    if (accepted) {
        QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(open.dialog.answer()->value, value);
        QCOMPARE(open.dialog.answer()->whole, whole);
        QVERIFY(!std::signbit(open.dialog.answer()->value));
    } else {
        QCOMPARE(open.field->selectedText(), open.field->text());
        QCOMPARE(open.dialog.focusWidget(), open.field);
        const auto labels = open.dialog.findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
            return label->isVisible()
                    && label->text() == QLatin1String("Please type a number from 0 to 180.");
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
    QTest::newRow("closing the dialog's window") << "close" << false;
}

void tst_GuessDialog::ending()
{
    QFETCH(QString, how);
    QFETCH(bool, accepted);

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
    OpenDialog open{QString()};
    QCOMPARE(open.dialog.windowTitle(), QStringLiteral("Zirkova"));
    QCOMPARE(open.field->text(), QString());
    QCOMPARE(open.dialog.focusWidget(), open.field);
    for (const QLabel *label : open.dialog.findChildren<QLabel *>())
        QVERIFY2(label->isVisible() == !label->text().startsWith("Please"), qPrintable(label->text()));
    QCOMPARE(open.field->accessibleName(), QStringLiteral("Your answer (0\u2013180, multiple of 10):"));
    const auto labels = open.dialog.findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        return label->text() == QStringLiteral("Your answer (0\u2013180, multiple of 10):")
                && label->buddy() == label->parentWidget()->findChild<QLineEdit *>();
    }));
}

// Every refusal is spoken, the second in a row too; opening the dialog speaks none.
void tst_GuessDialog::complaint_is_spoken()
{
    Spoken spoken;
    OpenDialog open(QStringLiteral("abc"));
    QCOMPARE(spoken.notifications, QStringList());
    QTest::keyClick(open.field, Qt::Key_Return);
    QTest::keyClick(open.field, Qt::Key_Return);
    const QString complaint = QStringLiteral("Please type a number from 0 to 180.");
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
        QTimer::singleShot(0, &dialog, [&, text] {
            seen << field->text();
            const auto labels = dialog.findChildren<QLabel *>();
            seen << QString::number(std::count_if(labels.begin(), labels.end(),
                                                  [](QLabel *label) { return label->isVisible(); }));
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
            if (dialog.isVisible())
                QTest::keyClick(field, Qt::Key_Escape);
        });
        return dialog.ask();
    };
    QCOMPARE(answer("abc").has_value(), false);
    const std::optional<Answer> second = answer("40");
    QVERIFY(second.has_value());
    QCOMPARE(second->value, 40.0);
    QCOMPARE(answer(QString()).has_value(), false);
    QCOMPARE(seen, (QStringList{"", "1", "", "1", "", "1"}));
}

QTEST_MAIN(tst_GuessDialog)
#include "tst_guess_dialog.moc"
