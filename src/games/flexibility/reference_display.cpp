/*
 * Times the opening reference picture as a chain of waits, each followed by a check that the run,
 * page and panel still exist.
 */
#include "games/flexibility/reference_display.h"

#include "engine/stepgame_page.h"
#include "platform/scheduler.h"

namespace qv {

QCoro::Task<void> reference_display::run(stepgame_page& page, int show_ms, std::function<void()> shown,
                                         std::function<void()> gap_over)
{
    // Renewing before taking the reference ends an earlier run, so its callbacks cannot fire
    // alongside this one's.
    life.renew();
    const rt::owner_ref mine(life);
    const rt::owner_ref page_life(page.page_life());
    auto gone = [&] { return mine.gone() || page_life.gone() || !page.game || !page.game->panels.StimuliPanel; };
    co_await rt::sleep(mine, 0);
    if (gone())
        co_return;
    page.game->buttons_enabled(false);
    co_await rt::sleep(mine, show_ms);
    if (gone())
        co_return;
    stepgame& g = *page.game;
    g.buttons_enabled(true);
    g.ongoinggameinfo.OverrideButtonStatusChange = false;
    shown();
    co_await rt::sleep(mine, g.configdata->ISIMs);
    if (gone())
        co_return;
    gap_over();
}

}  // namespace qv
