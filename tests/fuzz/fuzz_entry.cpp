// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// Feeds arbitrary text to the entry reader: it must never crash, and whatever it
// accepts must be a finite number from 0 to 180.

#include "game/entry.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::Arabic)}) {
        const std::optional<double> value = parse_entry(text, locale);
        if (value && !(std::isfinite(*value) && *value >= 0.0 && *value <= 180.0))
            std::abort();
    }
    return 0;
}
