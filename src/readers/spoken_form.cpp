// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "readers/spoken_form.h"

#include <QString>

QString spoken_form(const QString &message)
{
    // U+2705 opens the win message, U+274C the try-again one; each is followed by a space.
    for (const QChar symbol : {QChar(0x2705), QChar(0x274C)}) {
        const QString opening = QString(symbol) + QLatin1Char(' ');
        if (message.startsWith(opening))
            return message.mid(opening.size());
    }
    return message;
}
