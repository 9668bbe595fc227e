#pragma once
// A game page on the trial engine: the page module and the engine's callbacks in one object. It
// holds the page's own engine, made anew with the page's globals, which follows the page's pause
// and resume. A game declares itself once, in its source file:
//
//   const game_declaration declared{
//       .page_key = QStringLiteral("MYGAME"), .score_key = QStringLiteral("MYGAME"),
//       .record = {.GameName = QStringLiteral("My Game"), .Buttons = 2, ...}, .howto = 12};
//   const game_registrar<mygame> registered(declared.page_key);
//   mygame::mygame() : stepgame_page(declared) {}
//   void mygame::activity_create(bool first_time) { ... game->initialize(new_config(first_time)); }
#include <memory>

#include "engine/game_callbacks.h"
#include "engine/stepgame.h"
#include "pages/page_module.h"

namespace qv {

// One game: its page key (the catalogue's "acttxt", upper case; the page module's name is its
// lower case), its score key (the catalogue's "topscore") and the engine record it plays with.
struct game_declaration {
    QString page_key;
    QString score_key;
    gamedatainfo record;             // GameName and the fixed engine fields
    int howto = 0;                   // the how-to text's number (0: record.HowToText as it stands)
    bool game_time_setting = false;  // GameTime from the "gametime" setting (120 without one)
    int text_size = 20;              // the response buttons' text size (record.TextSize)
    bool text_shadow = true;         // record.WithTextShadow
};

class stepgame_page : public page_module, public game_callbacks {
    Q_OBJECT
public:
    explicit stepgame_page(const game_declaration& d);

    void globals() override;
    void activity_pause(bool user_closed) override;
    void activity_resume() override;
    // Keeps the finished play's engine until the next opening makes a new one (the results read
    // the play from it); the games that load pictures drop them in their overrides.
    void page_closed() override;

    std::unique_ptr<stepgame> game;

    // The picture set of a two-minute game by the time left: 1 above 80 s, 2 above 40 s, then 3;
    // above 120 s (before the clock runs) the current one (at least 1).
    static int set_for_time_left(int timeleft, int current);

    // A game page built or resumed before the main menu ran in this run of the application (a
    // rebuild without the normal start-up) closes itself: true when it did.
    static bool closed_before_start(activityclass* page);
    // Shows text in the engine's message area, black on light grey ("Message").
    void message(const QString& text);
    // Writes "testlog: " and text to the log ("TestLog").
    void testlog(const QString& text);

protected:
    // Makes the engine when there is none; true when this page configured it already and the
    // call is no restart, so activity_create has nothing to do.
    bool configured_already(bool first_time);
    // A new record of the declared game, naming this page and module as the caller, with the
    // values read at each start (game time, how-to text, the catalogue's colours).
    std::shared_ptr<gamedatainfo> new_config(bool first_time);

    const game_declaration* declaration_ = nullptr;
};

}  // namespace qv
