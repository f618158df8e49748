// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// Feeds arbitrary text to the entry reader: it must never crash, and whatever it
// accepts must be a finite number from 0 to 180. Where the text is a plain number
// small enough for 128-bit integers, a second, independent reading decides exactly
// whether it must be accepted, whether it is whole, and why it is refused, and the
// reader must agree; written in Arabic-Indic digits behind a zero-width space, it must
// read the same.

#include "game/entry.h"

#include <QChar>
#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <variant>

namespace {

struct Exact
{
    bool in_range; // 0 <= the number <= 180
    bool whole;
    Refusal refusal; // when not in range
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
        return std::optional<Exact>(); // must be refused as no number
    const std::string digits = parts[2].str() + parts[3].str();
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return std::optional<Exact>(Exact{true, true, Refusal::empty});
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
        return std::optional<Exact>(Exact{false, false, Refusal::below_0});
    __int128 scale = 1;
    for (long i = 0; i < std::labs(e); ++i)
        scale *= 10;
    // m * 10^e <= 180, and m * 10^e whole.
    const bool in_range = e >= 0 ? m * scale <= 180 : m <= 180 * scale;
    const bool whole = e >= 0 || m % scale == 0;
    return std::optional<Exact>(Exact{in_range, whole, Refusal::above_180});
}

bool same(const Reading &a, const Reading &b)
{
    if (a.index() != b.index())
        return false;
    if (const Answer *x = std::get_if<Answer>(&a)) {
        const Answer &y = std::get<Answer>(b);
        return x->value == y.value && x->whole == y.whole;
    }
    return std::get<Refusal>(a) == std::get<Refusal>(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::Arabic)}) {
        const Reading reading = parse_entry(text, locale);
        const Answer *answer = std::get_if<Answer>(&reading);
        if (answer && !(std::isfinite(answer->value) && answer->value >= 0.0 && answer->value <= 180.0))
            std::abort();
        if (answer && answer->whole && answer->value != std::floor(answer->value))
            std::abort();
        if (!answer && complaint(std::get<Refusal>(reading), locale).isEmpty())
            std::abort();
    }

    // In C, "." is the only point and nothing but "," groups.
    if (const auto expected = exactly(bytes)) {
        const Reading reading = parse_entry(text, QLocale::c());
        const Answer *answer = std::get_if<Answer>(&reading);
        const bool accepted = *expected && (*expected)->in_range;
        if ((answer != nullptr) != accepted)
            std::abort();
        if (answer && answer->whole != (*expected)->whole)
            std::abort();
        const Refusal refusal = !*expected ? (bytes.empty() ? Refusal::empty : Refusal::not_a_number)
                                           : (*expected)->refusal;
        if (!answer && std::get<Refusal>(reading) != refusal)
            std::abort();

        QString other_script = QString(QChar(0x200B));
        for (const char c : bytes)
            other_script += c >= '0' && c <= '9' ? QChar(0x0660 + (c - '0')) : QChar(QLatin1Char(c));
        if (!same(parse_entry(other_script, QLocale::c()), reading))
            std::abort();
    }
    return 0;
}
