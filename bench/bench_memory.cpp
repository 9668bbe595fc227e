// Resident memory along a first session (qv_bench_memory; offscreen, virtual time): the first start in an
// empty home, Skip on the account page, a guest with a year of birth, the main menu, the games list,
// one how-to page, a game and a few of its trials, then back to the main menu. After each step it
// prints VmRSS with its anonymous and file-backed parts and the malloc heap. Every step goes through
// the real widgets (mouse clicks and keys on the views), as a person would take it.
//
//   qv_bench_memory [--game KEY] [--trials N] [--games N [--widgets]] [--maps N] [--web]
// --games then plays N whole games in turn from the games list (a tile, its how-to page, Play, the
// game to its results page, back to the list): timed games in the short games of the testing mode,
// and the picture games whole, as their tests' ordinary player plays them. It prints the figures
// after each: what a game leaves behind shows as growth from one game to the next (--widgets: and
// the live widgets by class that changed in number). --trim returns the allocator's free memory to
// the system (malloc_trim) before each figure, which tells memory in use from memory kept free.
// --maps prints the N mappings with the most resident memory after the last step; --web ends with a
// web view on the menu (the web engine's library and process come then).
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <map>

#include "app/application.h"
#include "app/main.h"
#include "engine/griditem.h"
#include "engine/gridresponse.h"
#include "engine/memorygamepagetype.h"
#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "games/memory/picturememory.h"
#include "games/memory/selforderedlearningobjects.h"
#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/modules.h"
#include "platform/scheduler.h"
#include "platform_ui/application.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"
#include "platform_ui/touch_router.h"
#include "platform_ui/view.h"
#include "platform_ui/web_view.h"

using namespace qv;

