// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "game/entry.h"

#include <QLocale>
#include <QString>
#include <QTest>

#include <cmath>

// Checks how typed text becomes an angle or a refusal, and what the player is told of a refusal.
// Each table function fills rows of text, locale and expected outcome, and its test runs once for
// each row, passing the text to parse_entry or the refusal to complaint. The rows share only
// constant locales and a padding helper, so their order does not matter. Refusal is declared to
// Qt's meta-type system here because the tables hold it as a cell.
Q_DECLARE_METATYPE(Refusal)

class tst_Entry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: one ending in _data fills the table for the slot without
    // that ending. Renaming only one of a pair would leave the test without its rows.
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void complaint_text_data();
    void complaint_text();
};

namespace {

// German swaps the signs of C: "," marks the fraction and "." groups thousands. So "1.000" is
// accepted as 1 in C but refused in German.
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale egyptian(QLocale::Arabic, QLocale::Egypt);

// An entry of `length` characters that says 40: zeros, then "40".
QString forty_padded_to(qsizetype length)
{
    // A length of 5 gives three zeros and "40", so "00040". A length below 2 would still give both
    // digits.
    return QString(length - 2, QLatin1Char('0')) + QStringLiteral("40");
}

} // namespace

void tst_Entry::accepted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("whole");

    // The locale comes last so that a row can leave it out and get C. The cells are still streamed
    // in the order of the columns, and each must have its column's type.
    auto row = [](const char *name, const QString &typed, double value, bool whole,
                  const QLocale &locale = QLocale::c()) {
        QTest::newRow(name) << typed << locale << value << whole;
    };
    row("lower bound", "0", 0, true);
    row("upper bound", "180", 180, true);
    row("not a multiple of 10", "45", 45, true);
    row("fraction", "12.5", 12.5, false);
    row("trailing zeros", "40.0", 40, true);
    row("surrounding spaces", "  90  ", 90, true);
    row("degree sign", "90\u00B0", 90, true);
    row("space before the degree sign", "90 \u00B0", 90, true);
    row("negative zero", "-0", 0, true);
    row("exponent", "1e1", 10, true);
    row("decimal comma in German", "12,5", 12.5, false, german);
    // In German a point is refused only where it could group thousands. One digit after it, or
    // four as in "1.0000", cannot be such a group; three can, as refused_data shows with "1.000".
    row("decimal point in German", "12.5", 12.5, false, german);
    row("a point and four digits in German", "1.0000", 1, true, german);
    row("a point and three digits in C", "1.000", 1, true);
    row("exponent with a fraction", "1.8e2", 180, true);
    row("exponent, upper case", "12E1", 120, true);
    // Whether a number is whole is judged after the exponent is applied: 0.18 * 1000 is 180.
    row("small exponent to a whole number", "0.18e3", 180, true);
    row("explicit plus", "+40", 40, true);
    row("leading point", ".5", 0.5, false);
    row("trailing point", "5.", 5, true);
    row("many leading zeros", "000000000000000000000040", 40, true);
    row("many trailing zeros", "40.000000000000000000000", 40, true);
    // The nearest double says otherwise of these numbers.
    row("a hair below 50, beyond a double", "49.999999999999999999", 50, false);
    row("a hair above 0, beyond a double", "0.00000000000000000000000000000000000000000000000001", 1e-50, false);
    // The value and the flag differ on purpose: 1e-400 becomes the double 0, but the number typed
    // lies between 0 and 1, so it is in range and not whole.
    row("below the least double", "1e-400", 0, false);
    row("far below the least double", "0." + QString(400, QLatin1Char('0')) + "1", 0, false);
    // This exponent does not fit 64 bits. Its sign must still decide the outcome: towards 0 here,
    // above 180 for its positive twin in refused_data.
    row("an exponent beyond any integer", "1e-99999999999999999999", 0, false);
    // The longest entry accepted: 32765 zeros and "40". Its neighbour of 32768 characters in
    // refused_data pins the limit from the other side.
    row("as long as is read", forty_padded_to(32767), 40, true);

    // Pasted text often carries these, and the field does not show them.
    row("zero-width space before", "\u200B50", 50, true);
    row("left-to-right mark after", "50\u200E", 50, true);
    row("right-to-left mark before", "\u200F50", 50, true);
    row("byte-order mark before", "\uFEFF50", 50, true);
    // An ignored character drops out even between digits, so this reads as 50. A plain space there
    // does not: "40 50" is refused.
    row("word joiner between the digits", "5\u20600", 50, true);
    row("soft hyphen between the digits", "5\u00AD0", 50, true);
    row("zero-width space inside the spaces", " \u200B 50 ", 50, true);
    row("Arabic letter mark before, in Egypt", "\u061C\u0665\u0660", 50, true, egyptian);

    row("fullwidth digits", "\uFF14\uFF15", 45, true);
    // No locale is given, so this is read in C: digits of another script do not need a matching
    // locale.
    row("Arabic-Indic digits", "\u0664\u0665", 45, true);
    row("Arabic-Indic digits and decimal sign, in Egypt", "\u0664\u0665\u066B\u0665", 45.5, false, egyptian);
    row("Persian digits", "\u06F4\u06F5", 45, true);
    row("Devanagari digits", "\u096A\u096B", 45, true);
    row("Bengali digits with a fraction", "\u09E7\u09E8.\u09EB", 12.5, false);
    // In UTF-16 each of these digits is a surrogate pair, so the two digits are four QChars, none
    // of which is a digit by itself.
    row("mathematical bold digits, beyond 16 bits", "\U0001D7D2\U0001D7D3", 45, true);
    row("fullwidth digits in the exponent", "\uFF11e\uFF12", 100, true);
}

