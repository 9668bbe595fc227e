// The language games' trials (qv_bench_language, offscreen, the built assets, virtual time): from
// the tap on the right answer to the next trial's stimulus shown, through the game's page and its
// engine: judgement, feedback and pause (virtual), the game's trial work and the text fitting.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/wiring.h"
#include "bench_home.h"
#include "bench_run.h"
#include "data/appstate.h"
#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "games/language/vocabularystar2.h"
#include "globals/globalvars.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/values.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"

using namespace qv;

namespace {

const char* const pages[] = {"ABSTRACTION2",   "SIMILARITIESSCRAMBLE", "UNSCRAMBLE",
                             "VERBALCONCEPTS", "VOCABULARYPOWER2",     "VOCABULARYSTAR2"};

void settle(rt::virtual_scheduler* s)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        s->run_pending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

rt::label* right_button(stepgame& g)
{
    rt::label* b[] = {g.response1.data(), g.response2.data(), g.response3.data(), g.response4.data()};
    const int n = g.configdata->Buttons;
    if (g.configdata->TopScoresString == QLatin1String("VOCABULARYSTAR")) {
        vocabularystar2& m = vocabularystar2::get();
        for (int i = 0; i < 4; ++i)
            if (vocabularystar2::piece_fits(m.origlist, rt::read_int(b[i]->tag()), m.responsecount))
                return b[i];
        return b[0];
    }
    for (int i = 0; i < n; ++i)
        if (rt::values_equal(b[i]->tag(), QStringLiteral("correct")) ||
            (g.configdata->AnswerByVal && b[i]->text() == g.ongoinggameinfo.CurrentAnswer))
            return b[i];
    return b[0];
}

// One home, window and page stack for the whole run (kept to the end of the process, as the
// games' page modules are).
struct env {
    bench::bench_home home;
    rt::main_window window;
    env()
    {
        connect_layers();
        appstate::get().globalkvs.put(QStringLiteral("soundon"), false);
        appstate::get().db.uniqueid = QStringLiteral("BENCH");
        globalvars::get().runcount = 1;
        window.resize(375, 667);
        window.show();
        pagestack::get().navcontrol = window.nav();
    }
};

void BM_LanguageTrial(benchmark::State& state)
{
    auto* s = dynamic_cast<rt::virtual_scheduler*>(&rt::scheduler::get());
    static env* e = new env;
    const QString page = QString::fromLatin1(pages[state.range(0)]);
    if (pagestack::get().current())
        pagestack::get().goback(pagestack::get().keys().last());
    settle(s);
    pagestack::get().startactivity(page);
    settle(s);
    s->advance(300);
    settle(s);
    activityclass* a = pagestack::get().current();
    auto* module = a ? dynamic_cast<stepgame_page*>(a->parentmodule.data()) : nullptr;
    if (!module || !module->game) {
        state.SkipWithError("the game's page did not open");
        return;
    }
    module->game->configdata->TrialCount = 1'000'000;
    module->game->start_click();
    settle(s);
    const qint64 wait = module->game->configdata->FeedbackMs + module->game->configdata->ISIMs + 1;
    for (auto _ : state) {
        stepgame& g = *module->game;
        if (!g.response1) {
            state.SkipWithError("the game's buttons went");
            break;
        }
        // The clock never ends the game.
        g.ongoinggameinfo.TimeLeft = 100;
        if (g.timelbl && g.configdata->WithTime)
            g.timelbl->set_text(QStringLiteral("100"));
        g.response_click(right_button(g));
        s->advance(wait);
        settle(s);
    }
    state.SetLabel(page.toStdString());
    state.counters["trials"] = module->game->ongoinggameinfo.CurrentTrial;
    (void)e;
}
BENCHMARK(BM_LanguageTrial)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Virtual time for the whole run: the games' engines live as long as their page modules.
    return bench::run_benchmarks(argc, argv, [] { rt::scheduler::install(std::make_unique<rt::virtual_scheduler>()); });
}
