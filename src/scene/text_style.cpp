// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/text_style.h"

#include <QFont>

// Builds the font of a style; a style word other than exactly "bold" or "italic" gives plain text.
QFont font_for(const TextStyle &style)
{
    QFont font(style.family, style.size);
    font.setBold(style.style == QLatin1String("bold"));
    font.setItalic(style.style == QLatin1String("italic"));
    return font;
}
