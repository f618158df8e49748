// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <optional>

class QLocale;
class QString;

// An accepted entry. `value` is the nearest double to the number typed; only the
// typed decimal can tell whether that number is whole: "49.999999999999999999" is
// not, though its nearest double is 50.
struct Answer
{
    double value;
    bool whole;
};

// The longest entry read; a longer one is refused rather than cut.
constexpr qsizetype longest_entry = 32767;

// What the player typed into the guess dialog, read exactly as the decimal number it
// says, fractions and exponents allowed, and accepted when that number is from 0 to
// 180. Surrounding spaces and a trailing degree sign are forgiven; a decimal comma is
// read where `locale` writes one. Group separators are refused, and so is "1.000"
// where `locale` groups thousands with a point: there it could mean a thousand.
std::optional<Answer> parse_entry(const QString &text, const QLocale &locale);
