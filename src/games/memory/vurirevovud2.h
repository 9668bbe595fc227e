#pragma once
// "Vurire Vovud Level 2": the one-back game with thirteen pictures that zoom in from the centre,
// at a faster rhythm. An opening picture stands alone for a second at the start of every game.

#include "engine/stepgame_page.h"
#include "platform/coro.h"
#include "platform/lifetime.h"

namespace qv {

class vurirevovud2 : public stepgame_page {
    Q_OBJECT
public:
    static vurirevovud2& get();

    void globals() override;
    void activity_create(bool first_time) override;
    void activity_pause(bool user_closed) override;

    void on_game_start() override;
    void game_trial(int trial, bool resume) override;

    bool firstshown = false;  // the opening picture of this game has been taken away

private:
    vurirevovud2();
    QCoro::Task<void> zoom(QPointer<rt::view> v, double W, double H, int s);
    QCoro::Task<void> opening();

    rt::lifetime opening_;
};

}  // namespace qv
