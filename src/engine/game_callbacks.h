#pragma once
// The game's side of the trial engine: what stepgame calls on gamedatainfo::CallingObject. A game
// module (usually a page module) derives from it as well and overrides what it answers; the
// defaults do nothing, as a sub the game lacks would. Where the engine behaves differently for a
// missing callback, a capability flag says whether the game has it.
//
//   class mygame : public page_module, public game_callbacks {
//       void game_trial(int trial, bool resume) override;   // the sub named by gamedatainfo::Event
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

    // The trial sub (gamedatainfo::Event, "GameTrial"): shows trial `trial`; resume rebuilds it.
    // A coroutine trial starts its own task; the engine goes on at its first wait.
    virtual void game_trial(int trial, bool resume) = 0;
    // The page is built anew (after a completed game, and on Restart).
    virtual void activity_create(bool first_time) = 0;

    // "OnGameStart": a new game starts, before the trial list is built.
    virtual void on_game_start() {}
    // "CreateStimuliViews": with PersistViews, the views kept for the whole game (Start: false;
    // Resume: true).
    virtual void create_stimuli_views(bool /*refresh*/) {}
    // "answered": every scored answer (true also for a trial finished without feedback).
    virtual bool has_answered() const { return false; }
    virtual void answered(bool /*correct*/) {}
    // "Response_Click": the game judges a tapped response button itself (or, with FeedbackAfter,
    // reacts after the engine's judgement). Without it the engine judges the tap.
    virtual bool has_response_click() const { return false; }
    virtual void response_click(rt::label* /*sender*/) {}
    // "BeforeInterstimulusInterval" / "AfterInterstimulusInterval": posted, after the current event.
    virtual void before_interstimulus_interval() {}
    virtual void after_interstimulus_interval() {}
    // "GameTimer_Tick": every clock tick of a timed game while playing, before the clock moves.
    virtual void gametimer_tick() {}
    // "BuildResultHtml": an HTML fragment for the results page ("" or "null": none).
    virtual QString build_result_html() { return {}; }
};

}  // namespace qv
