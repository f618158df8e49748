#include "scene/display.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

// Qt explains a missing display in several messages, the last of them fatal; they
// are held back until it is clear whether the connection failed.
std::vector<HeldMessage> held;
QtMessageHandler previous = nullptr;

void hold_message(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const QString reason = held.empty() ? text : held.front().text;
        std::fprintf(stderr, "zirkova: cannot open the display (%s)\n",
                     qPrintable(reason.trimmed()));
        std::_Exit(1);
    }
    held.push_back({type, context.category, text});
}

} // namespace

std::unique_ptr<QApplication> open_display(int &argc, char **argv)
{
    previous = qInstallMessageHandler(hold_message);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    held.clear();
    return app;
}
