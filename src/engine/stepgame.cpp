// The engine's life cycle: initialisation, the page build, Start, the trial list, the trial loop
// and the game clock.
#include "engine/stepgame.h"

#include <QPointer>

#include "engine/game_callbacks.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform_ui/answer_input.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/canvas.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 6001;
constexpr int topbar_height = 60;
// Dynamic property on the activity that points to the engine owning the page. initialize() sets
// it, is_current() compares against it, and the destructor clears it.
const char* const current_engine_property = "qv_stepgame";

}  // namespace

stepgame::stepgame(QObject* parent) : rt::sub_host(parent)
{
    register_layout_scripts();
    // Events of the views the engine makes or loads.
    def(QStringLiteral("start_Click"), [this] { start_click(); });
    def(QStringLiteral("resume_Click"), [this] { resume_click(); });
    def(QStringLiteral("btnback_Click"), [this] { btnback_click(); });
    def(QStringLiteral("continuebutton_Click"), [this] { continuebutton_click(); });
    def(QStringLiteral("instructions_Click"), [this] { instructions_click(); });
    def(QStringLiteral("topscores_Click"), [this] { topscores_click(); });
    def(QStringLiteral("wvd_closed"), [this] { wvd_closed(); });
}

stepgame::~stepgame()
{
    alive_.end();
    disable_timers();
    // Clears the property only while it still names this engine; a newer engine may have taken the
    // page, and wiping its entry would make it fail is_current().
    if (activityclass* a = configdata ? configdata->CallingActivity.data() : nullptr)
        if (a->property(current_engine_property).value<QObject*>() == this)
            a->setProperty(current_engine_property, QVariant());
}

qint64 stepgame::reactiontime_us() const
{
    const qint64 press = rt::last_answer_press_us();
    // A press counts only if it came at or after the onset. With the onset at 1,000,000 and a
    // press at 1,350,000 the result is 350,000 µs; a press at 900,000 belongs to an earlier
    // moment, so the current time is used instead.
    const qint64 end = press >= 0 && press >= stimulusonset ? press : rt::monotonic_us();
    return std::max<qint64>(0, end - stimulusonset);
}

// Adding 500 before the division rounds to the nearest millisecond: 1,499 µs gives 1 and 1,500 µs
// gives 2.
qint64 stepgame::reactiontime() const { return (reactiontime_us() + 500) / 1000; }

void stepgame::record_reactiontime()
{
    lastreactiontime_us = reactiontime_us();
    // Derived from the stored microseconds rather than from reactiontime(), which could read the
    // clock again and leave the two fields describing different moments.
    lastreactiontime = (lastreactiontime_us + 500) / 1000;
}

qint64 stepgame::ms_until(qint64 due_ms) { return std::max<qint64>(0, due_ms - rt::clock::monotonic_ms()); }

int stepgame::pagewidth() const
{
    return configdata && configdata->CallingActivity ? configdata->CallingActivity->getwidth() : 0;
}

int stepgame::pageheight() const
{
    return configdata && configdata->CallingActivity ? configdata->CallingActivity->getheight() : 0;
}

bool stepgame::is_current() const
{
    if (retired_)
        return false;
    activityclass* a = configdata ? configdata->CallingActivity.data() : nullptr;
    // Without an activity there is no page to compete for, so an engine that is not retired counts
    // as current.
    return !a || a->property(current_engine_property).value<QObject*>() == this;
}

void stepgame::stop_steps()
{
    disable_timers();
    // Renewing ends the old lifetime, and with it the sleeps and clock bound to it, and leaves a
    // fresh one for later steps.
    steps_.renew();
}

void stepgame::retire()
{
    // Set before the steps stop, so is_current() is false from here on. Only another initialize()
    // lifts it.
    retired_ = true;
    stop_steps();
    rt::log(log_id, QStringLiteral("stepgame: replaced by a newer engine on the page ") +
                        (configdata ? configdata->GameName : QString()));
}

// ---- initialisation and the page build ----

