// Answers: the tap judgement, right and wrong answers, a trial the game scored itself, the feedback
// step, score changes, and the completion of a game with its score row and the results page.
#include <QPointer>
#include <cmath>

#include "containers/orderedmap.h"
#include "data/appstate.h"
#include "engine/game_callbacks.h"
#include "engine/stepgame.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
// Turns a tap, or a verdict the game reached itself, into a counted trial and carries it through
// the feedback wait, the interval and finally completion. A tap is judged in
// response_button_clicked, unless the game takes it over, and leads to answer_task; self-scored
// trials come in through finish_task. Both advance CurrentTrial, store the feedback's intended end
// in feedback_due_ms_ and start feedback_task, which ends an untimed game or waits ISIMs and calls
// isitmr_tick. Game callbacks may destroy the engine, so code that goes on after one checks first
// that it still lives.
constexpr int log_id = 6001;
}

// ---- the tap on a response button ----

void stepgame::response_click(rt::label* sender)
{
    if (!ongoinggameinfo.ResponseEnabled || !sender)
        return;
    response_button_clicked(sender);
}

// With FeedbackAfter off, a game that has its own response_click takes the tap over and nothing is
// judged here. With it on, the tap is judged first and the game's handler runs afterwards. A game
// without a handler gets the built-in judgement either way.
void stepgame::response_button_clicked(rt::label* sender)
{
    const gamedatainfo& c = *configdata;
    QPointer<stepgame> self(this);
    QPointer<rt::label> tapped(sender);
    game_callbacks* g = game();
    if (!c.FeedbackAfter) {
        if (g && g->has_response_click()) {
            g->response_click(sender);
            return;
        }
        misc::get().logm(QStringLiteral("response_click sub does not exist in ") + c.GameName);
    }
    // Switched off before the answer is processed, so a second tap during the feedback wait does
    // not count as another answer.
    if (c.FeedbackMs > 0)
        buttons_enabled(false);
    // AnswerByVal compares the caption with CurrentAnswer, so the two texts must match exactly.
    // Otherwise the right button is the one tagged "correct", as setcorrect2button and
    // setcorrect4button do it.
    const bool right = c.AnswerByVal ? sender->text() == ongoinggameinfo.CurrentAnswer
                                     : rt::values_equal(sender->tag(), QStringLiteral("correct"));
    if (right)
        answercorrect();
    else
        answerincorrect();
    // The answer task runs at once up to its first wait and calls into the game, which may have
    // deleted this engine, so no member may be read before this check.
    if (!self)
        return;
    if (c.FeedbackAfter) {
        if (g && g->has_response_click() && tapped) {
            g->response_click(tapped);
            return;
        }
        misc::get().logm(QStringLiteral("response_click sub does not exist in ") + c.GameName);
    }
    // The answer has already raised CurrentTrial: with TrialCount 20, the last answer moves it
    // from 19 to 20 and an untimed game ends.
    if (self && !c.WithTime && ongoinggameinfo.CurrentTrial == c.TrialCount)
        gamecompleted();
}

// ---- the three answer operations ----

rt::handle<void> stepgame::answercorrect() { return rt::start(answer_task(true)); }

rt::handle<void> stepgame::answerincorrect() { return rt::start(answer_task(false)); }

// For trials the game has scored itself: the trial is timed and counted, but the score, the right
// and wrong counts, the mark and the sound are left to the game.
rt::handle<void> stepgame::finishtrialwithoutfeedback() { return rt::start(finish_task()); }

