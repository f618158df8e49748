// SPDX-FileCopyrightText: The Zirkova developers
// SPDX-License-Identifier: MIT

#include "contrast.h"
#include "question/question_panel.h"
#include "scene/scene_plane.h"
#include "spoken.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

class tst_QuestionPanel : public QObject
{
    Q_OBJECT

private slots:
    void entry_data();
    void entry();
    void ending_data();
    void ending();
    void looks();
    void place_data();
    void place();
    void complaint_reads_data();
    void complaint_reads();
    void selection_reads_data();
    void selection_reads();
    void complaint_is_spoken();
    void asks_afresh();
    void type_ahead_data();
    void type_ahead();
};

namespace {

const QString title = QStringLiteral("Zirkova");
const QString prompt = QStringLiteral("Your answer (0\u2013180, multiple of 10):");

// The game's window, at the size it opens, with the question panel in it.
struct Window
{
    QWidget window;
    QuestionPanel panel{&window, question_band};
    QLineEdit *field = panel.findChild<QLineEdit *>();

    explicit Window(QSize size = QSize(700, 550))
    {
        window.resize(size);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Asks, and plays `player` once the question is open, as the player would.
    std::optional<Answer> ask(const std::function<void()> &player)
    {
        QTimer::singleShot(0, &panel, player);
        return panel.ask();
    }

    QPushButton *button(const QString &text)
    {
        for (QPushButton *button : panel.findChildren<QPushButton *>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    // The line under the question that says why an entry is refused, while it shows.
    QLabel *complaint()
    {
        for (QLabel *label : panel.findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty() && label->text() != title
                && label->text() != prompt)
                return label;
        return nullptr;
    }

    void type(const QString &text, bool pasted = false)
    {
        if (pasted) {
            QApplication::clipboard()->setText(text);
            field->paste();
            return;
        }
        // keyClicks knows only Latin-1; a key event with text types anything.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
};

} // namespace

// The entry reader has its own tests; these show that the panel follows it.
void tst_QuestionPanel::entry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("complaint"); // empty when accepted

    const QLocale german(QLocale::German, QLocale::Germany);
    auto good = [](const char *name, const QString &typed, double value,
                   const QLocale &locale = QLocale::c(), bool pasted = false) {
        QTest::newRow(name) << typed << locale << pasted << value << QString();
    };
    auto bad = [](const char *name, const QString &typed, const QString &complaint,
                  const QLocale &locale = QLocale::c(), bool pasted = false) {
        QTest::newRow(name) << typed << locale << pasted << 0.0 << complaint;
    };
    // Zeros, then "40".
    auto forty_in = [](qsizetype length) { return QString(length - 2, QLatin1Char('0')) + "40"; };

    good("a whole number", "45", 45);
    good("a fraction", "12.5", 12.5);
    good("decimal comma in German", "12,5", 12.5, german);
    good("pasted with a zero-width space", "\u200B50", 50, QLocale::c(), true);
    good("fullwidth digits", "\uFF14\uFF15", 45);
    good("a paste as long as the field reads", forty_in(32767), 40, QLocale::c(), true);

    bad("empty", "", "Please type a number from 0 to 180.");
    bad("a word", "forty", "That is not a number. Please type a number from 0 to 180.");
    bad("below 0", "-5", "That is below 0. Please type a number from 0 to 180.");
    bad("above 180", "200", "That is above 180. Please type a number from 0 to 180.");
    bad("sixty thousand in German", "60.000",
        "That \u201C.\u201D may separate thousands. For a fraction, use \u201C,\u201D.",
        german);
    bad("a paste longer than the field reads", forty_in(32768),
        "That is too long to read. Please type a number from 0 to 180.", QLocale::c(), true);
    bad("a paste far longer than the field holds", forty_in(40000),
        "That is too long to read. Please type a number from 0 to 180.", QLocale::c(), true);
}

// OK either closes the panel with the value, or keeps it open with a complaint and
// the entry selected for correction.
void tst_QuestionPanel::entry()
{
    QFETCH(QString, typed);
    QFETCH(QLocale, locale);
    QFETCH(bool, pasted);
    QFETCH(double, value);
    QFETCH(QString, complaint);

    Window open;
    open.panel.setLocale(locale);
    bool kept_open = false, all_selected = false, focused = false, whole_text_shown = false;
    QString complained;
    const std::optional<Answer> answer = open.ask([&] {
        open.type(typed, pasted);
        QTest::keyClick(open.field, Qt::Key_Return);
        kept_open = open.panel.isVisible();
        all_selected = open.field->selectedText() == open.field->text();
        focused = open.panel.focusWidget() == open.field;
        if (QLabel *label = open.complaint()) {
            complained = label->text();
            whole_text_shown = label->width() >= label->sizeHint().width()
                    && open.panel.width() >= open.panel.sizeHint().width();
        }
        if (kept_open)
            QTest::keyClick(open.field, Qt::Key_Escape);
    });

    const bool accepted = complaint.isEmpty();
    QCOMPARE(kept_open, !accepted);
    QCOMPARE(answer.has_value(), accepted);
    if (accepted) {
        QCOMPARE(answer->value, value);
    } else {
        QVERIFY(all_selected);
        QVERIFY(focused);
        QCOMPARE(complained, complaint);
        QVERIFY(whole_text_shown);
    }
}

void tst_QuestionPanel::ending_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("menu_open");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("OK button") << "ok" << false << true;
    QTest::newRow("Enter") << "enter" << false << true;
    QTest::newRow("Cancel button") << "cancel" << false << false;
    QTest::newRow("Escape") << "escape" << false << false;
    QTest::newRow("closing the game's window") << "close" << false << false;
    QTest::newRow("OK, the field's menu open") << "ok" << true << true;
    QTest::newRow("Cancel, the field's menu open") << "cancel" << true << false;
    QTest::newRow("closing the window, the field's menu open") << "close" << true << false;
}

// Each way out ends the question and takes the panel, and the field's menu if it is
// open, off the window.
void tst_QuestionPanel::ending()
{
    QFETCH(QString, how);
    QFETCH(bool, menu_open);
    QFETCH(bool, accepted);

    Window open;
    QPointer<QMenu> menu;
    const std::optional<Answer> answer = open.ask([&] {
        open.type(QStringLiteral("70"));
        if (menu_open) {
            QContextMenuEvent right_click(QContextMenuEvent::Mouse, QPoint(5, 5),
                                          open.field->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(open.field, &right_click);
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QVERIFY(menu->isVisible());
        }
        if (how == "ok")
            menu_open ? open.button("OK")->click()
                      : QTest::mouseClick(open.button("OK"), Qt::LeftButton);
        else if (how == "enter")
            QTest::keyClick(open.field, Qt::Key_Enter);
        else if (how == "cancel")
            menu_open ? open.button("Cancel")->click()
                      : QTest::mouseClick(open.button("Cancel"), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(open.field, Qt::Key_Escape);
        else
            open.window.close();
    });

    QVERIFY(!open.panel.isVisible());
    // Nor does the field keep the focus, or its caret would go on blinking unseen.
    QVERIFY(!open.field->hasFocus());
    QCOMPARE(answer.has_value(), accepted);
    if (accepted)
        QCOMPARE(answer->value, 70.0);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    if (menu_open) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!menu);
    }
}

void tst_QuestionPanel::looks()
{
    Window open;
    QStringList shown;
    QAccessibleInterface *panel = nullptr;
    bool focused = false;
    QString entry = QStringLiteral("not asked");
    open.ask([&] {
        for (const QLabel *label : open.panel.findChildren<QLabel *>())
            if (label->isVisible())
                shown << label->text();
        focused = open.panel.focusWidget() == open.field && open.field->hasFocus();
        entry = open.field->text();
        panel = QAccessible::queryAccessibleInterface(&open.panel);
        QTest::keyClick(open.field, Qt::Key_Escape);
    });
    QCOMPARE(shown, (QStringList{"Zirkova", "Your answer (0\u2013180, multiple of 10):"}));
    QVERIFY(focused);
    QCOMPARE(entry, QString());
    QCOMPARE(open.field->accessibleName(), QStringLiteral("Your answer (0\u2013180, multiple of 10):"));
    const auto labels = open.panel.findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [&](QLabel *label) {
        return label->text() == QStringLiteral("Your answer (0\u2013180, multiple of 10):")
                && label->buddy() == open.field;
    }));
    QVERIFY(open.button("OK"));
    QVERIFY(open.button("Cancel"));
    QVERIFY(panel);
    QCOMPARE(panel->role(), QAccessible::Dialog);
    QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Zirkova"));
    QVERIFY(panel->state().modal);
    // Inside the game's window, not a window of its own.
    QVERIFY(!open.panel.isWindow());
    QCOMPARE(open.panel.window(), &open.window);
}

