/*
 * Runs the countdown of a study page on a one-second timer and keeps the small bookkeeping of a
 * recall grid. Each tick reads the engine afresh and moves its sequence counter, which alone holds
 * the seconds left, until a callback shows the next page or begins the test.
 */
#include "engine/list_memory.h"

#include "platform_ui/view.h"

namespace qv {

study_countdown::study_countdown(QObject* owner, const std::unique_ptr<stepgame>& game,
                                 std::function<void(int page)> show_page, std::function<void()> begin_test)
    : game_(game),
      show_page_(std::move(show_page)),
      begin_test_(std::move(begin_test)),
      timer_(owner, 1000, [this] { tick(); })
{
}

void study_countdown::start(int page)
{
    page_ = page;
    timer_.set_enabled(false);
    timer_.set_enabled(true);
}

void study_countdown::tick()
{
    if (!in_play(game_.get())) {
        timer_.set_enabled(false);
        return;
    }
    stepgame& e = *game_;
    e.set_sequence(e.ongoinggameinfo.CurrentSequence - 1);
    if (e.ongoinggameinfo.CurrentSequence >= 1)
        return;
    // Stopped before the callback, because show_page_ may call start() again; stopping afterwards
    // would end the new page's countdown.
    timer_.set_enabled(false);
    if (page_ < last_page) {
        show_page_(page_ + 1);
        return;
    }
    e.buttons_visible(true);
    e.panels.StimuliPanel->remove_all_views();
    e.extragameinfo.ExtraNum1 = test_phase;
    begin_test_();
}

bool in_play(const stepgame* game)
{
    return game && game->is_current() && game->statusdata.Playing && !game->statusdata.Paused;
}

void add_grid_tally(stepgame& e, const grid_tally& t)
{
    e.ongoinggameinfo.CurrentCorrect += t.correct;
    e.ongoinggameinfo.CurrentIncorrect += t.incorrect;
    e.set_score(e.ongoinggameinfo.currentscore + t.score);
}

void add_pick(rt::list& picks, const QString& tag)
{
    if (!picks.is_initialized())
        picks = rt::list::make();
    // A tag already listed keeps its first place, so one removal is enough to clear it.
    if (!picks.contains(tag))
        picks.add(tag);
}

void remove_pick(rt::list& picks, const QString& tag)
{
    const int at = picks.is_initialized() ? picks.index_of(tag) : -1;
    if (at >= 0)
        picks.remove_at(at);
}

}  // namespace qv
