#pragma once
// The game's side of the trial engine: what stepgame calls on gamedatainfo::CallingObject. A game
// module (usually a page module) derives from it as well and overrides what it answers; the
// defaults do nothing. Where the engine behaves differently for a callback the game does not
// answer, a capability flag says whether the game has it.
//
//   class mygame : public page_module, public game_callbacks {
//       void game_trial(int trial, bool resume) override;
//       bool has_response_click() const override { return true; }
//       void response_click(rt::label* sender) override;
//       void activity_create(bool first_time) override;     // one override serves both bases
//   };
#include <QString>

namespace qv {

namespace rt {
class label;
}

class game_callbacks {
public:
    virtual ~game_callbacks() = default;

    // Shows trial `trial` (the engine's CurrentTrial) at the start of play and after each
    // interval; with resume, rebuilds the current trial after a pause. A coroutine trial starts
    // its own task; the engine goes on at its first wait.
    virtual void game_trial(int trial, bool resume) = 0;
    // The page is built anew (after a completed game, and on Restart).
    virtual void activity_create(bool first_time) = 0;

    // A new game starts, before the trial list is built.
    virtual void on_game_start() {}
    // With PersistViews, makes the views kept for the whole game (at the start of play: false; on
    // Resume: true).
    virtual void create_stimuli_views(bool /*refresh*/) {}
    // Every scored answer (true also for a trial finished without feedback); has_answered() only
    // chooses the engine's log line.
    virtual bool has_answered() const { return false; }
    virtual void answered(bool /*correct*/) {}
    // With has_response_click(), the game judges a tapped response button itself (or, with
    // FeedbackAfter, reacts after the engine's judgement); without it the engine judges the tap.
    virtual bool has_response_click() const { return false; }
    virtual void response_click(rt::label* /*sender*/) {}
    // Before and after the interval between trials; posted, so they run after the current event.
    virtual void before_interstimulus_interval() {}
    virtual void after_interstimulus_interval() {}
    // Every clock tick of a timed game while playing, before the clock moves.
    virtual void gametimer_tick() {}
    // An HTML fragment for the results page ("" or "null": none).
    virtual QString build_result_html() { return {}; }
};

}  // namespace qv