void tst_QuestionPanel::place_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("band"); // the rows and columns the panel must keep within

    // The band is the scene's rows 56 to 118, between the title's box (which ends at
    // row 55) and the "90°" label (from row 122) above the scale, across the scene.
    QTest::newRow("700 x 550, as it opens") << QSize(700, 550) << QRect(0, 56, 700, 63);
    QTest::newRow("full screen, 1280 x 1024: centred") << QSize(1280, 1024) << QRect(290, 293, 700, 63);
    QTest::newRow("maximised, 1280 x 996: centred") << QSize(1280, 996) << QRect(290, 279, 700, 63);
    // 640 x 455 shows the scene at 455 / 550 of its size, 579 pixels wide from x 30.5.
    const double scale = 455.0 / 550;
    QTest::newRow("a 640 x 480 screen, 640 x 455: scaled")
            << QSize(640, 455)
            << QRectF(30.5, 56 * scale, 700 * scale, 63 * scale).toAlignedRect();
    // Smaller, the band is too low for the panel, which may then cover the title, but
    // nothing from the "90°" label's top, scene row 122, down.
    // 400 x 300: the scene at 300 / 550, from row 0; the label from row 66.5.
    QTest::newRow("400 x 300, a user's resize") << QSize(400, 300) << QRect(0, 0, 400, 66);
    // 320 x 240: at 240 / 550, the label from row 53.2.
    QTest::newRow("320 x 240") << QSize(320, 240) << QRect(0, 0, 320, 53);
    // A 300 x 550 tile: at 300 / 700, the scene from row 157.1, the label from row 209.4.
    QTest::newRow("a 300 px wide tile, 300 x 550") << QSize(300, 550) << QRect(0, 0, 300, 209);
    QTest::newRow("a 300 px wide tile, 300 x 1000") << QSize(300, 1000) << QRect(0, 0, 300, 434);
}

