#pragma once
// "Zozori Dova Level 1": one symbol picture after another; the player says whether it was shown
// earlier in this game. The pool of 150 pictures is drawn when a game starts.
#include <QPointer>

#include "engine/stepgame_page.h"
#include "platform/values.h"

namespace qv {

namespace rt {
class image_view;
}

class zozoridova : public stepgame_page {
    Q_OBJECT
public:
    static zozoridova& get();

    void globals() override;
    void activity_create(bool first_time) override;

    void on_game_start() override;
    void game_trial(int trial, bool resume) override;

    // The number of condition-1 trials before trial `trial`.
    static int getcurrentstimcount(const rt::list& trialdata, int trial);
    // The stimulus of a trial: a new one from the pool for condition 1 (and for trial 0), else a
    // repeat of one already drawn. The pool wraps around past its end.
    static int choose(const rt::list& pool, int condition, int trial, int stimcount);
    // Records the trial's stimulus in the history (one entry per trial; a resumed trial keeps
    // its entry) and returns whether it occurred at an earlier trial.
    static bool record(rt::list& history, int trial, int number);
    // Chooses trial `trial`'s stimulus into ExtraNum1 (a resumed trial already shown keeps its
    // own) and records it; true when it was shown at an earlier trial.
    static bool present(stepgame& g, int trial, bool resume);
    // Starts the engine with the level's record and the Yes/No buttons, as both levels play.
    static void start_engine(stepgame& g, const std::shared_ptr<gamedatainfo>& config);

    QPointer<rt::image_view> imagestimulus;

private:
    zozoridova();
};

}  // namespace qv
