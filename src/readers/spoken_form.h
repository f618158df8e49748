// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

class QString;

// The words a screen reader is given for a message of the message line. The symbol that
// opens the win and the try-again messages is for the eye: read aloud, it would be named
// after its picture ("check mark button"), which tells the player nothing, and the words
// after it already say what it means. So it is left out, with its space; the screen
// keeps it.
QString spoken_form(const QString &message);