// Whether `label` shows all of its text, on as many lines as it wraps to.
bool shown_whole(const QLabel *label)
{
    if (!label || !label->isVisible())
        return false;
    const QSize needed = label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width()))
                                           : label->sizeHint();
    return label->width() >= needed.width() && label->height() >= needed.height()
            && label->parentWidget()->rect().contains(label->geometry());
}

// The panel lies between the title and the scale, centred on the scene, the same place
// for every question; its prompt and a complaint are read whole.
void tst_QuestionPanel::place()
{
    QFETCH(QSize, window);
    QFETCH(QRect, band);

    Window open(window);
    QList<QRect> places;
    bool prompt_whole = false, complaint_whole = false;
    for (int question = 0; question < 2; ++question)
        open.ask([&] {
            places << open.panel.geometry();
            for (const QLabel *label : open.panel.findChildren<QLabel *>())
                if (label->text() == prompt)
                    prompt_whole = shown_whole(label);
            open.type(QStringLiteral("forty"));
            QTest::keyClick(open.field, Qt::Key_Return);
            complaint_whole = shown_whole(open.complaint());
            places << open.panel.geometry();
            QTest::keyClick(open.field, Qt::Key_Escape);
        });
    QVERIFY(prompt_whole);
    QVERIFY(complaint_whole);
    // Each question opens in the same place; a complaint that needs another line moves
    // the panel only where it is stacked over the title, the band being too low.
    QCOMPARE(places.size(), 4);
    QCOMPARE(places[2], places[0]);
    QCOMPARE(places[3], places[1]);
    if (band.top() > 0)
        QCOMPARE(places[1], places[0]);
    for (const QRect &at : places) {
        QVERIFY2(band.contains(at), qPrintable(QStringLiteral("the panel is at %1,%2 %3x%4")
                                               .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())));
        QVERIFY2(std::abs(at.center().x() - band.center().x()) <= 1, qPrintable(QString::number(at.center().x())));
    }
}

namespace {

// A palette as qt6ct keeps it: one colour per role, in the order of QPalette's roles.
QPalette qt6ct_palette(const QString &file)
{
    QSettings scheme(file, QSettings::IniFormat);
    const QStringList colours = scheme.value("ColorScheme/active_colors").toStringList();
    QPalette palette;
    for (int role = 0; role < colours.size() && role < QPalette::NColorRoles; ++role)
        palette.setColor(QPalette::ColorRole(role), QColor(colours[role].trimmed()));
    return palette;
}

// The application drawn by a theme while this lives: a style, with its own palette or
// a qt6ct colour scheme; then Fusion and the palette before, as the other tests have.
class Theme
{
public:
    Theme(const QString &style, const QString &palette_file) : before_(QApplication::palette())
    {
        std::unique_ptr<QStyle> drawn_by(QStyleFactory::create(style));
        if (!drawn_by)
            missing_ = style + " is not installed (adwaita-qt6)";
        else if (!palette_file.isEmpty() && !QFile::exists(palette_file))
            missing_ = palette_file + " is not installed (qt6ct)";
        if (!missing_.isEmpty())
            return;
        const QPalette palette = palette_file.isEmpty() ? drawn_by->standardPalette()
                                                        : qt6ct_palette(palette_file);
        QApplication::setStyle(drawn_by.release());
        QApplication::setPalette(palette);
    }
    ~Theme()
    {
        if (!missing_.isEmpty())
            return;
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(before_);
    }
    Theme(const Theme &) = delete;
    Theme &operator=(const Theme &) = delete;

