#pragma once
// What the list-memory games (pictures in the engine's memorygamepagetype, words in the word
// memory games) share.
//
// The countdown of their study pages (three pages): once a
// second the engine's sequence counter, the seconds left, goes down by one. At zero the next study
// page shows; after the last one the test begins: the response buttons show, the stimuli panel is
// emptied and the phase (ExtraNum1) becomes `test_phase`. A game that is paused, ended or no
// longer current stops the countdown and keeps its seconds: the resumed page starts it again.
#include <QObject>
#include <functional>
#include <memory>

#include "engine/stepgame.h"
#include "platform/scheduler.h"
#include "platform/values.h"

namespace qv {

class study_countdown {
public:
    static constexpr int last_page = 2;
    static constexpr int test_phase = 4;

    // show_page(p) shows study page p (and starts the countdown again); begin_test() shows the
    // first test trial. The timer goes with owner; the engine is read at every tick.
    study_countdown(QObject* owner, const std::unique_ptr<stepgame>& game, std::function<void(int page)> show_page,
                    std::function<void()> begin_test);

    // Counts study page `page` down from the sequence counter's value.
    void start(int page);
    bool enabled() const { return timer_.enabled(); }
    void set_enabled(bool on) { timer_.set_enabled(on); }

private:
    void tick();

    const std::unique_ptr<stepgame>& game_;
    std::function<void(int)> show_page_;
    std::function<void()> begin_test_;
    int page_ = 0;
    rt::timer timer_;
};

// The engine is current on its page, playing and not paused: a countdown or a marking may go on.
bool in_play(const stepgame* game);

// A recall grid's outcome: counts and score of its tiles, and whether it holds an error.
struct grid_tally {
    int correct = 0;
    int incorrect = 0;
    int score = 0;
    bool wrong = false;
};
// Adds a marked grid's counts and score to the engine's.
void add_grid_tally(stepgame& e, const grid_tally& t);

// The picks of a recall grid (the tags of the tiles picked, in the order picked): a tag is added
// once and removed wherever it stands.
void add_pick(rt::list& picks, const QString& tag);
void remove_pick(rt::list& picks, const QString& tag);

}  // namespace qv
