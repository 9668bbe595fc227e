#pragma once
// "Changing Directions": an arrow points left, up, right or down and the player taps the one of
// four words that names its direction. The words stand in a two-by-two grid whose order follows
// the level: fixed in level 1, fixed but different in level 2, shuffled for every arrow in
// level 3; the level follows the clock (120 s, level 2 from 80 s, level 3 from 40 s), which starts
// with the first answer. Score: right answers minus wrong ones.
//
// The game runs on a page of its own (not the trial engine): its own timers, all bound to the
// page's lifetime, and its own saved state in the temporary store under per-player keys, which
// carries a game through a rebuilt page (a resize) and a trip to the background.
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "data/dbclass.h"
#include "engine/sounds.h"
#include "games/flexibility/changingdirections_records.h"
#include "pages/page_module.h"
#include "platform/scheduler.h"
#include "platform/values.h"

namespace qv {

namespace rt {
class image_view;
class label;
class view;
}  // namespace rt

class changingdirections : public page_module {
    Q_OBJECT
public:
    static changingdirections& get();

    // ---- page contract ----
    void globals() override;
    void activity_create(bool first_time) override;
    void page_closed() override;
    void activity_resume() override;
    void activity_pause(bool user_closed) override;

    // ---- saved state ----
    // Writes the snapshot of the play state to the temporary store.
    void data_persist();
    // Reads the snapshot back into the records and the clock and score labels.
    void data_restore();
    // Writes an initialised list under K & name & index, then its size under K & name & "size".
    void data_list_persist(const rt::list& list, const QString& name);
    // The saved key of this game, the current player and a field: game + player id + name.
    QString key(const QString& name) const;

    // ---- play ----
    void start_click();
    void start_game();
    void show_current_stimuli();
    void lblanswer_click(rt::label* sender);
    void show_next();
    void t_tick();
    void t2_tick();
    void t3_tick();
    void clicktimer_tick();
    void btn_disable();
    void btn_enable();

    // ---- pause, quit, restart and the end ----
    void pause();
    void resume_game();
    void quit_click();
    void btnback_click() { quit_click(); }
    void restart_click();
    void instructions_click() { show_instructions(); }
    void show_instructions();
    void more_click();
    void rate_click();
    void continuebutton_click();
    void win();

    // ---- rules ----
    // Direction numbers: 0 left, 1 up, 2 right, 3 down.
    static const QStringList& imglist();
    // The catalogue string of a direction's word.
    static int word_string(int direction);
    // The directions of words 1 to 4 at level "1" or "2" (empty for any other level).
    static QList<int> word_directions(const QString& level);
    // The level after a tick that shows `shown` seconds.
    static QString level_for_clock(int shown, const QString& current);
    // The accuracy text: score / answers rounded to 3 decimals, times 100, at most 1 decimal
    // ("0" without answers).
    static QString accuracy_text(int totalscore, int answers);
    // 120 / answers in its shortest form ("-1" without answers).
    static QString time_per_answer_text(int answers);

    // ---- records and globals ----
    cdstatusinfo statusdata;
    cdgameinfo gamedata;
    cdappinfo appdata;

    QPointer<rt::view> p1, tspnl, playpnl, pnlstart;
    QPointer<rt::label> startbtn;
    QPointer<rt::view> pnltimescore, btnback;
    QPointer<rt::label> timelbl, scorelbl;
    QPointer<rt::image_view> stimuli, frontimageview;
    QPointer<rt::label> lblanswer1, lblanswer2, lblanswer3, lblanswer4;
    QPointer<rt::view> btndicematch, btnpeoplematch, btncarmatch;
    QPointer<rt::label> lastclicked;
    std::optional<rowmap> gameoptions;
    QRgb basecolor = 0xFFEB4D1E;
    QRgb backcolor = 0xFFFFFFFF;
    std::unique_ptr<rt::timer> t, t2, t3, clicktimer;
    sounds gamesounds;
    bool gamesounds_initialized = false;
    int runcount = 0;
    QImage right, wrong;

    // Monotonic µs at which the current arrow was first drawn, and the latest answer's reaction
    // time (from that drawing to the press; -1 before the first answer).
    qint64 stimulusonset = 0;
    qint64 lastreactiontime_us = -1;

    QList<rt::label*> words() const;

private:
    changingdirections();
    void build_screen();
    void make_timers();
    void set_label(rt::label* l, int value);
    int shown_time() const;
    // A fresh game's counters and keys.
    void set_up_fresh_game();
    // True when the page is being built again on the same page object with a game under way.
    bool keeps_game_in_play(bool rebuilt) const;
    // Ends an answer's pause between arrows that a granted pause cut: the next arrow and the words.
    void finish_cut_chain();
    void stop_timers();
    static void put(const QString& key, const QVariant& value);
    static QVariant read(const QString& key, const QVariant& def);

    QPointer<activityclass> built_on_;  // the page object of the last creation
    bool restarting_ = false;
    bool in_chain_ = false;           // between an answer and the next arrow
    bool clock_was_running_ = false;  // the clock ran when the page was last paused
};

}  // namespace qv