    // Why the theme cannot be drawn here, or an empty text.
    QString missing() const { return missing_; }

private:
    QPalette before_;
    QString missing_;
};

// Of the colours counted in some pixels: the one most of them show, and the contrast
// of the colour furthest from it.
struct Reading
{
    QRgb ground;
    double contrast;
};

Reading reading(const QHash<QRgb, int> &counts)
{
    Reading read{counts.isEmpty() ? 0 : counts.cbegin().key(), 1};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(read.ground))
            read.ground = it.key();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        read.contrast = std::max(read.contrast, contrast(it.key(), read.ground));
    return read;
}

} // namespace

void tst_QuestionPanel::complaint_reads_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("palette_file"); // a qt6ct colour scheme, or the style's own

    QTest::newRow("Fusion") << "Fusion" << "";
    QTest::newRow("Adwaita-Dark") << "Adwaita-Dark" << "";
    QTest::newRow("qt6ct's darker") << "Fusion" << "/usr/share/qt6ct/colors/darker.conf";
    QTest::newRow("Adwaita-HighContrast") << "Adwaita-HighContrast" << "";
    QTest::newRow("Adwaita-HighContrastInverse") << "Adwaita-HighContrastInverse" << "";
}

// The complaint reads at 4.5:1 or more against the panel as it is drawn, in light and
// dark themes alike: measured on the drawn panel, between its text and what is around.
// Drawn by each theme, the panel still fits between the title and the scale.
void tst_QuestionPanel::complaint_reads()
{
    QFETCH(QString, style);
    QFETCH(QString, palette_file);

    const Theme theme(style, palette_file);
    if (!theme.missing().isEmpty())
        QSKIP(qPrintable(theme.missing()));

    Window open;
    QImage panel;
    QRect complaint_at, panel_at;
    open.ask([&] {
        panel_at = open.panel.geometry();
        open.type(QStringLiteral("abc"));
        QTest::keyClick(open.field, Qt::Key_Return);
        if (QLabel *label = open.complaint()) {
            complaint_at = label->geometry();
            panel = open.panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        }
        QTest::keyClick(open.field, Qt::Key_Escape);
    });

    QVERIFY(!panel.isNull());
    QVERIFY2(QRect(0, 56, 700, 63).contains(panel_at),
             qPrintable(QStringLiteral("rows %1 to %2").arg(panel_at.top()).arg(panel_at.bottom())));
    // The background is the colour most of the complaint's box shows; the text's own
    // colour is the one furthest from it there.
    QHash<QRgb, int> counts;
    for (int y = complaint_at.top(); y <= complaint_at.bottom(); ++y)
        for (int x = complaint_at.left(); x <= complaint_at.right(); ++x)
            ++counts[panel.pixel(x, y)];
    const auto [background, best] = reading(counts);
    QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3:1").arg("the complaint")
                                     .arg(QColor(background).name()).arg(best)));
    // And the panel is not simply the window's colour behind it: it is the panel's.
    QCOMPARE(QColor(background), open.panel.palette().color(open.panel.backgroundRole()));
}

void tst_QuestionPanel::selection_reads_data()
{
    complaint_reads_data();
}

// The refused entry, which the panel selects after each complaint, reads at 4.5:1 or
// more in every theme the complaint is measured in: measured on the drawn field,
// between the selection's fill and its text.
void tst_QuestionPanel::selection_reads()
{
    QFETCH(QString, style);
    QFETCH(QString, palette_file);

    const Theme theme(style, palette_file);
    if (!theme.missing().isEmpty())
        QSKIP(qPrintable(theme.missing()));

    Window open;
    QImage field, unselected;
    open.ask([&] {
        open.type(QStringLiteral("WWWWWW"));
        unselected = open.field->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTest::keyClick(open.field, Qt::Key_Return);
        field = open.field->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTest::keyClick(open.field, Qt::Key_Escape);
    });

    QVERIFY(!field.isNull());
    QCOMPARE(field.size(), unselected.size());
    // The selection's fill is the colour most of the pixels that the selecting changed
    // show; its text is the colour furthest from it among them.
    QHash<QRgb, int> counts;
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            if (field.pixel(x, y) != unselected.pixel(x, y))
                ++counts[field.pixel(x, y)];
    QVERIFY2(!counts.isEmpty(), "the entry was not selected");
    const auto [fill, best] = reading(counts);
    QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("the selected entry on %1: %2:1")
                                     .arg(QColor(fill).name()).arg(best)));
}

