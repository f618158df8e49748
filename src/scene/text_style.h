// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QFont;

// How a text is written: a font family, a size in points, and "bold" or "italic".
struct TextStyle
{
    QString family;
    int size;
    QString style;
};

inline const TextStyle style_title{QStringLiteral("Courier"), 30, QStringLiteral("bold")};
inline const TextStyle style_hint{QStringLiteral("Verdana"), 12, QStringLiteral("italic")};
inline const TextStyle style_message{QStringLiteral("Arial"), 15, QStringLiteral("bold")};

// A family the system lacks falls back to the system's substitute.
QFont font_for(const TextStyle &style);