namespace {

// Virtual time: every wait moves the clock on in steps of 10 ms and runs the events between them.
// Work outside the clock (the web engine) has the timeout in real time as well.
rt::virtual_scheduler* vclock = nullptr;
bool trim = false;

bool run_until(const std::function<bool()>& done, int timeout_ms = 15000)
{
    constexpr int step_ms = 10;
    QElapsedTimer wall;
    wall.start();
    for (qint64 waited = 0; !done(); waited += step_ms) {
        if (waited > timeout_ms && wall.elapsed() > timeout_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        vclock->advance(step_ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
void run_for(int ms)
{
    for (int waited = 0; waited < ms; waited += 10) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        vclock->advance(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "qv_bench_memory: %s\n", qPrintable(what));
    std::fflush(stderr);
    std::_Exit(1);
}

// ---- memory figures ----

struct figures {
    qint64 rss = 0, anon = 0, file = 0, shmem = 0;  // KB
    qint64 heap_used = 0, heap_free = 0;            // KB
};

figures measure()
{
    figures f;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2)
                continue;
            const qint64 kb = parts[1].toLongLong();
            if (parts[0] == "VmRSS:")
                f.rss = kb;
            else if (parts[0] == "RssAnon:")
                f.anon = kb;
            else if (parts[0] == "RssFile:")
                f.file = kb;
            else if (parts[0] == "RssShmem:")
                f.shmem = kb;
        }
    }
    const struct mallinfo2 mi = mallinfo2();
    f.heap_used = qint64((mi.uordblks + mi.hblkhd) / 1024);
    f.heap_free = qint64(mi.fordblks / 1024);
    return f;
}

void report(const char* step)
{
    QElapsedTimer trimmed;
    trimmed.start();
    if (trim)
        malloc_trim(0);
    const qint64 trim_us = trimmed.nsecsElapsed() / 1000;
    const figures f = measure();
    std::printf("%-28s VmRSS %7.1f MB  anon %6.1f  file %6.1f  shmem %5.1f  | malloc in use %6.1f  free %6.1f\n", step,
                f.rss / 1024.0, f.anon / 1024.0, f.file / 1024.0, f.shmem / 1024.0, f.heap_used / 1024.0,
                f.heap_free / 1024.0);
    if (trim)
        std::printf("%-28s malloc_trim %lld us\n", "", static_cast<long long>(trim_us));
    std::fflush(stdout);
}

// The mappings with the most resident memory, summed by file ("[anon]" for anonymous memory).
void report_maps(int top)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    std::map<QString, qint64> by_name;
    QString current;
    for (const QByteArray& raw : smaps.readAll().split('\n')) {
        const QByteArray line = raw.simplified();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split(' ');
        if (parts[0].contains('-') && !parts[0].endsWith(':')) {
            current = parts.size() >= 6 ? QString::fromUtf8(parts.mid(5).join(' ')) : QStringLiteral("[anon]");
        } else if (parts[0] == "Rss:" && parts.size() >= 2) {
            by_name[current] += parts[1].toLongLong();
        }
    }
    std::vector<std::pair<qint64, QString>> sorted;
    for (const auto& [name, kb] : by_name)
        sorted.emplace_back(kb, name);
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("\nresident by mapping (KB):\n");
    for (int i = 0; i < top && i < int(sorted.size()); ++i)
        std::printf("%8lld  %s\n", static_cast<long long>(sorted[size_t(i)].first),
                    qPrintable(sorted[size_t(i)].second));
}

// The live widgets by class, with how many more or fewer there are than at the last call, and
// the widgets that came since then by name and parents' names.
QString named(const QWidget* w)
{
    const auto* v = qobject_cast<const rt::view*>(w);
    return QString::fromLatin1(w->metaObject()->className()).section(QLatin1String("::"), -1) + QLatin1Char(' ') +
           (v ? v->name() : w->objectName());
}
void report_widgets()
{
    static std::map<QString, int> last;
    static QSet<const QWidget*> seen;
    std::map<QString, int> now;
    QSet<const QWidget*> alive;
    const QWidgetList all = QApplication::allWidgets();
    for (QWidget* w : all) {
        ++now[QString::fromLatin1(w->metaObject()->className())];
        alive.insert(w);
    }
    for (const auto& [name, n] : now)
        if (n != last[name])
            std::printf("    %-40s %5d (%+d)\n", qPrintable(name), n, n - last[name]);
    if (!seen.isEmpty() && alive.size() - seen.size() < 40)
        for (QWidget* w : all)
            if (!seen.contains(w)) {
                QString path = named(w);
                for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
                    path += QStringLiteral(" < ") + named(p);
                std::printf("      new: %s\n", qPrintable(path.left(300)));
            }
    last = now;
    seen = alive;
}

// ---- the widgets ----

rt::main_window* window = nullptr;

rt::view* find(const QString& name)
{
    for (QObject* o : window->overlay_layer()->children()) {
        auto* v = qobject_cast<rt::view*>(o);
        if (!v || v->removed())
            continue;
        if (v->name().compare(name, Qt::CaseInsensitive) == 0)
            return v;
        if (rt::view* found = v->find(name))
            return found;
    }
    if (rt::page* p = window->current_page())
        return p->root()->find(name);
    return nullptr;
}

// A press and release where the window shows the view's centre.
void click(QWidget* w)
{
    QWidget* top = w->window();
    const QPoint p = rt::touch_router::map_to_window(w, QRectF(w->rect()).center()).toPoint();
    QWidget* target = top->childAt(p);
    if (!target)
        target = top;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(top, p));
    run_for(20);
}
void click(const QString& name)
{
    rt::view* v = nullptr;
    if (!run_until([&] { return (v = find(name)) != nullptr && v->isVisible(); }))
        fail(QStringLiteral("no view named %1").arg(name));
    click(v);
}
// Taps the action sheet's entry with that text.
void choose(const QString& text)
{
    const auto entry = [&]() -> rt::view* {
        for (int i = 0; rt::view* v = find(QStringLiteral("choice%1").arg(i)); ++i)
            if (v->text() == text)
                return v;
        return nullptr;
    };
    if (!run_until([&] { return entry() != nullptr; }))
        fail(QStringLiteral("no choice %1").arg(text));
    click(entry());
}
// Types into the text dialog's field and presses Enter.
void enter(const QString& text)
{
    if (!run_until([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }))
        fail(QStringLiteral("no text field has the focus"));
    QWidget* field = QApplication::focusWidget();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    run_for(20);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    run_for(50);
}
bool on_page(const char* key) { return pagestack::get().current_key() == QLatin1String(key); }