void stepgame::initialize(std::shared_ptr<gamedatainfo> config)
{
    // A null config is replaced by a fresh record, because the page build below dereferences
    // configdata without checking.
    configdata = config ? std::move(config) : gamedatainfo::make();
    userpresent = true;
    retired_ = false;
    completed_ = false;
    steps_.renew();
    statusdata = statusdatainfo{};
    ongoinggameinfo = ongoinggamedata{};
    timers.Initialize();
    trialdata = rt::list::make();
    // The newest engine owns the page: an earlier one (a rebuilt page) stops all its steps.
    if (activityclass* a = configdata->CallingActivity.data()) {
        auto* previous = qobject_cast<stepgame*>(a->property(current_engine_property).value<QObject*>());
        // An engine initialised a second time finds itself in the property. Retiring itself would
        // undo the retired_ reset above and block its own start and ticks.
        if (previous && previous != this)
            previous->retire();
        a->setProperty(current_engine_property, QVariant::fromValue<QObject*>(this));
    }
    extragameinfo.Initialize();
    extralistinfo.Initialize();
    extrastringdatamap = rt::hashmap{};
    gamesounds.initialize();
    const QString assets = rt::folders::assets();
    bitmapcorrect = rt::bitmap::load(assets, QStringLiteral("checkmark.png"));
    bitmapincorrect = rt::bitmap::load(assets, QStringLiteral("button_clear.png"));
    // Has to come last: it restores the saved state, which the resets above would otherwise wipe,
    // and it uses the layouts' settings in configdata.
    viewscreate();
}

QString stepgame::topbarlayout() const
{
    const gamedatainfo& c = *configdata;
    // The light variants serve a dark back colour, or any colour when TopWhite is set. The
    // errorscore layout has no such variant.
    const bool light = c.TopWhite || panelhelper::iscolordark(c.BackColor);
    if (!c.WithTime) {
        if (!c.WithSequence)
            return QStringLiteral("errorscore");
        return light ? QStringLiteral("sequencescorelight") : QStringLiteral("sequencescore");
    }
    return light ? QStringLiteral("timescorelight") : QStringLiteral("timescore");
}

QString stepgame::buttonlayout() const
{
    switch (configdata->Buttons) {
        case 4:
            return configdata->SquareButtons && pagewidth() <= pageheight() ? QStringLiteral("fourbuttonsquare")
                                                                            : QStringLiteral("fourbutton");
        case 2:
            return QStringLiteral("twobutton");
        case 1:
            return QStringLiteral("onebutton");
        default:
            return {};
    }
}

void stepgame::viewscreate()
{
    const gamedatainfo& c = *configdata;
    panels.Initialize();
    auto make_panel = [](const char* name) {
        auto* v = new rt::view;
        v->set_name(QString::fromLatin1(name));
        return v;
    };
    panels.HolderPanel = make_panel("HolderPanel");
    panels.TopPanel = make_panel("TopPanel");
    panels.StimuliPanel = make_panel("StimuliPanel");
    panels.ButtonPanel = make_panel("ButtonPanel");

    const int w = pagewidth(), h = pageheight(), b = responsebuttonheight;
    if (c.CallingActivity)
        c.CallingActivity->addview(panels.HolderPanel, 0, 0, w, h);
    else
        panels.HolderPanel->set_frame(0, 0, w, h);
    rt::view* holder = panels.HolderPanel;
    holder->add_view(panels.TopPanel, 0, 0, w, topbar_height);
    const int top = int(panels.TopPanel->height());
    // The bar, the stimuli and the buttons share the page height. With h 800 and b 100 the stimuli
    // get 800 - 60 - 100 = 640.
    int stimuli_h = h - topbar_height - b;
    int buttons_h = b;
    if (c.Buttons == 0) {
        // Without buttons the stimuli take everything below the bar. ButtonPanel still exists, but
        // starts at the lower edge of the page.
        stimuli_h = h - topbar_height;
    } else if (c.Buttons == 4 && c.SquareButtons && w < h) {
        // Two rows of buttons, each 20 lower than a single row. With h 800 and b 100 the buttons
        // take 2 * 80 = 160 and the stimuli 800 - 60 - 160 = 580.
        stimuli_h = h - topbar_height - 2 * (b - 20);
        buttons_h = 2 * (b - 20);
    }
    holder->add_view(panels.StimuliPanel, 0, top, w, stimuli_h);
    holder->add_view(panels.ButtonPanel, 0, panels.StimuliPanel->top() + panels.StimuliPanel->height(), w, buttons_h);

    holder->set_color(panelhelper::getcolorbackground());
    panels.StimuliPanel->set_color(panelhelper::getcolorbackground());

    loadtopbar();
    loadbuttons();
    panels.ButtonPanel->set_color(panelhelper::getcolorbackgrounddarker());
    loadstimuli();
    if (pnltimescore)
        pnltimescore->set_color(c.BackColor);
    prepare_toplabels();
    setupbuttons();
    decide_page_state();
    if (rt::label* l = scorelabel())
        labelsextra::get().autosizetext(l, QStringLiteral("0"));
    // Runs after the page state is settled, as it may change the stimulus panel's width and
    // position to suit the picture.
    showbackground();
}

