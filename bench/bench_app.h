#pragma once
// The whole application started in a temporary home up to the main menu (offscreen), with the
// built catalogue loaded and a player born in 1990; pages are opened and closed through the
// page stack. Benchmarks of pages keep one for the run.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/main.h"
#include "app/wiring.h"
#include "bench_events.h"
#include "data/appstate.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "platform/log.h"
#include "platform/modules.h"
#include "platform_ui/application.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"

namespace qv::bench {

class started_app {
public:
    // The window at w x h (its own size when w is 0).
    explicit started_app(int w = 0, int h = 0)
    {
        qputenv("QUORVEL_HOME", home.path().toUtf8());
        rt::folders::reset();
        rt::kvstore kvs;
        kvs.open(home.path(), QStringLiteral("qvsettings.txt"));
        kvs.put(QStringLiteral("AccountSkip"), 1);
        kvs.close();
        window = std::make_unique<rt::main_window>();
        if (w > 0)
            window->resize(w, h);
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
    }
    ~started_app()
    {
        window->nav()->set_pages({});
        QCoreApplication::processEvents();
        rt::run_all_globals();
        disconnect_layers();
        window.reset();
        qunsetenv("QUORVEL_HOME");
        rt::folders::reset();
    }
    started_app(const started_app&) = delete;
    started_app& operator=(const started_app&) = delete;

    static void add_score(const QString& game, double score, const QString& date)
    {
        dbclass& db = appstate::get().db;
        db.sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, LEVEL, SCORE1, UNIQUEID, NAME, GAMEDATE, SYNCED) "
                                    "VALUES (?, '', ?, ?, ?, ?, 'NO')"),
                     {game, score, db.uniqueid, db.playername, date});
    }
    // Closes the page and lets the main menu come back.
    static void close_page(const QString& key)
    {
        if (activityclass* a = pagestack::get().page(key))
            a->finish();
        run_until([] { return pagestack::get().current_key() == QLatin1String("Main2"); }, 5000);
        run_until([] { return false; }, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir home;
    std::unique_ptr<rt::main_window> window;
};

// A benchmark program's main: offscreen unless a platform is given; `release` drops the started
// application before the QApplication goes.
inline int run_app_benchmarks(int argc, char** argv, const std::function<void()>& release)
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
    release();
    return 0;
}

}  // namespace qv::bench
