// Page states: the armed start panel, the instructions and top-scores requests, and the page's
// pause, resume, restart, quit and back.
#include <QPointer>

#include "app/activityclass.h"
#include "app/globalvars.h"
#include "data/appstate.h"
#include "engine/game_callbacks.h"
#include "engine/stepgame.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"
#include "util/misc.h"

namespace qv {

namespace {
constexpr int log_id = 6001;
}

QString stepgame::snapshot_key(const QString& name) const
{
    return appstate::get().db.uniqueid + configdata->GameName + name;
}

// ---- the start panel and the requests ----

void stepgame::showhowto()
{
    const QVariant stored =
        appstate::get().globalkvstemp.getdefault(snapshot_key(QStringLiteral("StatusData.Paused")), 0);
    statusdata.Paused = rt::read_bool(stored);
    statusdata.Location = QStringLiteral("start");
    if (startbutton)
        startbutton->set_enabled(true);
}

void stepgame::instructions_click()
{
    statusdata.Location = QStringLiteral("instructions");
    data_persist(false);
    if (statusdata.Playing)
        pause();
}

void stepgame::topscores_click()
{
    statusdata.Location = QStringLiteral("topscores");
    data_persist(false);
    if (statusdata.Playing)
        pause();
}

void stepgame::wvd_closed()
{
    if (statusdata.Paused)
        resume_click();
    else
        statusdata.Location = QStringLiteral("start");
}

// ---- the page's pause and resume ----

void stepgame::activitypause(bool userclosed)
{
    userpresent = false;
    if (statusdata.Location != QLatin1String("ingame") || userclosed) {
        // A closing page stops everything it still had scheduled.
        if (userclosed)
            stop_steps();
        data_persist(userclosed);
    } else {
        pause();
    }
}

void stepgame::activityresume()
{
    try {
        if (statusdata.Location == QLatin1String("ingame") && userpresent)
            resume_click();
        if (statusdata.Location == QLatin1String("gamecompleted")) {
            if (activityclass* a = configdata->CallingActivity)
                a->removeallviews();
            if (game_callbacks* g = game())
                g->activity_create(true);
            return;
        }
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("stepgame: resuming failed, the page is built afresh: ") + e.message());
        if (activityclass* a = configdata->CallingActivity)
            a->removeallviews();
        if (game_callbacks* g = game())
            g->activity_create(true);
        return;
    }
    if (configdata->Buttons == 4)
        apply4buttonbackground();
}

void stepgame::pause()
{
    // The feedback and interval steps and the clock stop here: a paused game cannot be answered,
    // and its next trial comes only with Resume.
    stop_steps();
    if (statusdata.Playing) {
        statusdata.Paused = true;
        feedbackonlytmr_tick();
        if (between_trials_) {
            // The answered trial's feedback and interval are cut short: Resume starts the next
            // trial on a clean panel.
            if (!configdata->PersistViews)
                panels.StimuliPanel->remove_all_views();
            panels.StimuliPanel->set_visible(true);
        }
        if (startbuttonlabel)
            startbuttonlabel->remove_view();
        rt::label* l = newstartlabel(QStringLiteral("resume"));
        startbuttonlabel = l;
        startbutton = l;
        panels.HolderPanel->add_view(l, pagewidth() / 2.0 - 75, pageheight() / 2.0 - 75, 150, 150);
        l->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
        l->set_color_and_border(configdata->ButtonColor, 0, configdata->BaseColor, l->width() / 2);
        l->set_text_size(30);
        l->set_text(appstate::get().db.getvalstronly(QStringLiteral("26")));
        l->set_text_color(panelhelper::autotextcolorfrombackground(configdata->ButtonColor));
        buttons_enabled(false);
    } else {
        statusdata.Paused = false;
    }
    data_persist(false);
}

void stepgame::resume_click()
{
    if (!is_current())
        return;
    const gamedatainfo& c = *configdata;
    data_restore();
    statusdata.Location = QStringLiteral("ingame");
    if (shouldcompletegame()) {
        disable_timers();
        gamecompleted();
        return;
    }
    if (panels.StartPanel)
        panels.StartPanel->remove_view();
    if (startbuttonlabel) {
        startbuttonlabel->remove_view();
        startbuttonlabel = nullptr;
    }
    statusdata.Paused = false;
    statusdata.Playing = true;
    steps_.renew();
    setadjustfeedback();
    panels.StimuliPanel->set_visible(true);
    QPointer<stepgame> self(this);
    if (game_callbacks* g = game())
        g->create_stimuli_views(true);
    if (!self)
        return;
    dogametrial(true);
    if (!self)
        return;
    buttons_enabled(true);
    timers.Initialize();
    make_clock(c.WithTime);
    try {
        labelsextra& lx = labelsextra::get();
        if (rt::label* l = scorelabel())
            lx.autosizetext(l, QString::number(ongoinggameinfo.currentscore));
        if (!c.WithTime && !c.WithSequence && timelbl)
            lx.autosizetext(timelbl, QString::number(ongoinggameinfo.CurrentIncorrect));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("stepgame: showing the score on resume: ") + e.message());
    }
}

void stepgame::restart_click()
{
    statusdata.Paused = false;
    statusdata.Playing = false;
    statusdata.Location = QStringLiteral("start");
    data_persist(false);
    stop_steps();
    if (activityclass* a = configdata->CallingActivity)
        a->removeallviews();
    configdata->FirstTime = true;
    if (game_callbacks* g = game())
        g->activity_create(true);
}

void stepgame::quit_click()
{
    if (statusdata.Playing)
        disable_timers();
    stop_steps();
    statusdata.Paused = false;
    statusdata.Playing = false;
    statusdata.Location = QStringLiteral("howto");
    appstate::get().globalkvstemp.remove(snapshot_key(QStringLiteral("TimeLbl.Text")));
    misc::get().quit_click(configdata->CallingActivity.data());
}

void stepgame::btnback_click() { quit_click(); }

void stepgame::continuebutton_click()
{
    statusdata.Location = QStringLiteral("start");
    if (startbutton)
        startbutton->set_enabled(true);
    if (panels.HowToPanel)
        panels.HowToPanel->remove_view();
}

// ---- the snapshot ----

void stepgame::data_persist(bool userclosed)
{
    if (userclosed) {
        statusdata.Paused = false;
        statusdata.Location = QStringLiteral("start");
        statusdata.Playing = false;
    }
}

void stepgame::data_restore()
{
    if (configdata->FirstTime) {
        statusdata.Paused = false;
        statusdata.Playing = false;
        statusdata.Location = QStringLiteral("howto");
        configdata->FirstTime = false;
    }
}

void stepgame::clear_extra_saved_list_data()
{
    misc& m = misc::get();
    for (const char* name : {"ExtraListInfo.List1", "ExtraListInfo.List2", "ExtraListInfo.List3", "ExtraListInfo.List4",
                             "ExtraStringDataMap"})
        m.data_list_clear(QString::fromLatin1(name));
}

}  // namespace qv
