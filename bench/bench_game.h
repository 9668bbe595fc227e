#pragma once
// A game page for a benchmark: the main window with the page stack on it in a temporary home
// (bench_home), on virtual time for game_env.
#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <memory>

#include "bench_home.h"
#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "globals/globalvars.h"
#include "pages/pagestack.h"
#include "platform/scheduler.h"
#include "platform_ui/main_window.h"
#include "platform_ui/nav_controller.h"

namespace qv::bench {

// Runs the posted events, the due timers of the virtual clock (when one is installed) and the
// deferred deletes.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        if (auto* v = dynamic_cast<rt::virtual_scheduler*>(&rt::scheduler::get()))
            v->run_pending();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Virtual time while the object lives; the previous scheduler comes back after.
struct virtual_clock {
    rt::virtual_scheduler* s;
    std::unique_ptr<rt::scheduler> previous;

    virtual_clock()
    {
        auto v = std::make_unique<rt::virtual_scheduler>();
        s = v.get();
        previous = rt::scheduler::install(std::move(v));
    }
    ~virtual_clock() { rt::scheduler::install(std::move(previous)); }
    virtual_clock(const virtual_clock&) = delete;
    virtual_clock& operator=(const virtual_clock&) = delete;
};

// The main window with the page stack on it, in a temporary home: no sound, a player past the
// first run. The pages and the window go again at the end.
struct window_env {
    bench_home home;
    std::unique_ptr<rt::main_window> window;

    // The window at w x h (its own size when w is 0).
    explicit window_env(int w = 0, int h = 0)
    {
        appstate::get().globalkvs.put(QStringLiteral("soundon"), false);  // no audio device work in the measure
        globalvars::get().runcount = 1;
        window = std::make_unique<rt::main_window>();
        if (w > 0)
            window->resize(w, h);
        window->show();
        pagestack::get().navcontrol = window->nav();
    }
    ~window_env()
    {
        window->nav()->set_pages({});
        settle();
        pagestack::get().globals();
        pagestack::get().navcontrol = nullptr;
        window.reset();
    }
    window_env(const window_env&) = delete;
    window_env& operator=(const window_env&) = delete;
};

// A window_env on virtual time, the clock installed before the window and put back after it.
struct game_env : virtual_clock, window_env {
    rt::virtual_scheduler* clock = s;

    explicit game_env(int w = 0, int h = 0) : window_env(w, h) {}

    void settle() { bench::settle(); }
    void advance(qint64 ms)
    {
        clock->advance(ms);
        settle();
    }
    // Opens the page by its key and lets it lay out.
    void open(const QString& key)
    {
        pagestack::get().startactivity(key);
        advance(300);
    }
    void open(const char* key) { open(QString::fromLatin1(key)); }
    // Opens the page and starts its game.
    stepgame& start(const QString& key, stepgame_page& page)
    {
        open(key);
        page.game->start_click();
        settle();
        return *page.game;
    }
};

}  // namespace qv::bench