void tst_Entry::accepted()
{
    QFETCH(QString, typed);
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(bool, whole);

    const Reading reading = parse_entry(typed, locale);
    // This comes before std::get<Answer>, which throws if the variant holds a Refusal. QFAIL
    // leaves the function, so the row ends with the complaint in its report.
    if (const Refusal *refusal = std::get_if<Refusal>(&reading))
        QFAIL(qPrintable("refused: " + complaint(*refusal, locale)));
    const Answer answer = std::get<Answer>(reading);
    // QCOMPARE allows doubles a tiny relative difference, so a number a hair below 50 passes as 50
    // here; the whole flag is what tells them apart. An expected 0 matches only zero.
    QCOMPARE(answer.value, value);
    QCOMPARE(answer.whole, whole);
    // -0.0 equals 0.0, so the comparison above cannot notice a negative zero from "-0".
    QVERIFY(!std::signbit(answer.value));
}

void tst_Entry::refused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<Refusal>("refusal");

    auto row = [](const char *name, const QString &typed, Refusal refusal,
                  const QLocale &locale = QLocale::c()) {
        QTest::newRow(name) << typed << locale << refusal;
    };
    row("empty", "", Refusal::empty);
    row("spaces only", "   ", Refusal::empty);
    // Ignored characters count as nothing, so three of them make an empty entry rather than
    // something that is not a number.
    row("invisible characters only", "\u200B\u200E\uFEFF", Refusal::empty);

    row("a word", "forty", Refusal::not_a_number);
    row("junk after a number", "40abc", Refusal::not_a_number);
    row("two numbers", "40 50", Refusal::not_a_number);
    // C's strtod would read these words, and the hexadecimal forms below. NaN is the treacherous
    // one: it is neither below 0 nor above 180, so a check for those two alone would let it
    // through.
    row("nan", "nan", Refusal::not_a_number);
    row("NaN", "NaN", Refusal::not_a_number);
    row("-nan", "-nan", Refusal::not_a_number);
    row("inf", "inf", Refusal::not_a_number);
    row("INF", "INF", Refusal::not_a_number);
    row("+inf", "+inf", Refusal::not_a_number);
    row("-inf", "-inf", Refusal::not_a_number);
    row("infinity", "infinity", Refusal::not_a_number);
    row("Infinity", "Infinity", Refusal::not_a_number);
    row("hexadecimal", "0x10", Refusal::not_a_number);
    row("hexadecimal float", "0x1p4", Refusal::not_a_number);
    row("lone degree sign", "\u00B0", Refusal::not_a_number);
    row("two degree signs", "90\u00B0\u00B0", Refusal::not_a_number);
    row("degree sign first", "\u00B090", Refusal::not_a_number);
    row("a very long word", QString(5000, QLatin1Char('x')), Refusal::not_a_number);
    row("percent", "40%", Refusal::not_a_number);
    row("radians", "1rad", Refusal::not_a_number);
    row("an expression", "30+10", Refusal::not_a_number);
    row("exponent without digits", "1e", Refusal::not_a_number);
    row("exponent with a sign only", "1e+", Refusal::not_a_number);
    row("exponent alone", "e1", Refusal::not_a_number);
    row("point alone", ".", Refusal::not_a_number);
    row("sign alone", "-", Refusal::not_a_number);
    row("two points", "1.2.3", Refusal::not_a_number);
    row("a comma in German with junk", "1,5x", Refusal::not_a_number, german);
    // Not decimal digits, though they look like them.
    row("superscript digits", "\u2074\u2075", Refusal::not_a_number);
    row("circled digits", "\u2463\u2464", Refusal::not_a_number);
    row("Roman numeral", "\u216B", Refusal::not_a_number);

    // A minus sign alone does not put an entry below 0, since "-0" is accepted; the number must
    // really be negative.
    row("just below", "-1", Refusal::below_0);
    row("a hair below", "-0.0001", Refusal::below_0);
    row("a hair below 0, beyond a double", "-0.00000000000000000001", Refusal::below_0);
    row("far below", "-1e999", Refusal::below_0);
    row("below in fullwidth digits", "-\uFF15", Refusal::below_0);

    row("just above", "181", Refusal::above_180);
    row("a hair above", "180.0001", Refusal::above_180);
    row("huge", "1e9", Refusal::above_180);
    row("huge exponent", "1e999", Refusal::above_180);
    row("a huge exponent", "1e99999999999999999999", Refusal::above_180);
    row("a very long number", QString(5000, QLatin1Char('9')), Refusal::above_180);
    // Doubles near 180 lie about 3e-14 apart, so this number rounds to exactly 180. A range check
    // on the double would accept it.
    row("a hair above 180, beyond a double", "180.00000000000000001", Refusal::above_180);
    row("a hair above 180 by exponent", "1.80000000000000000001e2", Refusal::above_180);
    row("181 by exponent", "1.81e2", Refusal::above_180);
    row("200 in Devanagari digits", "\u0968\u0966\u0966", Refusal::above_180);

    // This could mean 1 or 1000, so it is refused rather than guessed at.
    row("a grouped thousand in German", "1.000", Refusal::thousands_separator, german);
    row("sixty thousand in German", "60.000", Refusal::thousands_separator, german);
    row("a grouped thousand and a half in German", "1.000,5", Refusal::thousands_separator, german);
    row("a grouped million in German", "1.000.000", Refusal::thousands_separator, german);
    row("a grouped thousand in C", "1,000", Refusal::thousands_separator);
    // In C a comma is refused even with one digit after it, unlike the point of "12.5" in German.
    row("decimal comma in C", "12,5", Refusal::thousands_separator);
    row("a grouped thousand in Egypt", "\u0661\u066C\u0660\u0660\u0660", Refusal::thousands_separator, egyptian);

    // Read as a number this would still be 40, so the length alone decides.
    row("one character longer than is read", forty_padded_to(32768), Refusal::too_long);
}

