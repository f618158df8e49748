// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/scene.h"

#include "readers/spoken_form.h"

#include "platform/alarm.h"
#include "platform/display.h"
#include "readers/announcer.h"
#include "scene/scene_window.h"
#include "scene/drawing_cursor.h"
#include "question/question_panel.h"
#include "platform/picture_file.h"
#include "platform/server_clock.h"
#include "scene/scene_plane.h"
#include "scene/text_style.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QTimer>
#include <QWindow>


using namespace std::chrono_literals;

namespace {

// Where-am-I on the question's field gives what the message line says, the lives left
// among it, while the question covers the scene; readers say it as the question opens.
void remind(QuestionPanel *question, const QLabel *message_line)
{
    if (question)
        question->set_reminder(message_line->text());
}

} // namespace

Scene::Scene(const QImage &picture)
    : s(std::make_unique<SceneWindow>(picture))
    , picture_as_read_(picture)
    , announcer_(new QWidget(s.get()))
    , alarm_(std::make_unique<Alarm>())
{
    pen = &s->add_cursor();
    t = &s->add_cursor();
    r = &s->add_cursor();

    pen->hide();
    pen->set_colours(Qt::black, Qt::black);
    pen->go_to({0, 220});
    pen->write(QStringLiteral("ZIRKOVA"), style_title);

    const QString hint = QStringLiteral("(Hint: answer is a multiple of 10\u00B0)");
    r->hide();
    r->set_colours(Qt::black, Qt::black);
    r->go_to({0, -260});
    r->write(hint, style_hint);

    // For screen readers, which find no text in a drawing: the window's name, as the
    // dialog's, since the program sets no title; the title and the message line as
    // text where `pen` and `r` draw them. Each message is told by the announcer.
    make_frame(s.get());
    s->setAccessibleName(QStringLiteral("Zirkova"));
    // The title is the window's name in capitals, and named so: readers that review a
    // named window give its name a line of its own unless something in it has the same
    // name, and the title would no longer be the top line.
    add_text_for_readers(s.get(), QStringLiteral("ZIRKOVA"), QRect(0, 0, scene_size.width(), 80),
                         QStringLiteral("Zirkova"));
    message_line_ = add_text_for_readers(s.get(), hint, QRect(0, scene_size.height() - 80, scene_size.width(), 80));
    make_announcer(announcer_);
    hold_text(announcer_, hint);

    // The arrow: a base 20 units wide across the heading, the apex 10 units ahead.
    t->hide();
    t->set_shape(QPolygonF({{0, -10}, {10, 0}, {0, 10}}), 1.5, 12, 1);
    t->set_colours(Qt::red, Qt::black);
    t->go_to({0, -150});
    t->set_heading(0);
    t->show();

    QObject::connect(s.get(), &SceneWindow::closed, s.get(), [this] { open_ = false; });
}

Scene::~Scene() = default;

void Scene::show()
{
    s->centre_on_screen();
    s->show();
    // Building and styling the question takes tens of milliseconds, which would make
    // the first question late, and the icon's larger sizes a few, which would make the
    // first frame late. Both are done while the pointer rests, after the first frame
    // is on screen, so that neither the frame nor the question waits for them. So is
    // giving back a large picture's pixels, of which the window keeps only what it
    // shows: unmapping a 5000 x 5000 picture takes 8 ms.
    QTimer::singleShot(250ms, s.get(), [this] {
        picture_as_read_ = QImage();
        give_windows_the_icon({48, 64, 128, 256});
        build_question();
    });
}

void Scene::build_question()
{
    if (question_)
        return;
    // Only the question reads the server's clock, and finding it is a round trip to the
    // server, which the first frame need not wait for.
    clock_ = std::make_unique<ServerClock>();
    question_ = new QuestionPanel(s.get(), question_band);
    question_->set_clock({[this] { clock_->mark(s->windowHandle()); },
                          [this](const QInputEvent &key) { return clock_->before_mark(key); }});
    remind(question_, message_line_);
    question_->ensurePolished();
    question_->adjustSize();
    // Drawing it once, off screen, fills the caches its first showing would fill.
    question_->grab();
}

