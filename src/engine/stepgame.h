#pragma once
// The trial engine: one object per game page. The game fills a gamedatainfo record and hands it
// to initialize(); the engine builds the page (top bar, stimulus panel, response buttons, start
// panel), runs the game as trials, calls the game back (game_callbacks), judges and scores the
// answers, shows the check or cross, and ends the game by the clock or the trial count: one score
// row is saved and the results page opens.
//
// Timing: the game clock is a timer and the feedback and interval steps are sleeps, all bound to
// the engine's step lifetime. Pausing, completing, quitting and a newer engine on the same page
// end that lifetime, so no step of an interrupted or replaced engine runs later. Reaction times are
// read on the monotonic clock from the onset of the trial's stimulus.
//
// Sources by theme: stepgame.cpp (build, start, trial loop, clock), stepgame_answers.cpp,
// stepgame_feedback.cpp, stepgame_buttons.cpp, stepgame_message.cpp, stepgame_state.cpp (page
// states, pause and resume), stepgame_layouts.cpp (the layouts' scripts and bindings).
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "engine/sounds.h"
#include "engine/stepgame_records.h"
#include "platform/coro.h"
#include "platform/lifetime.h"
#include "platform/modules.h"
#include "platform/values.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/button_colours.h"

namespace qv {

class game_callbacks;

class stepgame : public rt::sub_host {
    Q_OBJECT
public:
    explicit stepgame(QObject* parent = nullptr);
    ~stepgame() override;

    // ---- globals ----
    bool userpresent = true;
    int responsebuttonheight = 100;
    std::shared_ptr<gamedatainfo> configdata = std::make_shared<gamedatainfo>();
    gamepanels panels;
    statusdatainfo statusdata;
    gametimers timers;
    ongoinggamedata ongoinggameinfo;
    extradata extragameinfo;
    extralistdata extralistinfo;
    std::optional<rt::hashmap> extrastringdatamap;
    rt::list trialdata = rt::list::make();  // the condition (1..NumConditions) of every trial

    QPointer<rt::label> response1, response2, response3, response4;
    QPointer<rt::label> startbuttonlabel;
    QPointer<rt::view> startbutton;  // the start label as a view
    QPointer<rt::view> btnback;
    QPointer<rt::view> pnltimescore;
    QPointer<rt::label> timelbl;       // clock, or the error count of an untimed game
    QPointer<rt::label> scorelbl;      // score, without a sequence
    QPointer<rt::label> currentscore;  // score of the sequence layouts
    QPointer<rt::label> sequencecount;
    QPointer<rt::image_view> correctimg, correctimg_darkmode, incorrectimg;
    QPointer<rt::view> continuebutton, instructions;
    QPointer<rt::label> messagelbl;

    sounds gamesounds;
    QImage bitmapcorrect, bitmapincorrect;

    // Monotonic µs at which the current trial's stimulus was first drawn into the window's frame
    // (the trial's set-up until that frame is drawn).
    qint64 stimulusonset = 0;
    // The reaction time so far: from the onset to the press of the answer view that answered
    // (the latest answer press after the onset), else to now. Never negative.
    qint64 reactiontime_us() const;
    // The same in whole milliseconds (rounded).
    qint64 reactiontime() const;
    // The reaction time of the latest answer, taken when the engine counts it (-1: none yet).
    qint64 lastreactiontime_us = -1;
    qint64 lastreactiontime = -1;

    // ---- life cycle and trial loop ----
    void initialize(std::shared_ptr<gamedatainfo> config);
    void viewscreate();
    void start_click();
    void setup_trials();
    void dogametrial(bool resume);
    void isitmr_tick();
    void tickingtmr_tick();
    void disable_timers();
    bool shouldcompletegame() const;
    // This engine is the newest on its page and has not been retired.
    bool is_current() const;

    // ---- answers, scoring and completion ----
    void response_click(rt::label* sender);
    void response_button_clicked(rt::label* sender);
    rt::handle<void> answercorrect();
    rt::handle<void> answerincorrect();
    rt::handle<void> finishtrialwithoutfeedback();
    rt::handle<void> feedbacktmr_tick();
    int getscoreincrement();
    int getscoredecrement();
    int getscorechangeproportional();
    void set_score(int score);
    void set_sequence(int value);
    void gamecompleted();
    void show_results();
    // Whole percentage of right answers (single precision), -1 without answers.
    static float accuracy(int correct, int incorrect);
    // Seconds per answer as saved: "0" without a game time, "-1" without answers.
    static QString seconds_per_answer_text(int gametime, int answers);

    // ---- feedback ----
    rt::handle<void> feedbackonly(bool correct, bool withcorrectcount);
    rt::handle<void> feedbackonlyover(rt::view* v, bool correct, bool withcorrectcount);
    void feedbackonlytmr_tick();
    void positionfeedbackover(rt::view* v);
    void setfeedbackoverview(rt::view* v, bool samesize);
    void setviewdimensionstoanotherview(rt::view* target, rt::view* source);
    void setadjustfeedback();
    rt::handle<void> feedbackonpanel(rt::view* p, bool correct, bool withcorrectcount, int margin);
    void feedbackonpanelnosound(rt::view* p, bool correct);
    void feedbackonpanelpersisting(rt::view* p, bool correct, bool withcorrectcount, bool playsound);
    void clearpanelfeedback(const QList<rt::view*>& panels);

