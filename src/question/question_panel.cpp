// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "question/question_panel.h"

#include "readers/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSizePolicy>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A panel inside the window, yet modal all the same: screen readers are told so, and
// that it is the question's dialog.
class PanelInterface : public QAccessibleWidget
{
public:
    explicit PanelInterface(QWidget *panel)
        : QAccessibleWidget(panel, QAccessible::Dialog)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

QAccessibleInterface *panel_interface(const QString &class_name, QObject *object)
{
    if (class_name != QLatin1String("QuestionPanel") || !object->isWidgetType())
        return nullptr;
    return new PanelInterface(static_cast<QWidget *>(object));
}

// Relative luminance and contrast ratio, as WCAG defines them for sRGB.
double luminance(const QColor &colour)
{
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The red of a refusal that reads on `background` at 4.5:1 or more, the contrast body
// text needs: a dark red on a light panel, a light one on a dark panel. Below a
// luminance of 0.18, light text has the better contrast.
QColor complaint_colour(const QColor &background)
{
    const bool dark = luminance(background) < 0.18;
    for (int lightness = dark ? 150 : 88; lightness >= 0 && lightness <= 255;
         lightness += dark ? 4 : -4) {
        const QColor red = QColor::fromHsl(351, 255, lightness);
        if (contrast(red, background) >= 4.5)
            return red;
    }
    return dark ? Qt::white : Qt::black;
}

const QString complaint_placeholder = QStringLiteral("Please type a number from 0 to 180.");

// The selection's colours of `palette`, changed where they read below 4.5:1: the game
// selects a refused entry after every complaint, and some styles select in colours that
// do not read (white on Fusion's #308cc6 is 3.69:1). The highlight keeps its hue and
// goes darker under light text, lighter under dark text, until it reads.
QPalette readable_selection(QPalette palette)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        QColor text = palette.color(group, QPalette::HighlightedText);
        QColor back = palette.color(group, QPalette::Highlight);
        const bool darker = luminance(text) >= luminance(back);
        const QColor hsl = back.toHsl();
        for (int lightness = hsl.lightness(); contrast(text, back) < 4.5 && lightness > 0 && lightness < 255;) {
            lightness = std::clamp(lightness + (darker ? -4 : 4), 0, 255);
            back = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
        }
        if (contrast(text, back) < 4.5)
            text = contrast(Qt::white, back) > contrast(Qt::black, back) ? QColor(Qt::white) : QColor(Qt::black);
        palette.setColor(group, QPalette::Highlight, back);
        palette.setColor(group, QPalette::HighlightedText, text);
    }
    return palette;
}

} // namespace

QuestionPanel::QuestionPanel(QWidget *parent, Band band)
    : QFrame(parent)
    , band_(std::move(band))
    , field_(new QLineEdit)
    , complaint_(new QLabel)
{
    static const bool installed = (QAccessible::installFactory(panel_interface), true);
    Q_UNUSED(installed);
    setAccessibleName(QStringLiteral("Zirkova"));
    setWindowTitle(QStringLiteral("Zirkova"));
    // Drawn from the palette alone, so that the complaint's colour is chosen against
    // what is really behind it: some styles fill their own panels with colours of
    // their own.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);

    title_ = new QLabel(QStringLiteral("Zirkova"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);

    const QString prompt = QStringLiteral("Your answer (0\u2013180, multiple of 10):");
    prompt_ = new QLabel(prompt);
    prompt_->setBuddy(field_);
    field_->setAccessibleName(prompt);
    // One character more than is read, so that a paste too long to read is refused
    // as too long instead of being cut to something that reads.
    field_->setMaxLength(int(longest_entry) + 1);
    field_->installEventFilter(this);

    // The complaint keeps its place while hidden, so the panel does not jump.
    complaint_->setText(complaint_placeholder);
    QSizePolicy keep_place = complaint_->sizePolicy();
    keep_place.setRetainSizeWhenHidden(true);
    // Nor does it widen the panel, which would squeeze the prompt and the field.
    keep_place.setHorizontalPolicy(QSizePolicy::Ignored);
    complaint_->setSizePolicy(keep_place);
    complaint_->hide();
    colour_complaint();

    ok_ = new QPushButton(tr("OK"));
    cancel_ = new QPushButton(tr("Cancel"));
    // Enter on a button presses that button; in the field it accepts.
    ok_->setAutoDefault(true);
    cancel_->setAutoDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QuestionPanel::submit);
    connect(cancel_, &QPushButton::clicked, this, &QuestionPanel::cancel);

    auto *layout = new QGridLayout(this);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(1);
    arrange(false);
    set_type(QFont());

    setFocusProxy(field_);
    hide();
    parent->installEventFilter(this);
}

