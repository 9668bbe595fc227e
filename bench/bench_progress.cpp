// The progress pages over a long history (qv_bench_progress; offscreen, 375 x 667, the built
// catalogue): 10,000 stored scores spread over 41 games. Scores by Area built from its summaries
// (read again, as on the first visit of a run or after a change of player) until every row
// stands in its grid; Top Scores from its opening to the page handed to its web view (the
// opener's page text is prepared untimed and reported as opener_ms). Target: at most 50 ms each.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "app/main.h"
#include "app/wiring.h"
#include "bench_events.h"
#include "data/appstate.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/application.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "training/scoresbyarea2.h"
#include "training/topscores.h"
#include "ui/flexgrid.h"

using namespace qv;

namespace {

using bench::run_until;
constexpr int stored_scores = 10000;
constexpr int games = 41;

class app {
public:
    app()
    {
        qputenv("QUORVEL_HOME", home.path().toUtf8());
        rt::folders::reset();
        rt::kvstore kvs;
        kvs.open(home.path(), QStringLiteral("qvsettings.txt"));
        kvs.put(QStringLiteral("AccountSkip"), 1);
        kvs.close();
        window = std::make_unique<rt::main_window>();
        window->resize(375, 667);
        window->show();
        connect_layers();
        main::get().connect_window(window.get());
        main::get().application_start(window->nav());
        run_until([] { return pagestack::get().current_key() == QLatin1String("Main2"); }, 10000);
        dbclass& db = appstate::get().db;
        db.yob = 1990;
        db.age = db.calcagerangefromyob(db.yob);
        db.setage2();
        db.loadgames();
        QStringList keys;
        for (int i = 0; i < db.gameslist2.size() && keys.size() < games; ++i)
            keys << rt::to_text(db.gameslist2[i].value(QStringLiteral("topscore")));
        const QDateTime now = QDateTime::currentDateTime();
        db.sql1.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < stored_scores; ++i)
            db.sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) "
                                        "VALUES (?, '', ?, ?, ?, ?, 'NO')"),
                         {keys[i % keys.size()], 10 + i % 40, db.uniqueid, db.playername,
                          now.addSecs(-60 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        db.sql1.exec(QStringLiteral("COMMIT"));
        game = keys.first();
        db.get_score_data();
    }
    ~app()
    {
        window->nav()->set_pages({});
        QCoreApplication::processEvents();
        rt::run_all_globals();
        disconnect_layers();
        window.reset();
        qunsetenv("QUORVEL_HOME");
        rt::folders::reset();
    }
    static void close(const QString& key)
    {
        if (activityclass* a = pagestack::get().page(key))
            a->finish();
        run_until([] { return pagestack::get().current_key() == QLatin1String("Main2"); }, 5000);
        run_until([] { return false; }, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir home;
    std::unique_ptr<rt::main_window> window;
    QString game;
};

std::unique_ptr<app> started;

app& the_app()
{
    if (!started)
        started = std::make_unique<app>();
    return *started;
}

bool grid_built()
{
    const scoresbyarea2& p = scoresbyarea2::get();
    return p.fg && p.fg->itemcount == p.areascores.size() && p.areascores.size() > 1;
}

// The first visit of a run (or after a change of player) reads the summaries again; later
// visits reuse them.
void area_build(benchmark::State& state, bool reread)
{
    the_app();
    for (auto _ : state) {
        scoresbyarea2::get().playerchanged = reread;
        pagestack::get().startactivity(QStringLiteral("ScoresByArea2"));
        if (!run_until(grid_built, 10000))
            state.SkipWithError("the rows were not built");
        state.PauseTiming();
        state.counters["rows"] = double(scoresbyarea2::get().areascores.size());
        app::close(QStringLiteral("ScoresByArea2"));
        state.ResumeTiming();
    }
}
void BM_scores_by_area_first_visit(benchmark::State& state) { area_build(state, true); }
void BM_scores_by_area_later_visit(benchmark::State& state) { area_build(state, false); }

void BM_top_scores_build(benchmark::State& state)
{
    app& a = the_app();
    topscoresactivity& page = topscoresactivity::get();
    const auto open = [&page] {
        page.shownhtml.clear();
        pagestack::get().startactivity(QStringLiteral("TopScoresActivity"));
        return run_until([&page] { return !page.shownhtml.isEmpty(); }, 10000);
    };
    // The opener's part, timed apart: the score-history page text of the game's 244 scores.
    const auto prepare = [&a, &page] {
        page.htmlcodevar = misc::get().ts_html(a.game, 667, 375, false);
        page.gamepropertiesmap = QVariant::fromValue(*appstate::get().db.get_game_settings(a.game));
        page.callingmodule = nullptr;
    };
    prepare();
    open();  // the web engine's library is loaded once per run
    app::close(QStringLiteral("TopScoresActivity"));
    qint64 opener_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        prepare();
        opener_ms += t.elapsed();
        state.ResumeTiming();
        if (!open())
            state.SkipWithError("the page was not built");
        state.PauseTiming();
        app::close(QStringLiteral("TopScoresActivity"));
        state.ResumeTiming();
    }
    state.counters["opener_ms"] = double(opener_ms) / double(state.iterations());
    state.counters["page_chars"] = double(page.htmlcodevar.size());
}

}  // namespace

BENCHMARK(BM_scores_by_area_first_visit)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_scores_by_area_later_visit)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_top_scores_build)->Unit(benchmark::kMillisecond)->Iterations(20);

// Offscreen unless a platform is given; the application goes before the QApplication does.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    rt::application qapp(argc, argv);
    rt::set_log_quiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    started.reset();
    return 0;
}
