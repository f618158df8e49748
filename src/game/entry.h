// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <variant>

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

// Why an entry is refused.
enum class Refusal {
    empty,
    not_a_number,
    below_0,
    above_180,
    // The locale's thousands separator, which may not mean what the player meant.
    thousands_separator,
    too_long,
};

using Reading = std::variant<Answer, Refusal>;

// The longest entry read; a longer one is refused rather than cut.
constexpr qsizetype longest_entry = 32767;

// What the player typed into the guess dialog, read exactly as the decimal number it
// says, fractions and exponents allowed, and accepted when that number is from 0 to
// 180. Surrounding spaces, invisible format characters (as pasted text carries) and a
// trailing degree sign are forgiven; decimal digits of every script are read; a
// decimal comma is read where `locale` writes one. Thousands separators are refused,
// and so is "1.000" where `locale` groups thousands with a point: there it could mean
// a thousand.
Reading parse_entry(const QString &text, const QLocale &locale);

// What the guess dialog tells the player about a refused entry; `locale` is the one
// the entry was read in.
QString complaint(Refusal refusal, const QLocale &locale);