// Every refusal is spoken, the second in a row too; opening the panel speaks none.
void tst_QuestionPanel::complaint_is_spoken()
{
    Window open;
    Spoken spoken;
    QStringList before_refusing;
    QString shown;
    open.ask([&] {
        open.type(QStringLiteral("abc"));
        before_refusing = spoken.notifications;
        QTest::keyClick(open.field, Qt::Key_Return);
        QTest::keyClick(open.field, Qt::Key_Return);
        if (QLabel *label = open.complaint())
            shown = label->text();
        QTest::keyClick(open.field, Qt::Key_Escape);
    });
    const QString complaint = QStringLiteral("That is not a number. Please type a number from 0 to 180.");
    QCOMPARE(before_refusing, QStringList());
    QCOMPARE(shown, complaint);
    QCOMPARE(spoken.notifications, (QStringList{complaint, complaint}));
}

// The one panel serves every question: each opens empty, with no complaint and no
// answer left from the last.
void tst_QuestionPanel::asks_afresh()
{
    Window open;
    QStringList seen;
    auto answer = [&](const QString &text) {
        return open.ask([&, text] {
            seen << open.field->text();
            const auto labels = open.panel.findChildren<QLabel *>();
            seen << QString::number(std::count_if(labels.begin(), labels.end(),
                                                  [](QLabel *label) { return label->isVisible(); }));
            QTest::keyClicks(open.field, text);
            QTest::keyClick(open.field, Qt::Key_Return);
            if (open.panel.isVisible())
                QTest::keyClick(open.field, Qt::Key_Escape);
        });
    };
    QCOMPARE(answer("abc").has_value(), false);
    const std::optional<Answer> second = answer("40");
    QVERIFY(second.has_value());
    QCOMPARE(second->value, 40.0);
    QCOMPARE(answer(QString()).has_value(), false);
    QCOMPARE(seen, (QStringList{"", "2", "", "2", "", "2"}));
}

void tst_QuestionPanel::type_ahead_data()
{
    QTest::addColumn<QList<int>>("pressed"); // when each key was pressed, in ms of the clock
    QTest::addColumn<QString>("entry");

    // The panel is shown at 5000 ms; the keys type "4", "0", "7", in this order.
    QTest::newRow("all before") << QList<int>{4990, 4995, 4999} << QString();
    QTest::newRow("all as it is shown and after") << QList<int>{5000, 5001, 6000} << "407";
    QTest::newRow("the first before") << QList<int>{4999, 5000, 5010} << "07";
    // Handled late and out of time's order, as after a stop: the time decides.
    QTest::newRow("a late one among them") << QList<int>{5003, 4000, 5005} << "47";
}

// Keys pressed before the question is on screen never reach its field, whenever they
// are handled; the panel is on screen when it is said to be shown.
void tst_QuestionPanel::type_ahead()
{
    QFETCH(QList<int>, pressed);
    QFETCH(QString, entry);

    Window open;
    const quint64 shown_at = 5000;
    int shown = 0;
    bool visible_when_shown = false;
    open.panel.set_clock({[&] {
                              ++shown;
                              visible_when_shown = open.panel.isVisible();
                          },
                          [&](const QInputEvent &key) { return key.timestamp() < shown_at; }});
    QString typed;
    open.ask([&] {
        const QString keys = QStringLiteral("407");
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_4 + (keys[i].unicode() - '4'), Qt::NoModifier, keys.mid(i, 1));
            key.setTimestamp(quint64(pressed[i]));
            QApplication::sendEvent(open.field, &key);
        }
        typed = open.field->text();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        escape.setTimestamp(9000);
        QApplication::sendEvent(open.field, &escape);
    });
    QCOMPARE(typed, entry);
    QCOMPARE(shown, 1);
    QVERIFY(visible_when_shown);
}

QTEST_MAIN(tst_QuestionPanel)
#include "tst_question_panel.moc"