// The engine of the page shown, if it plays through one.
stepgame* shown_engine()
{
    const QString key = pagestack::get().current_key();
    rt::sub_host* host = pagestack::find_page(key);
    if (!host)
        host = pagestack::find_page(key.toLower());
    if (auto* page = qobject_cast<stepgame_page*>(host))
        return page->game.get();
    if (auto* pictures = qobject_cast<picturememory*>(host))
        return pictures->memorygame ? pictures->memorygame->game.get() : nullptr;
    return nullptr;
}

bool can_tap(const rt::view* v) { return v && v->isVisible() && v->isEnabled(); }

// Face and Object Memory as their tests' ordinary player plays them, to the results page: every
// studied picture of a recall grid tapped but one, then "Finished"; one picture at a time, every
// fifth answered wrong.
void play_pictures(picturememory& m)
{
    const qint64 began = rt::clock::monotonic_ms();
    while (!on_page("GameResults") && rt::clock::monotonic_ms() - began < 600000) {
        memorygamepagetype* mg = m.memorygame;
        stepgame* g = mg ? mg->game.get() : nullptr;
        if (g && can_tap(g->response1.data())) {
            const rt::list& studied = g->extralistinfo.List1;
            const int trial = g->ongoinggameinfo.CurrentTrial;
            if (mg->singleitemrecall) {
                const QString shown = g->extralistinfo.List2.get(trial).toString();
                click(studied.contains(shown) == (trial % 5 != 4) ? g->response1.data() : g->response2.data());
            } else if (mg->gr && mg->gr->responseenabled) {
                bool missed = false;
                for (griditem* i : QList<griditem*>(mg->gr->itemslist))
                    if (studied.contains(i->get_tag()) && std::exchange(missed, true))
                        click(i->clickpanel.data());
                click(g->response1.data());
            }
        }
        run_for(250);
    }
}

// The self-ordered object game as its test's ordinary player plays it: eight objects kept in
// order, then a wrong re-tap ends it.
void play_self_ordered()
{
    selforderedlearningobjects& m = selforderedlearningobjects::get();
    const auto tap = [&m](const QString& n) {
        if (griditem* i = m.gr ? m.gr->getitembytag(n) : nullptr)
            click(i->clickpanel.data());
        run_for(700);
    };
    for (int turn = 0; turn < 8 && !on_page("GameResults"); ++turn) {
        for (const QString& n : QStringList(m.responselist))
            tap(n);
        for (const QString& n : QStringList(m.allbitmaps))
            if (!m.responselist.contains(n)) {
                tap(n);
                break;
            }
    }
    if (!m.responselist.isEmpty())
        tap(m.responselist.last());  // the last one first: wrong
    run_until([] { return on_page("GameResults"); }, 5000);
}

// The page module of a picture game by its key, or null.
picturememory* picture_game(const QString& key)
{
    for (picturememory* m : std::initializer_list<picturememory*>{&facememory1::get(), &facememory2::get(),
                                                                  &objectmemory1::get(), &objectmemory2::get()})
        if (m->declaration().page_key == key)
            return m;
    return nullptr;
}

