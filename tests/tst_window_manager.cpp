// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

// The window and its window manager on a real X server, a private Xvfb, where the
// test is the window manager: it frames the window, and in one case tiles it at the
// moment the game first hears of the frame, before the game has acted on it. The game
// centres its window again once the frame is on, and must not do so over a tile.
// Exits 77, skipped, where Xvfb is missing.

#include "private_display.h"
#include "scene/scene_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QRect>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// The frame: a border of 1 px, a title bar of 20 above the window.
constexpr int border = 1;
constexpr int title = 20;
const QSize tile(640, 900);

void round_trip(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// A connection of its own that takes what the game asks of the root's children:
// it grants every request to place or size a window, noting those of the framed one.
class Manager
{
public:
    Manager()
        : x_(xcb_connect(nullptr, nullptr))
        , root_(xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root)
    {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_, root_, XCB_CW_EVENT_MASK, &mask);
        round_trip(x_);
    }
    ~Manager() { xcb_disconnect(x_); }
    Manager(const Manager &) = delete;
    Manager &operator=(const Manager &) = delete;

    // Takes what has come so far.
    void handle()
    {
        round_trip(x_);
        while (xcb_generic_event_t *event = xcb_poll_for_event(x_)) {
            const auto type = event->response_type & 0x7f;
            if (type == XCB_MAP_REQUEST)
                frame(reinterpret_cast<xcb_map_request_event_t *>(event)->window);
            else if (type == XCB_CONFIGURE_REQUEST)
                grant(*reinterpret_cast<xcb_configure_request_event_t *>(event));
            std::free(event);
        }
        xcb_flush(x_);
    }

    // The window 640 x 900, its frame in the screen's top-left corner, and the
    // window told so.
    void put_in_tile()
    {
        const std::uint32_t frame[] = {0, 0, std::uint32_t(tile.width() + 2 * border),
                                       std::uint32_t(tile.height() + title + border)};
        xcb_configure_window(x_, frame_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                                 | XCB_CONFIG_WINDOW_HEIGHT, frame);
        const std::uint32_t inner[] = {std::uint32_t(tile.width()), std::uint32_t(tile.height())};
        xcb_configure_window(x_, client_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, inner);
        tell(QRect(QPoint(border, title), tile));
        round_trip(x_);
    }

    bool framed() const { return frame_ != 0; }
    // Where and how large the framed window asked to be: its own place on the screen,
    // which its gravity, static, says the frame goes around.
    const QList<QRect> &asked() const { return asked_; }

private:
    // Framed with the frame's corner where the window asked to be, as window managers
    // commonly place a new window whatever its gravity: the window moves by the frame,
    // and hears of its frame by that move.
    void frame(xcb_window_t window)
    {
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(x_, xcb_get_geometry(x_, window), nullptr);
        client_ = window;
        frame_ = xcb_generate_id(x_);
        // What the window asks of its new parent comes here too.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_create_window(x_, XCB_COPY_FROM_PARENT, frame_, root_, g->x, g->y, g->width + 2 * border,
                          g->height + title + border, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_EVENT_MASK, &mask);
        xcb_reparent_window(x_, window, frame_, border, title);
        xcb_map_window(x_, window);
        xcb_map_window(x_, frame_);
        tell(QRect(g->x + border, g->y + title, g->width, g->height));
        std::free(g);
    }

    // Where the window now is on the screen, as a window manager tells it.
    void tell(const QRect &where)
    {
        xcb_configure_notify_event_t told{};
        told.response_type = XCB_CONFIGURE_NOTIFY;
        told.event = client_;
        told.window = client_;
        told.above_sibling = XCB_NONE;
        told.x = std::int16_t(where.x());
        told.y = std::int16_t(where.y());
        told.width = std::uint16_t(where.width());
        told.height = std::uint16_t(where.height());
        xcb_send_event(x_, false, client_, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&told));
    }

    void grant(const xcb_configure_request_event_t &request)
    {
        const std::uint16_t place = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
        const std::uint16_t size = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
        if (request.window != client_ || !frame_) {
            const std::uint32_t values[] = {std::uint32_t(request.x), std::uint32_t(request.y), request.width,
                                            request.height};
            // Values go in the order of the mask's bits, those not asked for left out.
            std::uint32_t given[4];
            int n = 0;
            for (int bit = 0; bit < 4; ++bit)
                if (request.value_mask & (1 << bit))
                    given[n++] = values[bit];
            xcb_configure_window(x_, request.window, request.value_mask & (place | size), given);
            return;
        }
        asked_.append(QRect(request.x, request.y, request.width, request.height));
        if (request.value_mask & place) {
            const std::uint32_t at[] = {std::uint32_t(request.x - border), std::uint32_t(request.y - title)};
            xcb_configure_window(x_, frame_, place, at);
        }
        if (request.value_mask & size) {
            const std::uint32_t inner[] = {request.width, request.height};
            const std::uint32_t outer[] = {request.width + 2u * border, request.height + std::uint32_t(title + border)};
            xcb_configure_window(x_, client_, size, inner);
            xcb_configure_window(x_, frame_, size, outer);
        }
    }

    xcb_connection_t *x_;
    xcb_window_t root_;
    xcb_window_t client_ = 0;
    xcb_window_t frame_ = 0;
    QList<QRect> asked_;
};

