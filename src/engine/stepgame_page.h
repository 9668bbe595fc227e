#pragma once
// A game page on the trial engine: the page module and the engine's callbacks in one object. It
// holds the page's own engine, made anew with the page's globals, which follows the page's pause
// and resume.
//
//   class mygame : public stepgame_page {
//       mygame() : stepgame_page(QStringLiteral("mygame")) {}
//       void activity_create(bool first_time) override;   // configures and starts `game`
//       void game_trial(int trial, bool resume) override;
//   };
#include <memory>

#include "app/page_module.h"
#include "engine/game_callbacks.h"
#include "engine/stepgame.h"

namespace qv {

class stepgame_page : public page_module, public game_callbacks {
    Q_OBJECT
public:
    explicit stepgame_page(const QString& name) : page_module(name) {}

    void globals() override;
    void activity_pause(bool user_closed) override;
    void activity_resume() override;

    std::unique_ptr<stepgame> game;

    // The picture set of a two-minute game by the time left: 1 above 80 s, 2 above 40 s, then 3;
    // above 120 s (before the clock runs) the current one (at least 1).
    static int set_for_time_left(int timeleft, int current);

protected:
    // Makes the engine when there is none; true when this page configured it already and the
    // call is no restart, so activity_create has nothing to do.
    bool configured_already(bool first_time);
    // A new record naming this page and module as the caller, with the game's page name, title
    // and score key.
    std::shared_ptr<gamedatainfo> new_config(const QString& pagename, const QString& gamename, const QString& scorekey);
};

}  // namespace qv
