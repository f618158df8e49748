#include "scene/display.h"

#include "scene/held_messages.h"

#include <QApplication>

std::unique_ptr<QApplication> open_display(int &argc, char **argv)
{
    // Qt explains a missing display in several messages, the last of them fatal.
    HeldMessages messages("cannot open the display");
    auto app = std::make_unique<QApplication>(argc, argv);
    messages.release();
    return app;
}
