// Building the main menu (qv_bench_menu; offscreen): the preparation's last step with a rebuild
// (the holder and menu layouts, the text fitting, the translation, the captions and the
// heading) at 375 x 667, in English and mirrored in Arabic; and the same with the first paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "app/main.h"
#include "app/main2.h"
#include "app/starter.h"
#include "app/wiring.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/folders.h"
#include "platform/kvstore.h"
#include "platform/languages.h"
#include "platform/log.h"
#include "platform_ui/application.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"
#include "platform_ui/page.h"

using namespace qv;

namespace {

struct menu_env {
    QTemporaryDir home;
    std::unique_ptr<rt::main_window> window;

    menu_env()
    {
        qputenv("QUORVEL_HOME", home.path().toUtf8());
        rt::folders::reset();
        rt::languages::set_preferred({QStringLiteral("en-US")});
        rt::kvstore kvs;
        kvs.open(home.path(), QStringLiteral("qvsettings.txt"));
        const std::pair<const char*, QVariant> stored[] = {
            {"AccountSkip", 1}, {"playername", "Ann"}, {"uniqueid", "ID-1"}, {"age", "25-30"}, {"yob", 1999}};
        for (const auto& [key, value] : stored)
            kvs.put(QString::fromLatin1(key), value);
        kvs.close();
        window = std::make_unique<rt::main_window>();
        window->show();
        connect_layers();
        main::get().connect_window(window.get());
        main::get().application_start(window->nav());
        QElapsedTimer t;
        t.start();
        while (!main2::get().label1 && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!main2::get().label1)
            qFatal("the main menu was not built");
    }
    ~menu_env()
    {
        pagestack::get().restart = nullptr;
        window->nav()->set_pages({});
        QCoreApplication::processEvents();
        rt::run_all_globals();
        disconnect_layers();
    }
};

menu_env* env_ = nullptr;

// The views of the previous build go (the event loop deletes them between two builds).
void drop_old_views()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void build_menu(benchmark::State& state, bool paint)
{
    dbclass& db = starter::get().db;
    main2& m = main2::get();
    db.langno = int(state.range(0));
    globalvars::get().righttoleft = db.langno == 6;
    db.loadlanguagemaps();
    for (auto _ : state) {
        m.currentmenu.clear();  // the rule then rebuilds the views
        m.prepare_menu_step2();
        if (paint)
            benchmark::DoNotOptimize(env_->window->grab());
        state.PauseTiming();
        if (!m.label1 || m.label1->text().isEmpty())
            state.SkipWithError("no heading");
        drop_old_views();
        state.ResumeTiming();
    }
}

void BM_menu_build(benchmark::State& state) { build_menu(state, false); }
void BM_menu_build_and_paint(benchmark::State& state) { build_menu(state, true); }
BENCHMARK(BM_menu_build)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_menu_build_and_paint)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    rt::application app(argc, argv);
    rt::set_log_quiet(true);
    benchmark::Initialize(&argc, argv);
    {
        menu_env env;
        env_ = &env;
        benchmark::RunSpecifiedBenchmarks();
        env_ = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
