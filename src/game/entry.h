#pragma once

#include <optional>

class QLocale;
class QString;

// What the player typed into the guess dialog, read as an answer: a finite number
// from 0 to 180, fractions allowed. Surrounding spaces and a trailing degree sign are
// forgiven; a decimal comma is read where `locale` writes one. Nothing otherwise.
std::optional<double> parse_entry(const QString &text, const QLocale &locale);