void stepgame::loadtopbar()
{
    load_layout(panels.TopPanel, topbarlayout());
    if (configdata->WithTime)
        labelsextra::get().fitalltext(panels.TopPanel);
    if (globalvars::get().righttoleft)
        panelhelper::fliplayout(panels.TopPanel, false);
}

void stepgame::loadbuttons()
{
    const QString name = buttonlayout();
    if (name.isEmpty())
        return;
    load_layout(panels.ButtonPanel, name);
    connect_response_buttons();
}

void stepgame::connect_response_buttons()
{
    // Layouts with fewer buttons leave some of these pointers null, and those are skipped. The
    // click handler holds a QPointer, so a label destroyed in the meantime is not passed on.
    for (rt::label* b : {response1.data(), response2.data(), response3.data(), response4.data()}) {
        if (!b)
            continue;
        rt::set_answers_at_press(b, true);
        QPointer<rt::label> sender(b);
        connect(b, &rt::view::clicked, this, [this, sender] {
            if (sender)
                response_click(sender);
        });
    }
}

void stepgame::loadstimuli() { load_layout(panels.StimuliPanel, QStringLiteral("stimuli")); }

void stepgame::prepare_toplabels()
{
    const gamedatainfo& c = *configdata;
    labelsextra& lx = labelsextra::get();
    if (!c.WithTime) {
        if (!c.WithSequence) {
            if (timelbl)
                lx.autosizetext(timelbl, QStringLiteral("0"));
        } else if (sequencecount) {
            lx.autosizetext(sequencecount, QString::number(c.StartSequence));
        }
        return;
    }
    const int seconds = globalvars::get().beta ? globalvars::get().timefortestinggame : c.GameTime;
    if (timelbl)
        timelbl->set_text(QString::number(seconds));
    // Kept equal to the number on the label, which is what the clock counts down from.
    ongoinggameinfo.TimeLeft = seconds;
}

// Restores the snapshot, then picks the page from its Location. A place persisted more than 10000
// ago on rt::clock goes to the how-to, whatever it was, except "start". A recent "ingame" matches
// no branch and keeps its Location and views; an unlisted Location becomes "start".
void stepgame::decide_page_state()
{
    try {
        data_restore();
        const bool stale = rt::clock::now() - statusdata.LastPersist > 10000;
        const QString& where = statusdata.Location;
        if ((stale || where == QLatin1String("howto")) && where != QLatin1String("start")) {
            if (where == QLatin1String("ingame"))
                panels.StimuliPanel->remove_all_views();
            showhowto();
        } else if (where == QLatin1String("gamecompleted")) {
            show_results();
        } else if (where == QLatin1String("instructions")) {
            instructions_click();
        } else if (where == QLatin1String("topscores")) {
            topscores_click();
        } else if (where != QLatin1String("ingame")) {
            statusdata.Location = QStringLiteral("start");
        }
    } catch (const rt::error& e) {
        // A failed restore is logged and ends at the how-to, so the player still gets a usable
        // page. Other exception types pass through.
        rt::log(log_id, QStringLiteral("stepgame: restoring the page failed: ") + e.message());
        if (statusdata.Location == QLatin1String("ingame"))
            panels.StimuliPanel->remove_all_views();
        showhowto();
    }
}

