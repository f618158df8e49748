// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "platform/display.h"

#include "platform/held_messages.h"
#include "platform/runtime_folder.h"
#include "platform/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <atomic>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Measured: fontconfig overruns a stack of 64 KiB while the first text is laid out,
// and the game plays in 128 KiB; twice that leaves room.
constexpr rlim_t least_stack = 256 * 1024;

QtMessageHandler passed_on = nullptr;
bool window_destroyed = false;

// Says why in one line and ends, from wherever the program is: Qt's objects are not
// taken down, since that may need what has just been found missing.
// Qt's threads may find the same loss at once, as Wayland's reading thread and the
// main thread do: the first to come tells it and ends the program, any other waits
// for that end.
std::atomic_flag telling = ATOMIC_FLAG_INIT;

void wait_unless_first()
{
    if (telling.test_and_set())
        for (;;)
            pause();
}

[[noreturn]] void stop(const char *what, const QString &why)
{
    wait_unless_first();
    dprintf(STDERR_FILENO, "zirkova: %s (%s)\n", what, qPrintable(why.trimmed()));
    std::_Exit(1);
}

// Allocates nothing, since nothing more can be had.
[[noreturn]] void out_of_memory()
{
    wait_unless_first();
    dprintf(STDERR_FILENO, "zirkova: cannot go on (out of memory)\n");
    std::_Exit(1);
}

// Qt warns in these words whenever it finds the display gone, both where it reads the
// display's events and before the display library's own report, which would add a
// line or two of its own and end the program. So the warning is where the game tells
// the loss itself, and ends. A thread that cannot be started leaves Qt without what
// it runs there, such as the reading of the display's events.
void watch_messages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The display library closes the connection itself when it cannot have memory
    // (its error 3): the display is still there, the memory is what is missing.
    if (text.startsWith(QLatin1String("The X11 connection broke (error 3)")))
        out_of_memory();
    if (text.startsWith(QLatin1String("The X11 connection broke"))
        || text.startsWith(QLatin1String("The Wayland connection broke")))
        stop("lost the display", text);
    if (text.contains(QLatin1String("Thread creation error")))
        stop("cannot go on", text);
    // Qt only warns where memory for the window's pixels or for an image was refused,
    // then paints nothing, or from a null image, and warns again at every paint.
    if (text.contains(QLatin1String("Cannot allocate memory")) || text.contains(QLatin1String("out of memory")))
        out_of_memory();
    // Handed over the connection, the window's pixels are refused without a word: the
    // first word is that a widget has nothing to paint on, which the game's widgets,
    // painted only from their paint events, never hear otherwise. Qt then crashes.
    if (text.startsWith(QLatin1String("QWidget::paintEngine: Should no longer be called")))
        out_of_memory();
    // A window destroyed by another client is gone from the server, so what Qt then
    // asks of it there is refused; the game is ending, and has nothing to add.
    if (window_destroyed && text.contains(QLatin1String("BadWindow")))
        return;
    passed_on(type, context, text);
}

// Another client may destroy the game's window on the X server (XDestroyWindow, as
// `xdotool windowclose` does). Qt takes no notice, and would go on with no window;
// the game takes it as the window's close, its player's way out.
class DestroyedWindows : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
        // A window that Qt itself destroyed is no longer one of the application's.
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->handle() && window->winId() == destroyed->window) {
                window_destroyed = true;
                QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
            }
        return false;
    }
};

// Qt reports memory it cannot have by throwing, through code built without
// exceptions, which ends in std::terminate.
[[noreturn]] void terminated()
{
    try {
        if (std::current_exception())
            std::rethrow_exception(std::current_exception());
    } catch (const std::bad_alloc &) {
        out_of_memory();
    } catch (...) {
    }
    std::abort();
}

// A stack too small for the font library ends in a crash inside it, too deep to be
// caught there.
void check_stack()
{
    struct rlimit stack;
    if (getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY
        || stack.rlim_cur >= least_stack)
        return;
    dprintf(STDERR_FILENO,
            "zirkova: cannot start (the stack is limited to %llu KiB; the game needs %llu KiB, "
            "see ulimit -s)\n",
            static_cast<unsigned long long>(stack.rlim_cur / 1024),
            static_cast<unsigned long long>(least_stack / 1024));
    std::exit(1);
}

// Where Qt was given a platform that shows nothing on a screen, or a scale at which
// nothing can be drawn, the game would run with no window a player could see.
QString why_nothing_shows(const QScreen &screen)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return QStringLiteral("Qt's platform \"%1\" shows no window on a screen").arg(platform);
    // Below a hundredth, the whole window would fit in a few pixels of the screen.
    const double scale = screen.devicePixelRatio();
    if (!std::isfinite(scale) || !(scale >= 0.01))
        return QStringLiteral("a scale factor of %1; the game needs one of 0.01 or more")
                .arg(qEnvironmentVariable("QT_SCALE_FACTOR", QString::number(scale)));
    if (screen.depth() < 15)
        return QStringLiteral("it shows %1 bits a pixel; the game needs 15 or more").arg(screen.depth());
    return {};
}

} // namespace