// The refusal, whatever the entry: never a wrong answer, so it costs no life.
void tst_Entry::refused()
{
    QFETCH(QString, typed);
    QFETCH(QLocale, locale);
    QFETCH(Refusal, refusal);

    const Reading reading = parse_entry(typed, locale);
    if (const Answer *answer = std::get_if<Answer>(&reading))
        QFAIL(qPrintable("accepted as " + QString::number(answer->value)));
    // The kind of refusal matters as well, since complaint chooses its words by it.
    QCOMPARE(std::get<Refusal>(reading), refusal);
}

void tst_Entry::complaint_text_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << Refusal::empty << QLocale::c()
                           << "Please type a number from 0 to 180.";
    QTest::newRow("not a number") << Refusal::not_a_number << QLocale::c()
                                  << "That is not a number. Please type a number from 0 to 180.";
    QTest::newRow("below 0") << Refusal::below_0 << QLocale::c()
                             << "That is below 0. Please type a number from 0 to 180.";
    QTest::newRow("above 180") << Refusal::above_180 << QLocale::c()
                               << "That is above 180. Please type a number from 0 to 180.";
    // This text names both signs and so depends on the locale; it has a row for C and one for
    // German, with the signs exchanged.
    QTest::newRow("thousands separator in C")
            << Refusal::thousands_separator << QLocale::c()
            << "That \u201C,\u201D may separate thousands. For a fraction, use \u201C.\u201D.";
    QTest::newRow("thousands separator in German")
            << Refusal::thousands_separator << german
            << "That \u201C.\u201D may separate thousands. For a fraction, use \u201C,\u201D.";
    QTest::newRow("too long") << Refusal::too_long << QLocale::c()
                              << "That is too long to read. Please type a number from 0 to 180.";
}

void tst_Entry::complaint_text()
{
    QFETCH(Refusal, refusal);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);

    QCOMPARE(complaint(refusal, locale), text);
}

// The guiless main creates a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(tst_Entry)
#include "tst_entry.moc"
