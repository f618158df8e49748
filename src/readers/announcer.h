// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QLabel;
class QRect;
class QWidget;

// Screen readers speak a change of text only where the player's focus is, and the
// game's messages come while nothing in the main window has focus. A notification that
// appears is spoken wherever it is, so messages are told through one.
//
// Readers take what a notification says from the labels inside it: they speak that,
// show it in braille and keep it in their list of notifications. So each notification
// holds a label with the words, which is for readers only and draws nothing; the
// notification itself has no accessible name, or readers would leave that label out as
// a repeat. Readers read the words when they come to the notification, which on a busy
// machine can be after the next messages: so the announcer holds a notification for
// each of the last few messages, which keeps its words and stays showing.
//
// The announcer lies far outside the window, where readers reviewing the screen do not
// look: what the player reviews is the text drawn on the screen, which has objects of
// its own (add_text_for_readers), and would be read twice with the announcer's words
// beside it. Nor is the announcer anything to put the focus in: readers that speak the
// ancestors of what gets the focus would tell its words as a notification once more.

// Makes `widget` the announcer, where the notifications are.
void make_announcer(QWidget *widget);

// Has the screen reader speak `text` once, now, even when it is the text of last time.
// The announcer keeps it, so it can be found there afterwards.
void announce(QWidget *announcer, const QString &text);

// Gives the announcer `text` to hold without telling anyone, as a screen reader finds
// it when it looks.
void hold_text(QWidget *announcer, const QString &text);

// The announcer for what `dialog` says, made on first use. It is not inside the dialog:
// readers that speak a notification with the labels of the dialog around it would then
// say the words twice. It belongs to the window the dialog is over, or to the dialog
// when it has none.
QWidget *announcer_for(QWidget *dialog);

// Readers keep what they were told of each accessible object, and Qt tells them when
// a widget starts or stops showing but never that it is visible again: a widget
// hidden and shown again would stay invisible to them, and its field would keep the
// focus they last saw there, so that its return went untold. `widget` and everything
// inside it are given accessible objects new to readers, which they look at afresh;
// the old ones are gone, as the widgets they stood for were.
void renew_for_readers(QWidget *widget);

// Gives the top-level `window` the accessible role of a frame, which readers name when
// it appears; Qt gives a plain widget that of a filler, which they pass over.
void make_frame(QWidget *window);

// Text that screen readers find at `where` in `parent`, reviewing the screen, where the
// scene draws it; it draws nothing itself. It can take the focus, so that where-am-I and
// braille give it. With a `name`, readers take the text for that, and review the words.
QLabel *add_text_for_readers(QWidget *parent, const QString &text, const QRect &where,
                             const QString &name = QString());
