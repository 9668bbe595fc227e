/*
 * Drives the main window as a person would: a view is looked up by name, its centre is turned into
 * the widget that a press there reaches, and a real mouse event goes to that widget. Nearly every
 * action ends in settle(), which brings events, posted work and deletions up to date, and
 * advance() moves the virtual clock between two such rounds. The picture and text-order helpers at
 * the end work on any widget or text, without the fixture.
 */
#include "ui_fixture.h"

#include <QApplication>
#include <QDir>
#include <QGlyphRun>
#include <QListView>
#include <QTest>
#include <QTextLayout>
#include <algorithm>

#include "platform_ui/label.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/touch_router.h"
#include "support/build_paths.h"

namespace qv::test {

void ui_test::SetUp()
{
    // The base comes first and, in TearDown(), last: settle() needs its clock_ for as long as the
    // window lives and once more after it has gone.
    app_test::SetUp();
    window_ = std::make_unique<rt::main_window>();
    window_->show();
    window_->activateWindow();
    // activateWindow() is just a request to the platform; this sets Qt's active window directly,
    // so keyboard focus does not wait for an answer.
    QApplication::setActiveWindow(window_.get());
    settle();
}

void ui_test::TearDown()
{
    window_.reset();
    settle();
    app_test::TearDown();
}

rt::page* ui_test::current_page() const { return window_->current_page(); }

rt::page* ui_test::push_page(rt::sub_host* owner, const QString& event_name)
{
    auto* p = new rt::page;
    // Set before the push, so the page's first layout event, run by settle(), already finds its
    // owner.
    p->set_event(owner, event_name);
    window_->nav()->push(p);
    settle();
    return p;
}

rt::view* ui_test::find(const QString& name) const
{
    // Overlays first: they are on top of the page.
    for (QObject* o : window_->overlay_layer()->children()) {
        auto* v = qobject_cast<rt::view*>(o);
        // A removed view can still be among the children; it is passed over together with
        // everything inside it.
        if (!v || v->removed())
            continue;
        if (v->name().compare(name, Qt::CaseInsensitive) == 0)
            return v;
        if (rt::view* found = v->find(name))
            return found;
    }
    if (rt::page* p = current_page()) {
        if (rt::view* found = p->root()->find(name))
            return found;
    }
    return nullptr;
}

void ui_test::click(const QString& name)
{
    rt::view* v = find(name);
    EXPECT_NE(v, nullptr) << "no view named " << name.toStdString();
    // EXPECT_NE records the failure and carries on, so the missing view has to be stepped round
    // here.
    if (v)
        click(v);
}

// The widget that a press at the centre of w (where it is drawn, through mirroring and
// rotation) reaches, as the window would deliver it: views on top (dialog covers, overlays)
// and views that let touches through count.
static std::pair<QWidget*, QPoint> hit(QWidget* w)
{
    QWidget* top = w->window();
    const QPoint p = rt::touch_router::map_to_window(w, QRectF(w->rect()).center()).toPoint();
    QWidget* target = top->childAt(p);
    if (!target)
        target = top;
    // The press point is found in window coordinates, but QTest wants it in those of the widget
    // that receives it.
    return {target, target->mapFrom(top, p)};
}

QListView* ui_test::sheet_list() const
{
    for (auto* list : window_->findChildren<QListView*>(QStringLiteral("sheetlist")))
        if (list->isVisible())
            return list;
    return nullptr;
}

namespace {
// An entry's text without the isolate marks around a player's name (the names read as typed).
QString plain_entry(QString text)
{
    text.remove(QChar(0x2066)).remove(QChar(0x2067)).remove(QChar(0x2068)).remove(QChar(0x2069));
    return text;
}
}  // namespace

QStringList ui_test::choices() const
{
    QStringList out;
    // Stops at the first number without a view: with choice0 to choice2 showing, the lookup of
    // choice3 ends the loop with three entries.
    for (int i = 0; rt::view* v = find(QStringLiteral("choice%1").arg(i)); ++i)
        out << plain_entry(v->text());
    if (QListView* list = out.isEmpty() ? sheet_list() : nullptr)
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << plain_entry(list->model()->index(r, 0).data().toString());
    return out;
}

void ui_test::choose_action(const QString& text, qint64 ms)
{
    for (int i = 0; rt::view* v = find(QStringLiteral("choice%1").arg(i)); ++i) {
        if (plain_entry(v->text()) == text) {
            click(v);
            advance(ms);
            return;
        }
    }
    if (QListView* list = sheet_list()) {
        // A long sheet's row: scrolled into sight, then tapped.
        QAbstractItemModel* model = list->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex row = model->index(r, 0);
            if (plain_entry(row.data().toString()) != text)
                continue;
            // visualRect() is in viewport coordinates and follows the scroll position, so the
            // scroll has to settle before the click point is taken.
            list->scrollTo(row);
            settle();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
            settle();
            advance(ms);
            // Leaves at once, since the tap may have closed the sheet and taken the list and its
            // model with it.
            return;
        }
    }
    ADD_FAILURE() << "no entry " << text.toStdString() << " in " << choices().join(", ").toStdString();
}

