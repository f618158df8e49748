// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "game/entry.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool is_digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The entry without its invisible format characters, and with every decimal digit,
// of whatever script, as the ASCII digit of the same value. Only category Nd counts:
// a superscript two is no 2.
QString plain(const QString &text)
{
    std::u32string kept;
    kept.reserve(std::size_t(text.size()));
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Format)
            continue;
        if (category == QChar::Number_DecimalDigit)
            kept.push_back(U'0' + char32_t(QChar::digitValue(c)));
        else
            kept.push_back(c);
    }
    return QString::fromUcs4(kept.data(), qsizetype(kept.size()));
}

// A decimal as typed: sign, digits[.digits], [e[sign]digits], and nothing else.
struct Decimal
{
    bool negative = false;
    std::string digits; // the mantissa's digits, the point left out
    qsizetype whole_digits = 0;
    qsizetype fraction_digits = 0;
    bool point_is_dot = false;
    long long exponent = 0;
};

std::optional<Decimal> read_decimal(QStringView entry, const QString &locale_point)
{
    Decimal d;
    qsizetype i = 0;
    const qsizetype n = entry.size();
    if (i < n && (entry[i] == QLatin1Char('+') || entry[i] == QLatin1Char('-')))
        d.negative = entry[i++] == QLatin1Char('-');

    bool point_seen = false;
    for (; i < n; ++i) {
        if (is_digit(entry[i])) {
            d.digits.push_back(char(entry[i].unicode()));
            ++(point_seen ? d.fraction_digits : d.whole_digits);
        } else if (!point_seen && entry[i] == QLatin1Char('.')) {
            point_seen = d.point_is_dot = true;
        } else if (!point_seen && entry.mid(i).startsWith(locale_point)) {
            point_seen = true;
            i += locale_point.size() - 1;
        } else {
            break;
        }
    }
    if (d.digits.empty())
        return std::nullopt;

    // The exponent saturates: beyond a billion, only its sign matters.
    if (i < n && (entry[i] == QLatin1Char('e') || entry[i] == QLatin1Char('E'))) {
        ++i;
        bool exponent_negative = false;
        if (i < n && (entry[i] == QLatin1Char('+') || entry[i] == QLatin1Char('-')))
            exponent_negative = entry[i++] == QLatin1Char('-');
        if (i == n || !is_digit(entry[i]))
            return std::nullopt;
        for (; i < n && is_digit(entry[i]); ++i)
            d.exponent = std::min(d.exponent * 10 + (entry[i].unicode() - '0'), 1'000'000'000LL);
        if (exponent_negative)
            d.exponent = -d.exponent;
    }
    if (i != n)
        return std::nullopt;
    return d;
}

} // namespace

Reading parse_entry(const QString &text, const QLocale &locale)
{
    if (text.size() > longest_entry)
        return Refusal::too_long;
    QString entry = plain(text).trimmed();
    if (entry.isEmpty())
        return Refusal::empty;
    if (entry.endsWith(QChar(0x00B0)))
        entry = entry.chopped(1).trimmed();

    const QString locale_point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const std::optional<Decimal> read = read_decimal(entry, locale_point);
    if (!read) {
        // Told apart so that the player learns to leave the separator out.
        if (!group.isEmpty() && entry.contains(group)
            && read_decimal(QString(entry).remove(group), locale_point))
            return Refusal::thousands_separator;
        return Refusal::not_a_number;
    }
    const Decimal &d = *read;

    if (d.point_is_dot && group == QLatin1String(".") && d.whole_digits >= 1
        && d.whole_digits <= 3 && d.fraction_digits == 3)
        return Refusal::thousands_separator;

    // The number is significand * 10^scale, with neither leading nor trailing zeros.
    long long scale = d.exponent - d.fraction_digits;
    const std::size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos)
        return Answer{0.0, true}; // "-0" too
    const std::size_t last = d.digits.find_last_not_of('0');
    scale += static_cast<long long>(d.digits.size() - 1 - last);
    const std::string significand = d.digits.substr(first, last - first + 1);
    if (d.negative)
        return Refusal::below_0;

    // Digits before the point, of which at most three can be within 0..180.
    const long long integer_digits = static_cast<long long>(significand.size()) + scale;
    if (integer_digits > 3)
        return Refusal::above_180;
    const bool whole = scale >= 0;
    long long integer_part = 0;
    if (integer_digits > 0) {
        const auto kept = std::size_t(std::min<long long>(integer_digits, significand.size()));
        const auto zeros = std::size_t(std::max<long long>(scale, 0));
        integer_part = std::stoll(significand.substr(0, kept) + std::string(zeros, '0'));
    }
    // A fractional part is never zero here, so anything from 180 up, not whole, is above.
    if (integer_part > 180 || (integer_part == 180 && !whole))
        return Refusal::above_180;

    const std::string nearest = significand + "e" + std::to_string(scale);
    return Answer{std::strtod(nearest.c_str(), nullptr), whole};
}

QString complaint(Refusal refusal, const QLocale &locale)
{
    const QString again = QStringLiteral("Please type a number from 0 to 180.");
    switch (refusal) {
    case Refusal::empty:
        return again;
    case Refusal::not_a_number:
        return QStringLiteral("That is not a number. ") + again;
    case Refusal::below_0:
        return QStringLiteral("That is below 0. ") + again;
    case Refusal::above_180:
        return QStringLiteral("That is above 180. ") + again;
    case Refusal::thousands_separator:
        return QStringLiteral("That \u201C%1\u201D may separate thousands. For a fraction, use \u201C%2\u201D.")
                .arg(locale.groupSeparator(), locale.decimalPoint());
    case Refusal::too_long:
        return QStringLiteral("That is too long to read. ") + again;
    }
    return again;
}