    // ---- response buttons ----
    void setupbuttons();
    void buttons_enabled(bool enabled);
    void buttons_visible(bool visible);
    void apply4buttonbackground();
    void set1buttontext(const QString& text);
    void set2buttontext(const QString& text1, const QString& text2);
    void set4buttontext(const QString& t1, const QString& t2, const QString& t3, const QString& t4);
    void set4buttontextcourier(const QString& t1, const QString& t2, const QString& t3, const QString& t4);
    void set4buttontextfontawesome(const QString& t1, const QString& t2, const QString& t3, const QString& t4);
    void set4buttontags(const QVariant& t1, const QVariant& t2, const QVariant& t3, const QVariant& t4);
    void setcorrect2button(int index);
    void setcorrect4button(int index);
    // The face and caption of the buttons (answers, Start and the start panel's Resume): white on
    // a dark button colour, RGB(40, 40, 40) on a light one, black with DarkButtonText, moved by
    // readable_look only as far as 4.5:1 on the face needs.
    button_look buttonlook() const;

    // ---- message area and panel sizing ----
    void setmessage(const QString& text, QRgb backcolor, QRgb textcolor);
    void setmessageautocolor(const QString& text);
    void setmessagecustomheight(const QString& text, int height, QRgb backcolor, QRgb textcolor);
    void setmessageareavisibility(bool visible);
    void removemessagearea(bool givespacetostimuli);
    void setstimulipanelheight();
    void views_applytextshadow();
    void settextshadow(rt::view* v, QRgb color, double extra, double dx, double dy);
    void views_recursepanel(rt::view* panel);

    // ---- page states, pause and resume ----
    void showhowto();
    void instructions_click();
    void topscores_click();
    void wvd_closed();
    void activitypause(bool userclosed);
    void activityresume();
    void pause();
    void resume_click();
    void restart_click();
    void quit_click();
    void btnback_click();
    void continuebutton_click();
    // The snapshot of the play state: keys in the temporary store and the saved place (the trials,
    // the four lists and the map), one player file written whole with the stamp its keys name.
    // A restore of a page opened afresh (FirstTime) reads nothing and starts the page over. A
    // place that cannot be read, or whose stamp is not the keys' (a write cut between them), is
    // never resumed: the person is told, the snapshot is set to start, and false comes back.
    void data_persist(bool userclosed);
    bool data_restore();
    // The saved place goes (told when its file stays).
    void clear_extra_saved_list_data();
    // The snapshot key of this player and game: player id + GameName + name.
    QString snapshot_key(const QString& name) const;
    // The names of the snapshot's keys in the temporary store (after the player id and the game
    // name); the results page removes them when the game is over.
    static const QStringList& snapshot_key_names();
    // The player file name of the saved place: GameName + name.
    QString snapshot_file(const QString& name) const;

    // The layouts' scripts and the names the engine binds (see stepgame_layouts.cpp).
    static void register_layout_scripts();
    // Loads the "stimuli" layout (the answer marks) into the stimulus panel, binding its marks.
    void loadstimuli();

private:
    void persist_place(qint64 stamp);
    bool restore_place();
    // A place not resumed: the page's state and the snapshot's become "start", with no place named.
    void refuse_place();
    // The message strip below the top bar, `height` high, with its centred label (not yet sized).
    rt::label* make_message_strip(int height, QRgb backcolor, QRgb textcolor);
    // The strip in a shade of the back colour with the text in a colour that reads on it.
    void colour_message_strip(QRgb backcolor, QRgb textcolor);
    game_callbacks* game() const { return configdata ? configdata->CallingObject : nullptr; }
    int pagewidth() const;
    int pageheight() const;
    QString topbarlayout() const;
    QString buttonlayout() const;
    // Loads a layout of the engine into the panel, binding the engine's views it holds.
    void load_layout(rt::view* panel, const QString& name);
    void loadtopbar();
    void loadbuttons();
    void connect_response_buttons();
    void prepare_toplabels();
    void showbackground();
    void decide_page_state();
    void make_clock(bool enabled);
    // The label that shows the score (scorelbl, or currentscore with a sequence).
    rt::label* scorelabel() const;
    // The whole number a label shows (0 when it shows none).
    static int shown_number(const rt::label* l);
    // Ends the pending steps (sleeps and the clock) of this engine.
    void stop_steps();
    // Ends this engine's steps for good: a newer engine took its page.
    void retire();
    rt::label* newstartlabel(const QString& eventname);
    QList<rt::label*> responsebuttons(int count) const;
    // The first count response buttons; empty (logged) when the loaded layout lacks one of them,
    // so a call made for more buttons than the game has does nothing.
    QList<rt::label*> present_buttons(int count, const char* call) const;
    // One question's answers are drawn at one size.
    static void draw_answers_at_one_size(const QList<rt::label*>& buttons);

    QCoro::Task<void> answer_task(bool correct);
    QCoro::Task<void> finish_task();
    QCoro::Task<void> feedback_task();
    QCoro::Task<void> feedbackonly_task(bool correct, bool withcorrectcount);
    QCoro::Task<void> feedbackonpanel_task(QPointer<rt::view> p, bool correct, bool withcorrectcount, int margin);
    // Shows the check or the cross of an answer (not with ExcludeVisualFeedback).
    void showanswermark(bool correct);
    rt::image_view* newfeedbackimage(rt::view* p, int margin);
    void playmark(bool correct, bool withcorrectcount);

    // Keeps the reaction time of the answer being counted.
    void record_reactiontime();
    // The ms left until the monotonic time due_ms (0 when it has passed).
    static qint64 ms_until(qint64 due_ms);

    rt::lifetime steps_;          // the feedback and interval sleeps and the clock
    qint64 feedback_due_ms_ = 0;  // when the feedback step now starting was meant to start (0: unknown)
    bool retired_ = false;
    bool completed_ = false;       // this game has been completed
    bool between_trials_ = false;  // an answer's feedback or interval step is under way
    rt::lifetime alive_;
};

}  // namespace qv