QCoro::Task<void> stepgame::answer_task(bool correct)
{
    const rt::life_guard alive(alive_);
    const auto config = configdata;  // the record outlives a rebuilt game's changes
    const gamedatainfo& c = *config;
    if (!statusdata.Playing || statusdata.Paused || !is_current()) {
        rt::log(log_id, QStringLiteral("stepgame: an answer while no game is played is ignored"));
        co_return;
    }
    record_reactiontime();
    // The feedback and the interval run against their intended times, so a late wake-up does
    // not shift the trials that follow.
    const qint64 feedback_due = rt::clock::monotonic_ms() + c.FeedbackMs;
    game_callbacks* g = game();
    if (correct) {
        // With FeedbackAfter off the game hears of a right answer here, before the counts change;
        // with it on, the call comes after the feedback. A wrong answer is reported before the
        // counts in both settings.
        if (!c.FeedbackAfter && g) {
            if (!g->has_answered())
                misc::get().logm(QStringLiteral("sub not exists"));
            g->answered(true);
            if (!alive.alive())
                co_return;
        }
        ++ongoinggameinfo.CurrentCorrect;
        // The increment depends on the condition stored for CurrentTrial, so it has to be read
        // before CurrentTrial moves on below; otherwise the next trial's percentage would be used.
        ongoinggameinfo.currentscore += getscoreincrement();
        if (rt::label* l = scorelabel())
            labelsextra::get().autosizetext(l, QString::number(ongoinggameinfo.currentscore));
        ongoinggameinfo.LastCorrect = true;
        gamesounds.correct();
    } else {
        if (g) {
            g->answered(false);
            if (!alive.alive())
                co_return;
        }
        ++ongoinggameinfo.CurrentIncorrect;
        // The decrement is added, not subtracted, so it must be negative to cost points: an
        // IncorrectDecrement of -1 takes a score of 5 to 4.
        ongoinggameinfo.currentscore += getscoredecrement();
        if (rt::label* l = scorelabel())
            l->set_text(QString::number(ongoinggameinfo.currentscore));
        if (!c.WithTime && !c.WithSequence && timelbl)
            timelbl->set_text(QString::number(ongoinggameinfo.CurrentIncorrect));
        ongoinggameinfo.LastCorrect = false;
        gamesounds.incorrect();
    }
    ++ongoinggameinfo.CurrentTrial;
    between_trials_ = true;
    const bool answered_after = correct && c.FeedbackAfter;
    // Without a feedback time there is no mark and no wait: the feedback step follows in the same
    // call, so the game may already be completed when answercorrect returns.
    if (c.FeedbackMs == 0) {
        feedback_due_ms_ = feedback_due;
        feedbacktmr_tick();
    } else {
        if (!c.ExcludeVisualFeedback)
            showanswermark(correct);
        try {
            co_await rt::sleep(steps_, ms_until(feedback_due));
        } catch (const rt::cancelled&) {
            // Paused during the feedback: the answer is counted, so the game still hears of it.
            if (alive.alive() && answered_after && !retired_ && g)
                g->answered(true);
            throw;
        }
        // Must be stored before the tick, because feedback_task reads it to place the end of the
        // interval.
        feedback_due_ms_ = feedback_due;
        feedbacktmr_tick();
    }
    if (!alive.alive())
        co_return;
    if (answered_after && g) {
        if (g->has_answered())
            misc::get().logm(QStringLiteral("subexists"));
        else
            misc::get().logm(QStringLiteral("sub not exists"));
        g->answered(true);
    }
}

// Follows the course of answer_task without a verdict of its own: the game is told answered(true)
// and LastCorrect becomes true, whatever the trial's outcome was.
QCoro::Task<void> stepgame::finish_task()
{
    const rt::life_guard alive(alive_);
    const auto config = configdata;
    if (!statusdata.Playing || statusdata.Paused || !is_current()) {
        rt::log(log_id, QStringLiteral("stepgame: a finished trial while no game is played is ignored"));
        co_return;
    }
    record_reactiontime();
    const qint64 feedback_due = rt::clock::monotonic_ms() + config->FeedbackMs;
    if (game_callbacks* g = game()) {
        if (!g->has_answered())
            misc::get().logm(QStringLiteral("sub not exists"));
        g->answered(true);
        if (!alive.alive())
            co_return;
    }
    if (rt::label* l = scorelabel())
        labelsextra::get().autosizetext(l, QString::number(ongoinggameinfo.currentscore));
    ongoinggameinfo.LastCorrect = true;
    ++ongoinggameinfo.CurrentTrial;
    between_trials_ = true;
    if (config->FeedbackMs > 0)
        co_await rt::sleep(steps_, ms_until(feedback_due));
    feedback_due_ms_ = feedback_due;
    feedbacktmr_tick();
}

void stepgame::showanswermark(bool correct)
{
    const gamedatainfo& c = *configdata;
    auto mark = [&] { return correct ? correctimg.data() : incorrectimg.data(); };
    rt::image_view* img = mark();
    // With OverrideFeedbackRepositioning the picture is shown wherever it was put. Otherwise it
    // needs a parent to be centred in, so a missing or detached one is reloaded first; if that
    // yields none, the trial goes on without a mark.
    if (!c.OverrideFeedbackRepositioning) {
        if (!img || img->removed() || !img->parent_view()) {
            rt::log(log_id, QStringLiteral("stepgame: the feedback picture is no longer in its panel"));
            loadstimuli();
            img = mark();
        }
        if (!img)
            return;
        panelhelper::centerviewinparent(img);
    }
    if (!img)
        return;
    img->bring_to_front();
    if (!c.OverrideFeedbackRepositioning)
        if (rt::view* parent = img->parent_view())
            img->set_top((parent->height() - img->height()) / 2);
    img->set_visible(true);
}

