#pragma once
// The reference picture that opens a game: shown with the buttons off for a while, then a gap,
// then the real first trial. Its waits end at a pause (renew the lifetime) and with the page, so
// nothing is drawn or judged while the game is paused and nothing touches a closed page.
#include <functional>

#include "platform/coro.h"
#include "platform/lifetime.h"

namespace qv {

class stepgame_page;

struct reference_display {
    rt::lifetime life;
    // After show_ms: shown(), then after the engine's ISIMs: gap_over(). The buttons stay off
    // until shown (a resumed game switches them on after its trial).
    QCoro::Task<void> run(stepgame_page& page, int show_ms, std::function<void()> shown,
                          std::function<void()> gap_over);
    void stop() { life.renew(); }
};

}  // namespace qv