// One whole game from the games list: its tile, the how-to page, Play, answers on the answer
// buttons until the results page shows (or five minutes have passed: then the game is left), then
// back to the list. False when a page did not come; ended tells whether the results page came.
bool play_one(const QString& key, int n, bool& ended)
{
    gamepanel2* tile = gameslist::get().gamepnls.value(key);
    if (!tile || !tile->panelclick)
        return false;
    QTest::mouseClick(tile->panelclick, Qt::LeftButton, {}, QPoint(20, 20));
    if (!run_until([] { return on_page("HowTo2"); }))
        return false;
    run_for(200);
    click(QStringLiteral("swiftbutton_play"));
    if (!run_until([] { return !on_page("HowTo2"); }, 3000))
        if (rt::sub_host* howto = pagestack::find_page(QStringLiteral("HowTo2")))
            howto->invoke(QStringLiteral("swiftbutton_play_Click"), {});
    if (!run_until([] { return shown_engine() != nullptr; }))
        return false;
    run_for(300);
    stepgame* g = shown_engine();
    if (g->startbuttonlabel && g->startbuttonlabel->isVisible())
        click(g->startbuttonlabel.data());
    if (picturememory* m = picture_game(key))
        play_pictures(*m);
    else if (key == QLatin1String("SELFORDEREDLEARNINGOBJECTS"))
        play_self_ordered();
    const qint64 began = rt::clock::monotonic_ms();
    for (int i = n; !on_page("GameResults") && rt::clock::monotonic_ms() - began < 300000; ++i) {
        if (stepgame* e = shown_engine()) {
            rt::label* answers[] = {e->response1.data(), e->response2.data(), e->response3.data(), e->response4.data()};
            rt::label* a = answers[i % 4];
            if (a && a->isVisible() && a->isEnabled())
                click(a);
        }
        run_for(250);
    }
    ended = on_page("GameResults");
    run_for(500);
    // Back to the list: the results page (the how-to page then closes itself), or the game left.
    while (!on_page("GamesList") && pagestack::get().current()) {
        pagestack::get().current()->finish();
        run_for(300);
    }
    return run_until([] { return on_page("GamesList"); });
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("QUORVEL_HOME", home.path().toUtf8());
    rt::application app(argc, argv);
    rt::set_log_quiet(true);
    auto virtual_time = std::make_unique<rt::virtual_scheduler>();
    vclock = virtual_time.get();
    rt::scheduler::install(std::move(virtual_time));
    trim = app.arguments().contains(QStringLiteral("--trim"));

    QString game = QStringLiteral("ZOZORIDOVA");
    int trials = 5, maps = 0, games = 0;
    const bool web = app.arguments().contains(QStringLiteral("--web"));
    const bool widgets = app.arguments().contains(QStringLiteral("--widgets"));
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--game"))
            game = args[++i];
        else if (args[i] == QLatin1String("--trials"))
            trials = args[++i].toInt();
        else if (args[i] == QLatin1String("--maps"))
            maps = args[++i].toInt();
        else if (args[i] == QLatin1String("--games"))
            games = args[++i].toInt();
    }

    // As main() starts the application.
    rt::folders::reset();
    init_application();
    window = create_main_window();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    start_application(window);
    if (!run_until([] { return on_page("Login"); }))
        fail(QStringLiteral("the account page did not open"));
    run_for(300);
    report("first start (account page)");

    click(QStringLiteral("btnskip"));
    choose(QStringLiteral("Play as guest"));
    enter(QStringLiteral("1990"));
    if (!run_until([] { return on_page("Main2") && find(QStringLiteral("pnlback3")); }))
        fail(QStringLiteral("the main menu did not open"));
    run_for(300);
    report("main menu");

    click(QStringLiteral("pnlback3"));
    if (!run_until([] { return on_page("GamesList") && !gameslist::get().gamepnls.isEmpty(); }))
        fail(QStringLiteral("the games list did not open"));
    run_for(500);
    report("games list");

    gamepanel2* tile = nullptr;
    for (gamepanel2* t : gameslist::get().gamepnls)
        if (t && t->gameappdata.topscore.startsWith(game))
            tile = t;
    if (!tile || !tile->panelclick)
        fail(QStringLiteral("no tile of %1").arg(game));
    // The tile itself takes the press (it may lie below the list's visible part).
    QTest::mouseClick(tile->panelclick, Qt::LeftButton, {}, QPoint(20, 20));
    if (!run_until([] { return on_page("HowTo2"); }))
        fail(QStringLiteral("the how-to page did not open"));
    run_for(500);
    report("how-to page");

    click(QStringLiteral("swiftbutton_play"));
    // The Play button's sub, when the tap did not reach it (a window manager may hold the window inactive).
    if (!run_until([] { return !on_page("HowTo2"); }, 3000))
        if (rt::sub_host* howto = pagestack::find_page(QStringLiteral("HowTo2")))
            howto->invoke(QStringLiteral("swiftbutton_play_Click"), {});
    if (!run_until([] { return !on_page("HowTo2") && !on_page("GamesList"); }))
        fail(QStringLiteral("the game did not open"));
    run_for(500);
    const QString game_key = pagestack::get().current_key();
    rt::sub_host* host = pagestack::find_page(game_key);
    auto* page = qobject_cast<stepgame_page*>(host ? host : pagestack::find_page(game_key.toLower()));
    if (!page || !page->game)
        fail(QStringLiteral("the page %1 has no engine").arg(game_key));
    stepgame& g = *page->game;
    click(g.startbuttonlabel.data());
    for (int i = 0; i < trials; ++i) {
        const int trial = g.ongoinggameinfo.CurrentTrial;
        if (!run_until([&] { return g.response1 && g.response1->isVisible() && g.response1->isEnabled(); }))
            fail(QStringLiteral("no answer button"));
        click(i % 2 ? g.response1.data() : g.response2.data());
        if (!run_until([&] { return g.ongoinggameinfo.CurrentTrial > trial; }))
            fail(QStringLiteral("the trial did not end"));
    }
    run_for(300);
    report("game, after the trials");

    // Back to the menu: the game, the how-to page and the list close.
    for (const QString& key : {game_key, QStringLiteral("HowTo2"), QStringLiteral("GamesList")}) {
        if (activityclass* a = pagestack::get().page(key))
            a->finish();
        run_for(300);
    }
    if (!run_until([] { return on_page("Main2"); }))
        fail(QStringLiteral("the main menu did not come back"));
    run_for(500);
    report("back at the main menu");

    if (games > 0) {
        // Ten timed games of several kinds, each short (the testing mode's game time), and the five
        // picture games played whole, in turn.
        const QStringList keys = {QStringLiteral("ZOZORIDOVA"),
                                  QStringLiteral("FACEMEMORY1"),
                                  QStringLiteral("ATTENTIONLEVEL1"),
                                  QStringLiteral("STOPANDGO1"),
                                  QStringLiteral("OBJECTMEMORY1"),
                                  QStringLiteral("MATHOPERATIONS"),
                                  QStringLiteral("CHANGINGFOCUS2"),
                                  QStringLiteral("FACEMEMORY2"),
                                  QStringLiteral("VURIREVOVUD1"),
                                  QStringLiteral("ALTEREDSTATES"),
                                  QStringLiteral("SELFORDEREDLEARNINGOBJECTS"),
                                  QStringLiteral("MIRRORIMAGES"),
                                  QStringLiteral("MENTALROTATION"),
                                  QStringLiteral("OBJECTMEMORY2"),
                                  QStringLiteral("SPEEDTRIVIA2")};
        globalvars::get().beta = true;
        click(QStringLiteral("pnlback3"));
        if (!run_until([] { return on_page("GamesList") && !gameslist::get().gamepnls.isEmpty(); }))
            fail(QStringLiteral("the games list did not open"));
        run_for(500);
        for (int n = 0; n < games; ++n) {
            const QString& key = keys.at(n % keys.size());
            bool ended = false;
            if (!play_one(key, n, ended))
                fail(QStringLiteral("game %1 (%2) did not go round").arg(n + 1).arg(key));
            run_for(300);
            report(qPrintable(QStringLiteral("game %1 %2%3").arg(n + 1).arg(key.left(14), ended ? "" : " (left)")));
            if (widgets)
                report_widgets();
        }
    }
    if (web) {
        // A web view on the menu loads the engine's library (and its process) now.
        auto* view = new rt::web_view;
        window->current_page()->root()->add_view(view, 0, 0, 300, 300);
        bool done = false;
        QObject::connect(view, &rt::web_view::page_finished, view, [&done] { done = true; });
        view->load_html(QStringLiteral("<p>Quorvel</p>"));
        if (!run_until([&] { return done; }, 60000))
            fail(QStringLiteral("the web view loaded nothing"));
        run_for(500);
        report("a web view on the menu");
    }
    if (maps > 0)
        report_maps(maps);
    std::fflush(stdout);
    // The pages' teardown is not what is measured.
    std::_Exit(0);
}