void stepgame::showbackground()
{
    const QString& file = configdata->Background;
    if (file.isEmpty())
        return;
    rt::view* p = panels.StimuliPanel;
    const QImage img = rt::bitmap::load(rt::folders::assets(), file);
    // The height check also protects the division below from a zero divisor.
    if (img.isNull() || img.height() == 0) {
        rt::log(log_id, QStringLiteral("stepgame: no background picture ") + file);
        return;
    }
    // The width follows the picture's proportions at the panel's present height, and the panel is
    // then centred. At height 600 a 1200 by 800 picture gives width 900, so in a parent 1000 wide
    // the left edge is 50.
    p->set_width(p->height() * img.width() / img.height());
    if (rt::view* parent = p->parent_view())
        p->set_left((parent->width() - p->width()) / 2);
    panelhelper::setbackgroundimage(p, rt::folders::assets(), file, true);
}

rt::label* stepgame::scorelabel() const { return configdata->WithSequence ? currentscore.data() : scorelbl.data(); }

int stepgame::shown_number(const rt::label* l) { return l ? rt::read_int_or(l->text(), 0) : 0; }

// ---- Start and the trial loop ----

void stepgame::start_click()
{
    // A second tap during play, or a tap on a page whose engine was replaced, does nothing.
    if (statusdata.Playing || !is_current())
        return;
    gamedatainfo& c = *configdata;
    misc::get().logm(QStringLiteral("in step game start_click"));
    clear_extra_saved_list_data();
    statusdata.Location = QStringLiteral("ingame");
    c.FirstTime = true;
    completed_ = false;
    steps_.renew();
    // The game's callbacks may destroy this engine, so self is tested after each one before any
    // member is touched again.
    QPointer<stepgame> self(this);
    if (game_callbacks* g = game())
        g->on_game_start();
    if (!self)
        return;
    if (panels.StartPanel)
        panels.StartPanel->remove_view();
    setup_trials();
    // Must be set before the first trial and the clock: the interval step and the clock tick both
    // give up when Playing is false.
    statusdata.Playing = true;
    ongoinggameinfo.Initialize();
    // Initialize() has just reset the record, so the time is read back from the label.
    if (c.WithTime)
        ongoinggameinfo.TimeLeft = shown_number(timelbl);
    // With PersistViews the stimulus views are made once here, and isitmr_tick() then leaves out
    // its reload of the layout between trials.
    if (c.PersistViews)
        if (game_callbacks* g = game())
            g->create_stimuli_views(false);
    if (!self)
        return;
    setadjustfeedback();
    dogametrial(false);
    if (!self)
        return;
    if (c.WithTextShadow)
        views_applytextshadow();
    if (!ongoinggameinfo.OverrideButtonStatusChange)
        buttons_enabled(true);
    gamesounds.start();
    timers.Initialize();
    // The clock is made last, so setting up the first trial does not use up playing time.
    make_clock(c.WithTime);
}

// Fills trialdata with 100 shuffled blocks, each holding the exact mix of conditions. Percentages
// 70 and 30 give blocks of 100 and 10,000 trials in all; two conditions without a list get 10
// copies each, so blocks of 20 and 2,000 trials. With one condition or none the list stays empty.
void stepgame::setup_trials()
{
    const gamedatainfo& c = *configdata;
    trialdata = rt::list::make();
    if (c.NumConditions <= 1)
        return;
    const rt::list& pct = c.ConditionPercentageList;
    const bool given = pct.is_initialized() && !pct.empty();
    QList<int> block;
    for (int j = 1; j <= c.NumConditions; ++j) {
        int copies = 10;
        if (given) {
            copies = 0;
            if (j - 1 < pct.size())
                copies = rt::read_int(pct.get(j - 1));
            else
                rt::log(log_id, QStringLiteral("stepgame: no percentage for condition %1").arg(j));
        }
        for (int k = 0; k < copies; ++k)
            block << j;
    }
    QVariantList& out = trialdata.raw();
    out.reserve(100 * block.size());
    for (int b = 0; b < 100; ++b) {
        QList<int> left = block;
        // Takes a random remaining element until the block is used up, so every copy appears
        // exactly once per block.
        while (!left.isEmpty())
            out << left.takeAt(rt::rnd(0, int(left.size())));
    }
}