// Puts the window in its tile from within the game's handling of the move by which it
// first hears of its frame, before the window itself has seen that move: the moment a
// game busy or starved may be in when a window manager tiles it.
class TileOnFirstFrame : public QObject
{
public:
    TileOnFirstFrame(QWidget &window, Manager &manager)
        : window_(window)
        , manager_(manager)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move && !done_ && window_.frameGeometry() != window_.geometry()) {
            done_ = true;
            manager_.put_in_tile();
        }
        return false;
    }

private:
    QWidget &window_;
    Manager &manager_;
    bool done_ = false;
};

// Every request the game has made so far is on the server, and with the manager.
void game_round_trip()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    round_trip(x11->connection());
}

} // namespace

class tst_WindowManager : public QObject
{
    Q_OBJECT

private slots:
    void once_framed_data();
    void once_framed();
};

void tst_WindowManager::once_framed_data()
{
    QTest::addColumn<bool>("tiled");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("frame_at");
    QTest::addColumn<QList<QRect>>("asked");
    // On a screen of 1280 x 1024, the frame 702 x 571 in its middle: at 289, 226, and
    // the window inside it at 290, 246.
    QTest::newRow("framed: centred again, frame and all")
            << false << QSize(700, 550) << QPoint(289, 226) << QList<QRect>{QRect(290, 246, 700, 550)};
    QTest::newRow("tiled as it hears of its frame: left in the tile")
            << true << tile << QPoint(0, 0) << QList<QRect>{};
}

void tst_WindowManager::once_framed()
{
    QFETCH(bool, tiled);
    QFETCH(QSize, size);
    QFETCH(QPoint, frame_at);
    QFETCH(QList<QRect>, asked);

    Manager manager;
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(Qt::white);
    SceneWindow window(picture);
    std::optional<TileOnFirstFrame> tiling;
    if (tiled)
        tiling.emplace(window, manager);
    window.centre_on_screen();
    window.show();

    const auto where = [&] {
        manager.handle();
        return window.frameGeometry().topLeft() == frame_at && window.size() == size;
    };
    QTRY_VERIFY_WITH_TIMEOUT(where(), 10000);
    game_round_trip();
    manager.handle();
    QCOMPARE(manager.asked(), asked);
    QVERIFY(manager.framed());
}

int main(int argc, char *argv[])
{
    return run_on_private_display<tst_WindowManager>(argc, argv);
}

#include "tst_window_manager.moc"