// ---- the feedback step ----

rt::handle<void> stepgame::feedbacktmr_tick() { return rt::start(feedback_task()); }

QCoro::Task<void> stepgame::feedback_task()
{
    const rt::life_guard alive(alive_);
    const auto config = configdata;
    const gamedatainfo& c = *config;
    misc::get().logm(QStringLiteral("should clear"));
    if (!statusdata.Playing) {
        misc::get().logm(QStringLiteral("***skipping feedbacktmr_tick d/t not playing"));
        co_return;
    }
    if (statusdata.Paused || !is_current())
        co_return;
    rt::view* stimuli = panels.StimuliPanel;
    stimuli->set_visible(false);
    feedbackonlytmr_tick();  // the marks go
    // Checked before the panel is emptied and the interval begins, so the last trial of an untimed
    // game goes straight to the results. A timed game does not end by its trial count here.
    if (!c.WithTime && ongoinggameinfo.CurrentTrial == c.TrialCount) {
        gamecompleted();
        co_return;
    }
    if (!c.PersistViews)
        stimuli->remove_all_views();
    // The interval ends ISIMs after the feedback's intended end (now, for a step started by hand).
    const qint64 now = rt::clock::monotonic_ms();
    // Counting from the intended end absorbs a late wake-up: due at 1000 and woken at 1012 with
    // ISIMs 200, the interval still ends at 1200. A due time of 0, or one still ahead, falls back
    // to now.
    const qint64 feedback_end = feedback_due_ms_ > 0 && feedback_due_ms_ <= now ? feedback_due_ms_ : now;
    feedback_due_ms_ = 0;
    if (c.ISIMs == 0) {
        isitmr_tick();
        co_return;
    }
    stimuli->set_visible(false);
    QPointer<stepgame> self(this);
    rt::post([self] {
        if (self && self->is_current())
            if (game_callbacks* g = self->game())
                g->before_interstimulus_interval();
    });
    co_await rt::sleep(steps_, ms_until(feedback_end + c.ISIMs));
    if (alive.alive())
        isitmr_tick();
}

// ---- score changes ----

int stepgame::getscoreincrement() { return configdata->IncrementProportional ? getscorechangeproportional() : 1; }

int stepgame::getscoredecrement()
{
    return configdata->DecrementProportional ? -getscorechangeproportional() : configdata->IncorrectDecrement;
}

// The change is the inverse of the condition's percentage, cut to a whole number: 25 percent gives
// 1 / 0.25 = 4 points, 30 percent gives 3.33 and so 3. With ScoreProportionalToTrialPercentage off
// it is 1; with missing or unusable data it is 0 and the score stays as it is.
int stepgame::getscorechangeproportional()
{
    const gamedatainfo& c = *configdata;
    if (!c.ScoreProportionalToTrialPercentage)
        return 1;
    const rt::list& pct = c.ConditionPercentageList;
    if (!pct.is_initialized() || pct.empty())
        return 0;
    const int trial = ongoinggameinfo.CurrentTrial;
    if (trial < 0 || trial >= trialdata.size()) {
        rt::log(log_id, QStringLiteral("stepgame: trial %1 has no condition").arg(trial));
        return 0;
    }
    // Conditions count from 1 and the list from 0, so condition 3 reads entry 2.
    const int condition = rt::read_int(trialdata.get(trial));
    if (condition < 1 || condition > pct.size()) {
        rt::log(log_id, QStringLiteral("stepgame: condition %1 has no percentage").arg(condition));
        return 0;
    }
    const double p = rt::read_double(pct.get(condition - 1));
    if (p <= 0)
        return 0;
    const int change = int(std::trunc(1.0 / (p / 100.0)));
    misc::get().logm(QStringLiteral("AnsweredCorrect ScoreIncrement=") + QString::number(change));
    return change;
}

void stepgame::set_score(int score)
{
    ongoinggameinfo.currentscore = score;
    if (rt::label* l = scorelabel()) {
        l->set_text(QString::number(score));
        labelsextra::get().autosizetext(l, QString::number(score));
    }
}