void stepgame::dogametrial(bool resume)
{
    QPointer<stepgame> self(this);
    if (game_callbacks* g = game())
        g->game_trial(ongoinggameinfo.CurrentTrial, resume);
    if (!self)
        return;
    between_trials_ = false;
    // The game may have emptied the stimulus panel while setting up its trial, taking the answer
    // marks with it; the layout is loaded again so that they exist for the feedback.
    if (!correctimg || correctimg->removed())
        loadstimuli();
    // The onset is the frame that first draws the trial; until then its set-up.
    stimulusonset = rt::monotonic_us();
    // Registered after the game has set up the trial, so the frame that counts is one drawn with
    // the new stimulus. The setting-up time stands in until then.
    if (rt::view* p = panels.StimuliPanel)
        rt::watch_next_paint(p, [self](qint64 us) {
            if (self)
                self->stimulusonset = us;
        });
}

void stepgame::isitmr_tick()
{
    misc::get().logm(QStringLiteral("isi timer tick"));
    if (!statusdata.Playing || statusdata.Paused || !is_current())
        return;
    const gamedatainfo& c = *configdata;
    QPointer<stepgame> self(this);
    // Posted, so the callback runs after this method has returned, with the next trial already set
    // up. By then the engine may be gone or replaced, hence the second check.
    rt::post([self] {
        if (self && self->is_current())
            if (game_callbacks* g = self->game())
                g->after_interstimulus_interval();
    });
    if (!c.PersistViews)
        loadstimuli();
    panels.StimuliPanel->set_visible(true);
    buttons_enabled(true);
    misc::get().logfreemem();
    // Tested before the next trial begins, so a game that has reached its trial count or run out
    // of time shows no further stimulus.
    if (shouldcompletegame()) {
        gamecompleted();
        return;
    }
    dogametrial(false);
    // self is tested first because c refers to a record this engine may have been keeping alive.
    if (self && c.WithTextShadow)
        views_applytextshadow();
}

// ---- the game clock ----

void stepgame::make_clock(bool enabled)
{
    // Bound to steps_, so stop_steps() ends the clock together with the sleeps. An untimed game
    // gets the timer too, but disabled.
    timers.TickingTmr = std::make_unique<rt::timer>(
        steps_, 1000, [this] { tickingtmr_tick(); }, true);
    timers.TickingTmr->set_enabled(enabled);
}

void stepgame::tickingtmr_tick()
{
    if (!statusdata.Playing || statusdata.Paused || !is_current()) {
        disable_timers();
        return;
    }
    QPointer<stepgame> self(this);
    if (game_callbacks* g = game())
        g->gametimer_tick();
    // The game's own tick handler may have ended play or destroyed the engine; counting on would
    // then change a finished game.
    if (!self || !statusdata.Playing)
        return;
    if (startbuttonlabel) {
        startbuttonlabel->remove_view();
        startbuttonlabel = nullptr;
    }
    // The label's text is the clock's running value: each tick reads it, takes one off and writes
    // it back. A label showing no number reads as 0 and ends the game on this tick.
    const int before = shown_number(timelbl);
    const int t = std::max(0, before - 1);
    ongoinggameinfo.TimeLeft = before;
    if (timelbl)
        labelsextra::get().autosizetext(timelbl, QString::number(t));
    // An exact match plays the countdown once, on the tick from 16 to 15. A game that starts at 15
    // or less does not reach it.
    if (t == 15)
        gamesounds.ending();
    if (t <= 0) {
        // The clock is stopped before completion, so no further tick can arrive while the game is
        // being closed.
        disable_timers();
        gamecompleted();
    }
}

void stepgame::disable_timers()
{
    if (timers.TickingTmr)
        timers.TickingTmr->set_enabled(false);
}

bool stepgame::shouldcompletegame() const
{
    // An untimed game with TrialCount 20 is over once CurrentTrial reaches 20; a timed one ignores
    // the trial count and looks only at the clock label.
    if (!configdata->WithTime)
        return ongoinggameinfo.CurrentTrial >= configdata->TrialCount;
    return shown_number(timelbl) <= 0;
}

}  // namespace qv