bool Scene::still_open_after_pause(std::chrono::milliseconds duration)
{
    if (!open_)
        return false;
    // The pause runs the event loop, so the window repaints and can be closed;
    // closing it ends the pause at once.
    // A pause that follows a redraw is counted from the moment the redraw was on the
    // server, so that what the program does between the two does not add up.
    const Alarm::Clock::time_point start = drawn_at_.value_or(Alarm::Clock::now());
    drawn_at_.reset();
    QEventLoop loop;
    QObject::connect(alarm_.get(), &Alarm::rang, &loop, &QEventLoop::quit);
    QObject::connect(s.get(), &SceneWindow::closed, &loop, &QEventLoop::quit);
    alarm_->set_at(start + duration);
    loop.exec();
    return open_;
}

void Scene::set_pointer_heading(double heading)
{
    t->set_heading(heading);
    // On screen now, not when the event loop next runs: the sweep's timing depends on it.
    put_on_screen(t->footprint());
}

void Scene::put_on_screen(const QRect &part)
{
    s->repaint(part);
    // A round trip to the display server: it answers once it has carried out every
    // request before it, the step's pixels among them, so the step is on the server
    // when this returns. (Starting the backing store's next paint would wait for the
    // server as well, but crashes in Qt when the window is not yet exposed, as on a
    // machine too busy to have mapped it by the first step.)
    if (s->isVisible())
        QGuiApplication::sync();
    drawn_at_ = Alarm::Clock::now();
}

std::optional<Answer> Scene::ask_guess()
{
    build_question();
    // Keys typed before the question are dropped by the time they were pressed. Where
    // the display's clock cannot be read, those already queued are at least let
    // through to the window, which takes none, rather than typed into the field.
    if (!clock_->readable())
        QCoreApplication::processEvents();
    if (!open_)
        return std::nullopt;
    // A question about a pointer nobody can see makes no sense; the question is asked
    // in the window, so it comes to the front with it, as a dialog would.
    if (s->isMinimized())
        s->setWindowState(s->windowState() & ~Qt::WindowMinimized);
    // Only when it is not active already: on Wayland, asking again takes the activation
    // away until the compositor gives it back, and the field's focus waits for it, so
    // that readers heard of the question late.
    if (!s->isActiveWindow()) {
        s->raise();
        s->activateWindow();
    }
    return question_->ask();
}

void Scene::show_message(const QString &text)
{
    r->clear();
    r->write(text, style_message);
    const QString spoken = spoken_form(text);
    message_line_->setText(spoken);
    remind(question_, message_line_);
    // The pause after a message counts from when the player sees it, and left to the
    // event loop the window is painted some milliseconds into the pause. The whole
    // window: where the question was, the scene shows again, in the same frame.
    put_on_screen(s->rect());
    // Told once it is on the screen, so that a reader hears it as it is seen, not
    // before: on a busy machine the paint could otherwise come a tenth of a second
    // after the words.
    announce(announcer_, spoken);
}

std::unique_ptr<Scene> set_up_scene()
{
    const QImage picture = read_picture("angle.png");
    if (picture.isNull())
        return nullptr;
    auto scene = std::make_unique<Scene>(picture);
    scene->show();
    return scene;
}

void Scene::focus_message_line()
{
    message_line_->setFocus(Qt::OtherFocusReason);
}

void run_until_closed(Scene &scene)
{
    if (!scene.is_open())
        return;
    // The game is over: where-am-I and braille give the last message from here on.
    scene.focus_message_line();
    QEventLoop loop;
    QObject::connect(&scene.window(), &SceneWindow::closed, &loop, &QEventLoop::quit);
    loop.exec();
}