void ui_test::click(QWidget* w)
{
    const auto [target, pos] = hit(w);
    QTest::mouseClick(target, Qt::LeftButton, {}, pos);
    settle();
}

void ui_test::press_for(QWidget* w, qint64 ms)
{
    const auto [target, pos] = hit(w);
    // The press, or the time it is held, may delete the target, as settle() runs deferred
    // deletions; the release is then left out.
    QPointer<QWidget> guard(target);
    QTest::mousePress(target, Qt::LeftButton, {}, pos);
    settle();
    advance(ms);
    if (guard)
        QTest::mouseRelease(target, Qt::LeftButton, {}, pos);
    settle();
}

void ui_test::settle()
{
    // Each kind of work can set off the others, so they take turns; the fixed three rounds also
    // end when work keeps posting itself again. Deferred deletions are sent explicitly because
    // processEvents() does not run them outside an event loop.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        clock_->run_pending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QStringList ui_test::told_boxes()
{
    QStringList out;
    // The limit ends the loop when a box keeps coming back: of seven in a row, five are answered
    // and the sixth stays open.
    for (rt::view* box = find(QStringLiteral("msgboxtext")); box && out.size() < 5;
         box = find(QStringLiteral("msgboxtext"))) {
        out << box->text().remove(QChar(0x200B));
        click(QStringLiteral("btnpositive"));
        settle();
    }
    return out;
}

QString ui_test::shown_box_text()
{
    rt::view* box = find(QStringLiteral("msgboxtext"));
    return box ? box->text().remove(QChar(0x200B)) : QString();
}

void ui_test::advance(qint64 ms)
{
    // Work already waiting runs before the clock moves, so timers it starts count their time from
    // now; the second settle() handles what came due.
    settle();
    clock_->advance(ms);
    settle();
}

void ui_test::resize_window(int w, int h)
{
    window_->resize(w, h);
    settle();
    advance(rt::page::settle_ms);
}

static QString picture_dir()
{
    const QString env = qEnvironmentVariable("QV_TEST_PNG_DIR");
    // A variable set to nothing counts as unset.
    return env.isEmpty() ? binary_path(QStringLiteral("test-pngs")) : env;
}

QString ui_test::png_dir() { return picture_dir(); }

QString ui_test::save_png(const QString& file_name, QWidget* w) const
{
    return save_widget_png(file_name, w ? w : window_->overlay_layer());
}

QString save_widget_png(const QString& file_name, QWidget* w)
{
    const QString dir = picture_dir();
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(file_name);
    w->grab().save(path, "PNG");
    return path;
}

// Lays out each line by itself, asks for the x of each character's glyph and sorts by it:
// characters "a" at 12 and "b" at 4 come out as "ba".
QString drawn_order(const QString& text, const QFont& font)
{
    QTextOption option;
    option.setTextDirection(rt::text_direction(text));  // one direction for all lines, as drawn
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(line, font);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine l = layout.createLine();
        // Wide enough that the line does not wrap: a single QTextLine is made, and text beyond it
        // would get no position.
        l.setLineWidth(1e6);
        layout.endLayout();
        QList<std::pair<double, QChar>> at;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i].category() == QChar::Other_Format)
                continue;
            const QList<QGlyphRun> runs = layout.glyphRuns(int(i), 1);
            if (!runs.isEmpty() && !runs.first().positions().isEmpty())
                at.append({runs.first().positions().first().x(), line[i]});
        }
        // Stable, so characters at the same x, such as a letter and a mark on it, keep their order
        // in the text.
        std::stable_sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QString drawn;
        for (const auto& [x, c] : at)
            drawn += c;
        lines << drawn;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace qv::test
