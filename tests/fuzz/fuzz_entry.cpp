// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// Feeds arbitrary text to the entry reader: it must never crash, and whatever it
// accepts must be a finite number from 0 to 180. Where the text is a plain number
// small enough for 128-bit integers, a second, independent reading decides exactly
// whether it must be accepted and whether it is whole, and the reader must agree.

#include "game/entry.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

namespace {

struct Exact
{
    bool in_range; // 0 <= the number <= 180
    bool whole;
};

// The number `text` says, if it is made of digits, one point, an exponent and a sign
// only, with at most 30 significant digits, an exponent of at most 30 either way, and
// at most 36 digits before the point. Then the number is m * 10^e, and comparing it
// with 180 or its whole part needs no more than 38 digits.
std::optional<std::optional<Exact>> exactly(const std::string &text)
{
    if (text.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return std::nullopt;
    static const std::regex number(R"(([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?)");
    std::smatch parts;
    if (!std::regex_match(text, parts, number) || parts[2].length() + parts[3].length() == 0)
        return std::optional<Exact>(); // must be refused
    const std::string digits = parts[2].str() + parts[3].str();
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return std::optional<Exact>(Exact{true, true});
    if (digits.size() - first > 30)
        return std::nullopt;
    __int128 m = 0;
    for (std::size_t i = first; i < digits.size(); ++i)
        m = m * 10 + (digits[i] - '0');
    const std::string exponent = parts[4].str();
    if (exponent.size() > 6)
        return std::nullopt;
    const long e = (exponent.empty() ? 0 : std::stol(exponent)) - long(parts[3].length());
    if (e > 30 || e < -30 || long(digits.size() - first) + e > 36)
        return std::nullopt;
    if (parts[1] == "-")
        return std::optional<Exact>(Exact{false, false});
    __int128 scale = 1;
    for (long i = 0; i < std::labs(e); ++i)
        scale *= 10;
    // m * 10^e <= 180, and m * 10^e whole.
    const bool in_range = e >= 0 ? m * scale <= 180 : m <= 180 * scale;
    const bool whole = e >= 0 || m % scale == 0;
    return std::optional<Exact>(Exact{in_range, whole});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::Arabic)}) {
        const std::optional<Answer> answer = parse_entry(text, locale);
        if (answer && !(std::isfinite(answer->value) && answer->value >= 0.0 && answer->value <= 180.0))
            std::abort();
        if (answer && answer->whole && answer->value != std::floor(answer->value))
            std::abort();
    }

    // In C, "." is the only point and nothing groups.
    if (const auto expected = exactly(bytes)) {
        const std::optional<Answer> answer = parse_entry(text, QLocale::c());
        const bool accepted = *expected && (*expected)->in_range;
        if (answer.has_value() != accepted)
            std::abort();
        if (answer && answer->whole != (*expected)->whole)
            std::abort();
    }
    return 0;
}