QuestionPanel::~QuestionPanel() = default;

std::optional<Answer> QuestionPanel::ask()
{
    answer_.reset();
    field_->clear();
    complaint_->hide();
    // Hidden, it keeps its place: the place of a one-line complaint, whatever the last was.
    complaint_->setText(complaint_placeholder);
    announcer_for(this)->hide();
    place();
    renew_for_readers(this);
    show();
    raise();
    field_->setFocus();
    if (clock_.shown) {
        // Drawn now, so that the time taken is the time the player could see it.
        repaint();
        clock_.shown();
    }
    QEventLoop waiting;
    waiting_ = &waiting;
    waiting.exec();
    waiting_ = nullptr;
    return answer_;
}

void QuestionPanel::submit()
{
    const Reading reading = parse_entry(field_->text(), locale());
    if (const Answer *answer = std::get_if<Answer>(&reading)) {
        finish(*answer);
        return;
    }
    answer_.reset();
    complaint_->setText(complaint(std::get<Refusal>(reading), locale()));
    complaint_->show();
    // Wrapped, in a small window, a longer complaint may need a line more.
    if (stacked_)
        place();
    announce(announcer_for(this), complaint_->text());
    field_->selectAll();
    field_->setFocus();
}

void QuestionPanel::cancel()
{
    finish(std::nullopt);
}

void QuestionPanel::finish(std::optional<Answer> answer)
{
    answer_ = answer;
    if (menu_)
        menu_->close();
    // Hidden, the panel would keep the focus where it was, having nowhere else to put
    // it, and the field's caret would blink on unseen, waking the game twice a second.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    hide();
    if (waiting_)
        waiting_->quit();
}

void QuestionPanel::set_clock(Clock clock)
{
    clock_ = std::move(clock);
}

void QuestionPanel::set_reminder(const QString &text)
{
    field_->setAccessibleDescription(text);
}

void QuestionPanel::arrange(bool stacked)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    if (stacked_ == stacked && grid->count() > 0)
        return;
    stacked_ = stacked;
    for (QWidget *widget : {static_cast<QWidget *>(title_), static_cast<QWidget *>(prompt_),
                            static_cast<QWidget *>(field_), static_cast<QWidget *>(ok_),
                            static_cast<QWidget *>(cancel_), static_cast<QWidget *>(complaint_)})
        grid->removeWidget(widget);
    for (int column = 0; column < 5; ++column)
        grid->setColumnStretch(column, 0);
    grid->setContentsMargins(stacked ? QMargins(4, 1, 4, 1) : QMargins(8, 3, 8, 3));
    prompt_->setWordWrap(stacked);
    complaint_->setWordWrap(stacked);
    if (!stacked) {
        // One line for the question and its buttons, one for the complaint: the band
        // between the title and the scale is 63 pixels high.
        grid->addWidget(title_, 0, 0);
        // Only once it is inside the panel: shown without a parent, it would open as a
        // window of its own, and take the activation from the game's.
        title_->show();
        grid->addWidget(prompt_, 0, 1);
        grid->addWidget(field_, 0, 2);
        grid->addWidget(ok_, 0, 3);
        grid->addWidget(cancel_, 0, 4);
        grid->addWidget(complaint_, 1, 1, 1, 4);
    } else {
        // Narrow: the prompt above the field and its buttons, each line wrapped to
        // the width there is. The scene's own title is behind, so the panel's goes.
        title_->hide();
        grid->addWidget(prompt_, 0, 0, 1, 4);
        grid->addWidget(field_, 1, 0);
        grid->addWidget(ok_, 1, 1);
        grid->addWidget(cancel_, 1, 2);
        grid->setColumnStretch(3, 1);
        grid->addWidget(complaint_, 2, 0, 1, 4);
    }
}