void stepgame::set_sequence(int value)
{
    ongoinggameinfo.CurrentSequence = value;
    if (sequencecount)
        labelsextra::get().autosizetext(sequencecount, QString::number(value));
}

// ---- completion ----

float stepgame::accuracy(int correct, int incorrect)
{
    const int n = correct + incorrect;
    // -1 tells a game without answers from a real 0 percent. With 3 right and 1 wrong the result
    // is 75.
    if (n == 0)
        return -1.0f;
    return float(double(correct) / double(n) * 100.0);
}

QString stepgame::seconds_per_answer_text(int gametime, int answers)
{
    float s = 0;
    // A game time of 0 gives "0", no answers in a timed game gives "-1", and a time of 60 with 8
    // answers gives "7.5".
    if (gametime > 0)
        s = answers == 0 ? -1.0f : float(double(gametime) / double(answers));
    return QString::number(double(s), 'g', 7);
}

void stepgame::gamecompleted()
{
    // A game ends once: a second completion (the tap judgement after the feedback step already
    // ended the game) would save the score again.
    if (completed_) {
        rt::log(log_id, QStringLiteral("stepgame: the game is already completed"));
        return;
    }
    // Set before the saving and the game's callback, so a completion reached again from inside
    // them returns above.
    completed_ = true;
    const auto config = configdata;
    const gamedatainfo& c = *config;
    ongoinggamedata& o = ongoinggameinfo;
    statusdata.Playing = false;
    disable_timers();

    auto results = std::make_shared<orderedmap>();
    results->initialize();
    results->put(QStringLiteral("Raw Score"), o.currentscore);
    const int answers = o.CurrentCorrect + o.CurrentIncorrect;
    const float a = accuracy(o.CurrentCorrect, o.CurrentIncorrect);
    // Cut, not rounded: 2 right of 3 is 66.67 percent and becomes 66. The -1 for no answers passes
    // through unchanged.
    const double whole = std::trunc(double(a));
    misc& m = misc::get();
    score_saving saved;
    if (statusdata.Location != QLatin1String("gamecompleted")) {
        try {
            const QString acc = m.round2xp(whole, 3);
            appstate::get().db.save_top_score(c.TopScoresString, QString::number(o.currentscore), acc,
                                              QStringLiteral("1"), globalvars::get().version, acc,
                                              QString::number(o.CurrentCorrect), QString::number(o.CurrentIncorrect),
                                              seconds_per_answer_text(c.GameTime, answers));
        } catch (const rt::error& e) {
            // Told on the results page; never tried again unseen.
            rt::log(log_id, QStringLiteral("stepgame: the score was not saved: ") + e.message());
            saved = score_saving_of(e);
        }
    }
    if (!c.Results_Suppress_Accuracy)
        results->put(QStringLiteral("Percent Accuracy"), m.round2xp(whole, 1));
    statusdata.Paused = false;
    statusdata.Playing = false;
    statusdata.Location = QStringLiteral("gamecompleted");
    if (c.WithTime && timelbl)
        timelbl->set_text(QString::number(globalvars::get().beta ? globalvars::get().timefortestinggame : c.GameTime));
    data_persist(true);
    // The header needs an exact hit on MaxScore. A MaxScore of 0 counts as none set, so a score of
    // 0 does not earn it.
    const QString header = c.MaxScore == o.currentscore && c.MaxScore != 0
                               ? appstate::get().db.getvalstronly(QStringLiteral("9"))
                               : QString();
    statusdata.Location = QStringLiteral("howto");
    QString extra;
    game_callbacks* g = game();
    if (g) {
        QPointer<stepgame> self(this);
        try {
            extra = g->build_result_html();
        } catch (const rt::error& e) {
            // The results page opens without the game's own lines.
            rt::log(log_id, QStringLiteral("stepgame: the game's results text: ") + e.message(), 0xFFFF0000);
        }
        if (extra == QLatin1String("null"))
            extra.clear();
        if (!self)
            return;
    }
    m.show_results_activity(c.GameName, dynamic_cast<QObject*>(g), c.ParentObject.data(), c.CallingActivity.data(),
                            c.CallingActivityName, c.TopScoresString, c.BaseColor, QStringLiteral("%"), header, results,
                            extra, saved);
}

void stepgame::show_results()
{
    statusdata.Location = QStringLiteral("gamecompleted");
    statusdata.Location = QStringLiteral("start");
}

}  // namespace qv
