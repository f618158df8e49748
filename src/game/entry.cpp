// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "game/entry.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

bool is_digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

std::optional<Answer> parse_entry(const QString &text, const QLocale &locale)
{
    if (text.size() > longest_entry)
        return std::nullopt;
    QString entry = text.trimmed();
    if (entry.endsWith(QChar(0x00B0)))
        entry = entry.chopped(1).trimmed();

    // sign, digits[.digits], [e[sign]digits], and nothing else.
    qsizetype i = 0;
    const qsizetype n = entry.size();
    bool negative = false;
    if (i < n && (entry[i] == QLatin1Char('+') || entry[i] == QLatin1Char('-')))
        negative = entry[i++] == QLatin1Char('-');

    const QString locale_point = locale.decimalPoint();
    std::string digits; // the mantissa's digits, the point left out
    qsizetype whole_digits = 0, fraction_digits = 0;
    bool point_seen = false, point_is_dot = false;
    for (; i < n; ++i) {
        if (is_digit(entry[i])) {
            digits.push_back(char(entry[i].unicode()));
            ++(point_seen ? fraction_digits : whole_digits);
        } else if (!point_seen && entry[i] == QLatin1Char('.')) {
            point_seen = point_is_dot = true;
        } else if (!point_seen && QStringView(entry).mid(i).startsWith(locale_point)) {
            point_seen = true;
            i += locale_point.size() - 1;
        } else {
            break;
        }
    }
    if (digits.empty())
        return std::nullopt;

    // The exponent saturates: beyond a billion, only its sign matters.
    long long exponent = 0;
    if (i < n && (entry[i] == QLatin1Char('e') || entry[i] == QLatin1Char('E'))) {
        ++i;
        bool exponent_negative = false;
        if (i < n && (entry[i] == QLatin1Char('+') || entry[i] == QLatin1Char('-')))
            exponent_negative = entry[i++] == QLatin1Char('-');
        if (i == n || !is_digit(entry[i]))
            return std::nullopt;
        for (; i < n && is_digit(entry[i]); ++i)
            exponent = std::min(exponent * 10 + (entry[i].unicode() - '0'), 1'000'000'000LL);
        if (exponent_negative)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    if (point_is_dot && locale.groupSeparator() == QLatin1String(".") && whole_digits >= 1
        && whole_digits <= 3 && fraction_digits == 3)
        return std::nullopt;

    // The number is significand * 10^scale, with neither leading nor trailing zeros.
    long long scale = exponent - fraction_digits;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return Answer{0.0, true}; // "-0" too
    const std::size_t last = digits.find_last_not_of('0');
    scale += static_cast<long long>(digits.size() - 1 - last);
    const std::string significand = digits.substr(first, last - first + 1);
    if (negative)
        return std::nullopt;

    // Digits before the point, of which at most three can be within 0..180.
    const long long integer_digits = static_cast<long long>(significand.size()) + scale;
    if (integer_digits > 3)
        return std::nullopt;
    const bool whole = scale >= 0;
    long long integer_part = 0;
    if (integer_digits > 0) {
        const auto kept = std::size_t(std::min<long long>(integer_digits, significand.size()));
        const auto zeros = std::size_t(std::max<long long>(scale, 0));
        integer_part = std::stoll(significand.substr(0, kept) + std::string(zeros, '0'));
    }
    // A fractional part is never zero here, so anything from 180 up, not whole, is above.
    if (integer_part > 180 || (integer_part == 180 && !whole))
        return std::nullopt;

    const std::string nearest = significand + "e" + std::to_string(scale);
    return Answer{std::strtod(nearest.c_str(), nullptr), whole};
}
