#include "game/guess_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
};

namespace {

// Opens a dialog as the game does and types `text` into it.
struct OpenDialog
{
    GuessDialog dialog;
    QLineEdit *field;

    explicit OpenDialog(const QString &text, const QLocale &locale = QLocale::c())
    {
        dialog.setLocale(locale);
        dialog.open();
        field = dialog.findChild<QLineEdit *>();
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
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");

    const QLocale c = QLocale::c();
    const QLocale german(QLocale::German, QLocale::Germany);
    auto good = [&](const char *name, const QString &typed, double value, QLocale locale = QLocale::c()) {
        QTest::newRow(name) << typed << locale << true << value;
    };
    auto bad = [&](const char *name, const QString &typed, QLocale locale = QLocale::c()) {
        QTest::newRow(name) << typed << locale << false << 0.0;
    };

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
}

// OK either closes the dialog with the value, or keeps it open with a complaint and
// the entry selected for correction.
void tst_GuessDialog::entry()
{
    QFETCH(QString, typed);
    QFETCH(QLocale, locale);
    QFETCH(bool, accepted);
    QFETCH(double, value);

    OpenDialog open(typed, locale);
    QTest::keyClick(open.field, Qt::Key_Return);

    QCOMPARE(open.dialog.isVisible(), !accepted);
    QCOMPARE(open.dialog.answer().has_value(), accepted);
    if (accepted) {
        QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(*open.dialog.answer(), value);
        QVERIFY(!std::signbit(*open.dialog.answer()));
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
    QCOMPARE(open.dialog.answer(), accepted ? std::optional<double>(70) : std::nullopt);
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

QTEST_MAIN(tst_GuessDialog)
#include "tst_guess_dialog.moc"
