// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "scene/scene.h"

#include "scene/alarm.h"
#include "scene/announcer.h"
#include "scene/scene_window.h"
#include "scene/drawing_cursor.h"
#include "scene/guess_dialog.h"
#include "scene/held_messages.h"
#include "scene/scene_plane.h"
#include "scene/text_style.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QTimer>

#include <cstdio>

using namespace std::chrono_literals;

Scene::Scene(const QImage &picture)
    : s(std::make_unique<SceneWindow>(picture))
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

    // Where the message line is, for screen readers only: `r` draws it.
    make_announcer(announcer_);
    announcer_->setGeometry(0, scene_size.height() - 80, scene_size.width(), 80);
    announcer_->setAttribute(Qt::WA_TransparentForMouseEvents);
    announcer_->setAccessibleName(hint);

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
    // Building and styling the dialog takes tens of milliseconds, which would make
    // the first question late. It is done while the pointer rests, after the first
    // frame is on screen, so that neither waits for it.
    QTimer::singleShot(250ms, s.get(), [this] { build_dialog(); });
}

void Scene::build_dialog()
{
    if (dialog_)
        return;
    dialog_ = new GuessDialog(s.get());
    dialog_->ensurePolished();
    dialog_->adjustSize();
    // Drawing it once, off screen, fills the caches its first showing would fill.
    dialog_->grab();
}

bool Scene::still_open_after_pause(std::chrono::milliseconds duration)
{
    if (!open_)
        return false;
    // The pause runs the event loop, so the window repaints and can be closed;
    // closing it ends the pause at once.
    QEventLoop loop;
    QObject::connect(alarm_.get(), &Alarm::rang, &loop, &QEventLoop::quit);
    QObject::connect(s.get(), &SceneWindow::closed, &loop, &QEventLoop::quit);
    alarm_->set(duration);
    loop.exec();
    return open_;
}

void Scene::set_pointer_heading(double heading)
{
    t->set_heading(heading);
    // On screen now, not when the event loop next runs: the sweep's timing depends on it.
    s->repaint(t->footprint());
}

std::optional<Answer> Scene::ask_guess()
{
    // Keys typed before the question reach the window, which takes none, and are
    // dropped there rather than typed into the field.
    QCoreApplication::processEvents();
    if (!open_)
        return std::nullopt;
    // A question about a pointer nobody can see makes no sense; the question is asked
    // in the window, so it comes to the front with it, as a dialog would.
    if (s->isMinimized())
        s->setWindowState(s->windowState() & ~Qt::WindowMinimized);
    s->raise();
    s->activateWindow();
    build_dialog();
    return dialog_->ask();
}

void Scene::show_message(const QString &text)
{
    r->clear();
    r->write(text, style_message);
    announce(announcer_, text);
}

std::unique_ptr<Scene> set_up_scene()
{
    // The reader refuses pictures that would decode to more than its allocation
    // limit, so a hostile file cannot exhaust memory. The decoder's own warnings are
    // held back: a picture that is drawn needs none, and a refused one is told in one
    // line.
    HeldMessages messages("cannot read the picture \"angle.png\"");
    QFile file(QStringLiteral("angle.png"));
    QImageReader reader(&file);
    QString reason;
    QImage picture;
    if (QFileInfo(file).isDir())
        reason = QStringLiteral("it is a folder, not a picture");
    else if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    else if (picture = reader.read(); picture.isNull())
        reason = reader.errorString();
    const QString decoder_said = messages.first();
    if (picture.isNull()) {
        if (!decoder_said.isEmpty())
            reason += QStringLiteral(" (%1)").arg(decoder_said);
        std::fprintf(stderr, "zirkova: cannot read the picture \"angle.png\" in %s: %s\n",
                     qPrintable(QDir::currentPath()), qPrintable(reason));
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(picture);
    scene->show();
    return scene;
}

void run_until_closed(Scene &scene)
{
    if (!scene.is_open())
        return;
    QEventLoop loop;
    QObject::connect(&scene.window(), &SceneWindow::closed, &loop, &QEventLoop::quit);
    loop.exec();
}