void QuestionPanel::set_type(const QFont &font)
{
    // An empty font is the style's own, which the panel then follows as it changes.
    setFont(font);
    // Room for "180.5°" and a little more; the panel must fit between title and scale.
    field_->setFixedWidth(field_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    layout()->activate();
}

void QuestionPanel::place()
{
    const QSize area = parentWidget()->size();
    const QRectF band = band_(area);
    arrange(false);
    set_type(QFont());
    QSize size = sizeHint();
    QRectF room = band;
    if (size.width() > band.width() || size.height() > band.height()) {
        // Where the band cannot hold it, the panel covers the title instead, from the
        // top of the window down to the band's end above the scale's labels, on as
        // many lines as it needs, its type made smaller only where even that is too
        // low: so the labels, the pointer and the message line stay in view, and the
        // prompt is read whole, with its bounds.
        room = QRectF(0, 0, area.width(), std::floor(band.bottom()));
        arrange(true);
        layout()->activate();
        // The whole width, so that the lines wrap as little as they can.
        const int width = area.width();
        QFont type = font();
        auto height = [&] { return layout()->totalHeightForWidth(width); };
        while (height() > room.height() && type.pointSizeF() > least_type_size) {
            type.setPointSizeF(std::max(type.pointSizeF() - 0.5, least_type_size));
            set_type(type);
        }
        size = QSize(width, std::min(height(), area.height()));
    }
    size = size.boundedTo(area);
    // Centred in the band; where even the smallest type is too high for the room, it
    // hangs from the room's top, covering what is below rather than what is above.
    const int left = int(std::floor(room.center().x() - size.width() / 2.0));
    const int top = size.height() <= room.height()
            ? int(std::floor(room.top() + (room.height() - size.height()) / 2))
            : int(std::ceil(room.top()));
    setGeometry(std::clamp(left, 0, std::max(area.width() - size.width(), 0)), top, size.width(),
                size.height());
    // Laid out now, not when the event loop next runs, so that it is drawn as placed.
    layout()->activate();
}

void QuestionPanel::colour_complaint()
{
    QPalette palette = complaint_->palette();
    palette.setColor(QPalette::WindowText, complaint_colour(this->palette().color(backgroundRole())));
    complaint_->setPalette(palette);
    field_->setPalette(readable_selection(this->palette()));
}

bool QuestionPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && isVisible())
            place();
        // Closing the window ends the game at once, the question with it.
        if (event->type() == QEvent::Close && waiting_)
            finish(std::nullopt);
    } else if (watched == field_ && event->type() == QEvent::KeyPress && clock_.before_shown
               && clock_.before_shown(*static_cast<QInputEvent *>(event))) {
        return true;
    } else if (watched == field_ && event->type() == QEvent::ContextMenu) {
        // The field's own menu would run an event loop inside the question's, which
        // nothing could end until the menu closed: this one is shown without one, and
        // goes with the question.
        QMenu *menu = field_->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        menu_ = menu;
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void QuestionPanel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        submit();
        break;
    case Qt::Key_Escape:
        cancel();
        break;
    default:
        QFrame::keyPressEvent(event);
    }
}

void QuestionPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        colour_complaint();
}