std::unique_ptr<QApplication> open_display(int &argc, char **argv)
{
    check_stack();
    // A write to a display that has gone away raises SIGPIPE, which would end the game
    // silently, by the signal, before Qt sees the loss and the game can tell it.
    std::signal(SIGPIPE, SIG_IGN);
    std::set_new_handler(out_of_memory);
    std::set_terminate(terminated);
    provide_runtime_folder();

    // Qt explains a missing display in several messages, the last of them fatal. A
    // missing platform plugin ends the same way, but the display is not to blame.
    HeldMessages messages("cannot open the display",
                          {{"Could not find the Qt platform plugin",
                            "cannot start: Qt's platform plugin is missing"},
                           {"Thread creation error", "cannot start", true}});
    // Before any window: on Wayland it becomes the window's app id, which desktops
    // match with the desktop entry of the same name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZIRKOVA_APP_ID));
    // A step of the sweep redraws a few hundred pixels. Handed over in shared memory,
    // Qt first waits for the X server to have read the step before, one more round trip
    // on top of the one that puts the step on the server; sent over the connection,
    // the step needs that one only. A player's own choice stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    auto app = std::make_unique<QApplication>(argc, argv);
    messages.release();

    // Qt has no pixel format for fewer than 15 bits a pixel: it paints nothing there,
    // and the guess dialog's field crashes it.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QString nothing_shows = screen ? why_nothing_shows(*screen) : QStringLiteral("it has no screen");
    if (!nothing_shows.isEmpty()) {
        std::fprintf(stderr, "zirkova: cannot use the display (%s)\n", qPrintable(nothing_shows));
        app.reset();
        std::exit(1);
    }
    passed_on = qInstallMessageHandler(watch_messages);
    // Lives as long as the program; Qt keeps only a pointer to it.
    static DestroyedWindows destroyed_windows;
    app->installNativeEventFilter(&destroyed_windows);
    give_windows_the_icon({48, 64});
    return app;
}

namespace {

// The shipped icon, read from its files whenever a size is asked for. Qt's own icon
// keeps each size it is given decoded for as long as the program runs, but a window
// needs each only once, as it is given the icon: 350 KiB kept for nothing. Only the
// panels' sizes are kept, 25 KiB: Qt asks for them twice before the first frame, and
// reading them again would cost it 0.08 ms.
class IconFiles : public QIconEngine
{
public:
    explicit IconFiles(std::initializer_list<int> sizes) : sizes_(sizes)
    {
        std::sort(sizes_.begin(), sizes_.end());
        // Read at once, as Qt's own icon reads its files: the window needs them as it
        // is made, and where memory runs short at the start, it runs short here,
        // where it is told, rather than in the middle of Qt's making the window.
        for (const int size : std::as_const(sizes_))
            if (size <= largest_kept)
                kept_.insert(size, QPixmap::fromImage(read(size)));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        if (sizes_.isEmpty())
            return QPixmap();
        // The smallest file at least as large as asked for, or else the largest.
        const int wanted = std::max(size.width(), size.height());
        const auto larger = std::find_if(sizes_.cbegin(), sizes_.cend(), [&](int each) { return each >= wanted; });
        const int file = larger != sizes_.cend() ? *larger : sizes_.last();
        if (size != QSize(file, file))
            return QPixmap::fromImage(read(file).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        if (const auto kept = kept_.constFind(file); kept != kept_.cend())
            return *kept;
        return QPixmap::fromImage(read(file));
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> available;
        for (const int size : std::as_const(sizes_))
            available.append(QSize(size, size));
        return available;
    }

    bool isNull() override { return sizes_.isEmpty(); }
    QIconEngine *clone() const override { return new IconFiles(*this); }

private:
    static constexpr int largest_kept = 64;

    // Read as an image, since a pixmap read from a file stays in Qt's pixmap cache, and
    // told the format, since Qt would otherwise load its plugins for every other one.
    static QImage read(int file)
    {
        QImageReader reader(QStringLiteral(":/data/icons/%1.png").arg(file), "png");
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }

    QList<int> sizes_;
    QHash<int, QPixmap> kept_;
};

} // namespace

void give_windows_the_icon(std::initializer_list<int> sizes)
{
    QApplication::setWindowIcon(QIcon(new IconFiles(sizes)));
}

xcb_connection_t *x11_connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

QSize size_on_display(const QWidget &window)
{
    xcb_connection_t *connection = x11_connection();
    if (!connection || !window.windowHandle())
        return window.size();
    xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(
            connection, xcb_get_geometry(connection, xcb_window_t(window.winId())), nullptr);
    if (!reply)
        return window.size();
    // The display counts its own pixels; Qt's sizes are in scaled ones.
    const qreal ratio = window.windowHandle()->devicePixelRatio();
    const QSize size(qRound(reply->width / ratio), qRound(reply->height / ratio));
    std::free(reply);
    return size;
}
