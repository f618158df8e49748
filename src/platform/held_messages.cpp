// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "platform/held_messages.h"

#include <QByteArray>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

// Puts a handler of its own in place of Qt's and, where a temporary file can be had, points
// standard error at it, so that Qt's messages gather in a list and other output in the file. A
// fatal message, or one that shows an at-once cause, is told on the saved descriptor and ends the
// program. Otherwise both are put back before what was held is read, printed or dropped. The state
// belongs to the process, so one holder may live at a time.
struct Held
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Qt has one message handler and the process one standard error, so this is global.
std::vector<Held> held;
const char *failure = "";
std::vector<HeldMessages::Cause> causes;
QtMessageHandler previous = nullptr;
int real_stderr = -1;

[[noreturn]] void tell(const char *told, const QString &reason)
{
    dprintf(real_stderr, "zirkova: %s (%s)\n", told, qPrintable(reason.trimmed()));
    std::_Exit(1);
}

void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    for (const HeldMessages::Cause &cause : causes)
        if (cause.at_once && text.contains(QLatin1String(cause.sign)))
            tell(cause.failure, text);
    if (type == QtFatalMsg) {
        const char *told = failure;
        // The fatal message is the reason only when nothing was held before it. A known cause
        // found among the held messages replaces it; of several matches, the last stays.
        QString reason = held.empty() ? text : held.front().text;
        for (const HeldMessages::Cause &cause : causes)
            for (const Held &message : held)
                if (message.text.contains(QLatin1String(cause.sign))) {
                    told = cause.failure;
                    reason = message.text;
                }
        tell(told, reason);
    }
    held.push_back({type, context.category, text});
}

} // namespace

HeldMessages::HeldMessages(const char *what_failed, std::initializer_list<Cause> known_causes)
{
    failure = what_failed;
    causes.assign(known_causes);
    previous = qInstallMessageHandler(hold);
    std::fflush(stderr);
    real_stderr = dup(STDERR_FILENO);
    written_ = std::tmpfile();
    if (written_)
        dup2(fileno(written_), STDERR_FILENO);
}

HeldMessages::~HeldMessages()
{
    stop_holding();
    held.clear();
}

void HeldMessages::stop_holding()
{
    // Minus one means holding has ended, so first(), release() and the destructor can follow one
    // another.
    if (real_stderr < 0)
        return;
    qInstallMessageHandler(previous);
    // Text still buffered must reach the temporary file before the descriptor is switched back.
    std::fflush(stderr);
    dup2(real_stderr, STDERR_FILENO);
    close(real_stderr);
    real_stderr = -1;
    if (written_) {
        // Writing through the shared descriptor left the offset at the file's end.
        std::rewind(written_);
        QByteArray text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, written_)) > 0;)
            text.append(buffer, qsizetype(n));
        std::fclose(written_);
        written_ = nullptr;
        raw_ = QString::fromLocal8Bit(text);
    }
}

QString HeldMessages::first()
{
    stop_holding();
    const QString text = held.empty() ? raw_ : held.front().text;
    return text.trimmed().section(QLatin1Char('\n'), 0, 0);
}

void HeldMessages::release()
{
    // The former handler must be back first, or qt_message_output would pass each message to
    // hold(), growing the list while it is walked.
    stop_holding();
    std::fputs(qPrintable(raw_), stderr);
    for (const Held &message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    held.clear();
}
