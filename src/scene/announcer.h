// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

class QString;
class QWidget;

// Screen readers speak a change of text only where the player's focus is, and the
// game's messages come while nothing in the main window has focus. A notification that
// appears is spoken wherever it is, so messages are told through one.

// Gives `widget` the accessible role of a notification. Call before anything has
// asked for its accessible interface: the role is fixed when that is first built.
void make_announcer(QWidget *widget);

// Has the screen reader speak `text` once, now, even when it is the text of last time.
// The announcer keeps it as its accessible name, so it can be found there afterwards.
void announce(QWidget *announcer, const QString &text);
