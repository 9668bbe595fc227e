// Page states: the armed start panel, the instructions and top-scores requests, and the page's
// pause, resume, restart, quit and back.
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>

#include "data/appstate.h"
#include "engine/game_callbacks.h"
#include "engine/stepgame.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/kvstore.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/button_colours.h"
#include "ui/labelsextra.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 6001;
// The saved place is one player file, GameName + "SavedPlace", written whole: [stamp, trials,
// List1, List2, List3, List4, map]. The snapshot key of the same name holds the stamp of the place
// its values go with; a place with another stamp (a write cut between them) is never resumed.
const QString place_name = QStringLiteral("SavedPlace");
// restore_place refuses a file with another number of parts, so a part added in persist_place
// needs this count and the indexes in restore_place changed with it.
constexpr int place_parts = 7;

// The shift leaves at most 62 bits, so a stamp lies between 1 and 2^62: it fits a signed 64-bit
// number and is never zero or negative. Each data_persist draws a new one.
qint64 new_stamp() { return qint64(QRandomGenerator::global()->generate64() >> 2) + 1; }

// A list of the place; an uninitialised one reads back empty, as a missing list file did.
rt::list place_list(const rt::list& place, int at)
{
    const rt::list l = place.get(at).value<rt::list>();
    return l.is_initialized() ? l : rt::list::make();
}

// A place whose file could not be written, by its file, for this run: the snapshot that names it
// is the run's own, so Resume still finds it.
QHash<QString, rt::list>& held_places()
{
    // Keyed by the player file name, so that a place held for one player's game is not taken for
    // another's.
    static QHash<QString, rt::list> held;
    return held;
}

bool same_stamp(const QVariant& a, const QVariant& b)
{
    // A value that read_long refuses counts as no match, so a damaged stamp leads to a refused
    // place and not to an error thrown out of restore_place.
    try {
        return rt::read_long(a) == rt::read_long(b);
    } catch (const rt::error&) {
        return false;
    }
}
}  // namespace

// The player id and game name in front keep the values of different players and games apart in the
// one store.
QString stepgame::snapshot_key(const QString& name) const
{
    return appstate::get().db.uniqueid + configdata->GameName + name;
}

// ---- the start panel and the requests ----

void stepgame::showhowto()
{
    // Just the paused flag is read here, not the whole snapshot: wvd_closed looks at it to choose
    // between resuming and waiting at the start panel.
    const QVariant stored =
        appstate::get().globalkvstemp.getdefault(snapshot_key(QStringLiteral("StatusData.Paused")), 0);
    statusdata.Paused = rt::read_bool(stored);
    statusdata.Location = QStringLiteral("start");
    if (startbutton)
        startbutton->set_enabled(true);
}

void stepgame::instructions_click()
{
    // The location changes before both writes, so the snapshot names the request. A game in play
    // is then paused, and pause writes the snapshot again with Paused set.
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
    // Only a page left in the game and not closed goes through pause, which saves by itself. A
    // closed page takes this branch even in the game, and data_persist(true) then resets its
    // status to the start panel.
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
        // A game resumes by itself only while userpresent is set. activitypause clears it, so a
        // page that comes back without it stays as pause left it, waiting for Resume.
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
        // The flag itself is not cleared here: data_persist below saves it, and resume_click reads
        // it back to choose a new trial over a redraw of the old one.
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
        // Half of the 150 side is taken from the page centre, so on a page 600 wide the button
        // runs from 225 to 375. The corner radius below, half the width or 75, makes it a circle.
        panels.HolderPanel->add_view(l, pagewidth() / 2.0 - 75, pageheight() / 2.0 - 75, 150, 150);
        l->set_text_alignment(QStringLiteral("CENTER"), QStringLiteral("CENTER"));
        l->set_color_and_border(configdata->ButtonColor, 0, configdata->BaseColor, l->width() / 2);
        l->set_text_size(30);
        l->set_text(appstate::get().db.getvalstronly(QStringLiteral("26")));
        rt::fit_round_caption(l);
        // White or dark grey by the button colour (not DarkButtonText), moved only as far as the
        // caption needs at the size it is drawn.
        const button_look look = readable_button(configdata->ButtonColor, panelhelper::least_text_ratio(l));
        // Set a second time because the chosen face may differ from the ButtonColor used above.
        l->set_color_and_border(look.face, 0, configdata->BaseColor, l->width() / 2);
        l->set_text_color(look.caption);
        buttons_enabled(false);
    } else {
        // Without a game in play there is nothing to resume, so the flag is cleared and the
        // snapshot written below does not offer it.
        statusdata.Paused = false;
    }
    data_persist(false);
}

// Works from the snapshot, not from the members: unless FirstTime is set, data_restore overwrites
// status, counts and lists, and the completion check, views and trial that follow use those
// values. The clock is made only after the trial is drawn, so that rebuilding the page does not
// use up playing time.
void stepgame::resume_click()
{
    if (!is_current())
        return;
    const gamedatainfo& c = *configdata;
    if (!data_restore()) {
        // The place could not be resumed (told): the game starts again.
        restart_click();
        return;
    }
    // Must follow data_restore, which brings back the saved location, for example instructions
    // when the pause came from that request.
    statusdata.Location = QStringLiteral("ingame");
    // A game that had already reached its end when it was saved is completed here, before any view
    // or trial is created for it.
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
    // Both create_stimuli_views and dogametrial run game code. Should this object be destroyed
    // during either call, the QPointer turns null and the check after it returns before a member
    // is touched.
    QPointer<stepgame> self(this);
    if (game_callbacks* g = game())
        g->create_stimuli_views(true);
    if (!self)
        return;
    // A pause that cut an answer's feedback or interval left the next trial undrawn: it comes now
    // as a new trial. Otherwise the game draws the trial it showed again.
    dogametrial(!between_trials_);
    if (!self)
        return;
    buttons_enabled(true);
    timers.Initialize();
    make_clock(c.WithTime);
    // The trial is already on the panel, so a failure to show these numbers is logged and does not
    // undo the resume.
    try {
        labelsextra& lx = labelsextra::get();
        if (rt::label* l = scorelabel())
            lx.autosizetext(l, QString::number(ongoinggameinfo.currentscore));
        // With neither a clock nor a sequence, the time label is free and shows the count of
        // incorrect answers.
        if (!c.WithTime && !c.WithSequence && timelbl)
            lx.autosizetext(timelbl, QString::number(ongoinggameinfo.CurrentIncorrect));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("stepgame: showing the score on resume: ") + e.message());
    }
}

void stepgame::restart_click()
{
    // The cleared status is saved before the page is torn down, so the snapshot offers no Resume
    // even if rebuilding fails.
    statusdata.Paused = false;
    statusdata.Playing = false;
    statusdata.Location = QStringLiteral("start");
    data_persist(false);
    stop_steps();
    if (activityclass* a = configdata->CallingActivity)
        a->removeallviews();
    // Makes the next data_restore take its first-time branch and leave the snapshot unread.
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
    // Without a saved clock text, the next data_restore falls back on the full GameTime.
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

const QStringList& stepgame::snapshot_key_names()
{
    // Built once, on the first call: 15 fixed names, then ExtraNum1 to ExtraNum7, 22 in all. They
    // match the keys that data_persist writes, so a value added there belongs here and in
    // data_restore too.
    static const QStringList names = [] {
        QStringList n{QStringLiteral("SavedPlace"),
                      QStringLiteral("LastPersistTime"),
                      QStringLiteral("StatusData.Paused"),
                      QStringLiteral("StatusData.Playing"),
                      QStringLiteral("StatusData.Location"),
                      QStringLiteral("BetweenTrials"),
                      QStringLiteral("TimeLbl.Text"),
                      QStringLiteral("OngoingGameInfo.CurrentAnswer"),
                      QStringLiteral("OngoingGameInfo.CurrentCorrect"),
                      QStringLiteral("OngoingGameInfo.CurrentIncorrect"),
                      QStringLiteral("OngoingGameInfo.CurrentScore"),
                      QStringLiteral("OngoingGameInfo.CurrentTrial"),
                      QStringLiteral("OngoingGameInfo.CurrentSequence"),
                      QStringLiteral("OngoingGameInfo.LastCorrect"),
                      QStringLiteral("OngoingGameInfo.LastResult")};
        for (int i = 1; i <= 7; ++i)
            n << QStringLiteral("ExtraGameInfo.ExtraNum%1").arg(i);
        return n;
    }();
    return names;
}

void stepgame::data_persist(bool userclosed)
{
    if (userclosed) {
        statusdata.Paused = false;
        statusdata.Location = QStringLiteral("start");
        statusdata.Playing = false;
    }
    const gamedatainfo& c = *configdata;
    const qint64 stamp = new_stamp();
    try {
        rt::kvstore& kvs = appstate::get().globalkvstemp;
        auto put = [&](const char* name, const QVariant& v) { kvs.put(snapshot_key(QString::fromLatin1(name)), v); };
        // First: values cut short after it name a place that is not written, so none is resumed.
        kvs.put(snapshot_key(place_name), QVariant::fromValue<qint64>(stamp));
        put("LastPersistTime", QVariant::fromValue<qint64>(rt::clock::now()));
        put("StatusData.Paused", statusdata.Paused);
        put("StatusData.Playing", statusdata.Playing);
        put("StatusData.Location", statusdata.Location);
        put("BetweenTrials", between_trials_ && !userclosed);
        if (c.WithTime)
            put("TimeLbl.Text", timelbl ? timelbl->text() : QString::number(c.GameTime));
        const ongoinggamedata& o = ongoinggameinfo;
        put("OngoingGameInfo.CurrentAnswer", o.CurrentAnswer);
        put("OngoingGameInfo.CurrentCorrect", o.CurrentCorrect);
        put("OngoingGameInfo.CurrentIncorrect", o.CurrentIncorrect);
        put("OngoingGameInfo.CurrentScore", o.currentscore);
        put("OngoingGameInfo.CurrentTrial", o.CurrentTrial);
        put("OngoingGameInfo.CurrentSequence", o.CurrentSequence);
        put("OngoingGameInfo.LastCorrect", o.LastCorrect);
        put("OngoingGameInfo.LastResult", o.LastResult);
        const extradata& x = extragameinfo;
        // Kept in number order because the loop makes the key from the index: nums[0] goes to
        // ExtraNum1 and nums[6] to ExtraNum7. data_restore relies on the same order.
        const qint64 nums[] = {x.ExtraNum1, x.ExtraNum2, x.ExtraNum3, x.ExtraNum4,
                               x.ExtraNum5, x.ExtraNum6, x.ExtraNum7};
        for (int i = 0; i < 7; ++i)
            kvs.put(snapshot_key(QStringLiteral("ExtraGameInfo.ExtraNum%1").arg(i + 1)),
                    QVariant::fromValue<qint64>(nums[i]));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("stepgame: writing the snapshot: ") + e.message(), 0xFFFF0000);
        // The file is left alone after a failed snapshot. If the very first put failed, the older
        // stamp is still in the store and still matches the older file, so that place can be
        // resumed.
        return;
    }
    persist_place(stamp);
}

void stepgame::persist_place(qint64 stamp)
{
    // The file carries the game's name: a game never reads another game's place.
    const rt::list place = rt::list::make(
        {QVariant::fromValue<qint64>(stamp), QVariant::fromValue(trialdata), QVariant::fromValue(extralistinfo.List1),
         QVariant::fromValue(extralistinfo.List2), QVariant::fromValue(extralistinfo.List3),
         QVariant::fromValue(extralistinfo.List4), QVariant::fromValue(extrastringdatamap.value_or(rt::hashmap{}))});
    const QString name = snapshot_file(place_name);
    const QString file = misc::get().player_file_name(name);
    // Once the file is written, a held copy is outdated and dropped. Otherwise the new place
    // replaces the one held for this file.
    if (misc::get().data_list_persist(place, name, unkept::saved_place))
        held_places().remove(file);
    else
        held_places().insert(file, place);
}

bool stepgame::data_restore()
{
    gamedatainfo& c = *configdata;
    // A first start reads nothing from the snapshot: it sets the status, uses up the flag and
    // reports success, so it is the call after it that restores.
    if (c.FirstTime) {
        statusdata.Paused = false;
        statusdata.Playing = false;
        statusdata.Location = QStringLiteral("howto");
        c.FirstTime = false;
        return true;
    }
    const rt::kvstore& kvs = appstate::get().globalkvstemp;
    auto get = [&](const QString& name, const QVariant& def) { return kvs.getdefault(snapshot_key(name), def); };
    auto get_bool = [&](const char* name) { return rt::read_bool(get(QString::fromLatin1(name), false)); };
    auto get_int = [&](const char* name, int def) { return rt::read_int_or(get(QString::fromLatin1(name), def), def); };
    auto get_text = [&](const char* name, const QString& def) {
        return get(QString::fromLatin1(name), def).toString();
    };
    labelsextra& lx = labelsextra::get();
    ongoinggamedata& o = ongoinggameinfo;
    statusdata.Paused = get_bool("StatusData.Paused");
    statusdata.Playing = get_bool("StatusData.Playing");
    between_trials_ = get_bool("BetweenTrials");
    o.CurrentAnswer = get_text("OngoingGameInfo.CurrentAnswer", QString());
    o.CurrentCorrect = get_int("OngoingGameInfo.CurrentCorrect", 0);
    o.CurrentIncorrect = get_int("OngoingGameInfo.CurrentIncorrect", 0);
    o.currentscore = get_int("OngoingGameInfo.CurrentScore", 0);
    if (!c.WithSequence && scorelbl)
        lx.autosizetext(scorelbl, QString::number(o.currentscore));
    o.CurrentSequence = get_int("OngoingGameInfo.CurrentSequence", c.StartSequence);
    o.CurrentTrial = get_int("OngoingGameInfo.CurrentTrial", 0);
    o.LastCorrect = get_bool("OngoingGameInfo.LastCorrect");
    o.LastResult = get_text("OngoingGameInfo.LastResult", QString());
    qint64* nums[] = {&extragameinfo.ExtraNum1, &extragameinfo.ExtraNum2, &extragameinfo.ExtraNum3,
                      &extragameinfo.ExtraNum4, &extragameinfo.ExtraNum5, &extragameinfo.ExtraNum6,
                      &extragameinfo.ExtraNum7};
    for (int i = 0; i < 7; ++i) {
        // Each number has its own try, so one that cannot be read becomes 0 while the others are
        // still restored.
        try {
            *nums[i] = rt::read_long(get(QStringLiteral("ExtraGameInfo.ExtraNum%1").arg(i + 1), 0));
        } catch (const rt::error&) {
            *nums[i] = 0;
        }
    }
    statusdata.Location = get_text("StatusData.Location", QStringLiteral("howto"));

    const QString gametime = QString::number(c.GameTime);
    if (c.WithTime) {
        if (timelbl) {
            timelbl->set_text(get_text("TimeLbl.Text", gametime));
            // A clock at zero or below, or one saved while no game was in play, starts over. With
            // GameTime 120, a saved 45 stays 45 when Playing is true and becomes 120 when it is
            // false; with beta set, timefortestinggame is used for the fresh start.
            if (shown_number(timelbl) <= 0 || !statusdata.Playing) {
                const globalvars& gv = globalvars::get();
                timelbl->set_text(gv.beta ? QString::number(gv.timefortestinggame) : gametime);
            }
        }
        o.TimeLeft = shown_number(timelbl);
    } else if (!c.WithSequence && timelbl) {
        lx.autosizetext(timelbl, get_text("TimeLbl.Text", gametime));
    }
    try {
        statusdata.LastPersist = rt::read_long(get(QStringLiteral("LastPersistTime"), 0));
    } catch (const rt::error&) {
        statusdata.LastPersist = 0;
    }

    // The values above are already in the members when the place is checked. On false,
    // refuse_place has reset the status and resume_click starts the game again.
    return restore_place();
}

// Tries a held place with the snapshot's stamp, then the player file, and takes empty lists when
// the snapshot names no place. The members are assigned only after one of these was accepted, so a
// refusal leaves the lists in memory as they were.
bool stepgame::restore_place()
{
    const QVariant named = appstate::get().globalkvstemp.getdefault(snapshot_key(place_name), QVariant());
    rt::list place;
    const QString name = snapshot_file(place_name);
    const auto held = held_places().constFind(misc::get().player_file_name(name));
    if (!rt::is_null(named) && held != held_places().cend() && same_stamp(held->get(0), named)) {
        place = *held;
    } else if (!rt::is_null(named)) {
        try {
            place = misc::get().data_list_restore(name);
        } catch (const rt::files::read_error& e) {
            misc::get().tell_not_read(unkept::saved_place, e);
            refuse_place();
            return false;
        }
        // The size is tested first, so that get(0) is not asked of an empty list.
        if (place.size() != place_parts || !same_stamp(place.get(0), named)) {
            misc::get().tell_place_not_whole();
            refuse_place();
            return false;
        }
    } else {
        // No place saved in this run: the lists start empty.
        place = rt::list::make({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                QVariant::fromValue(rt::hashmap{})});
    }
    trialdata = place_list(place, 1);
    rt::list* lists[] = {&extralistinfo.List1, &extralistinfo.List2, &extralistinfo.List3, &extralistinfo.List4};
    for (int i = 0; i < 4; ++i)
        *lists[i] = place_list(place, 2 + i);
    extrastringdatamap = place.get(6).value<rt::hashmap>();
    return true;
}

void stepgame::refuse_place()
{
    rt::log(log_id, QStringLiteral("stepgame: the saved place of %1 is not resumed").arg(configdata->GameName),
            0xFFFF0000);
    statusdata.Paused = false;
    statusdata.Playing = false;
    statusdata.Location = QStringLiteral("start");
    between_trials_ = false;
    try {
        // The snapshot no longer offers Resume, and names no place.
        rt::kvstore& kvs = appstate::get().globalkvstemp;
        kvs.put(snapshot_key(QStringLiteral("StatusData.Paused")), false);
        kvs.put(snapshot_key(QStringLiteral("StatusData.Playing")), false);
        kvs.put(snapshot_key(QStringLiteral("StatusData.Location")), statusdata.Location);
        // With the key gone, a later restore_place starts with empty lists and does not refuse the
        // same file again.
        kvs.remove(snapshot_key(place_name));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("stepgame: ") + e.message(), 0xFFFF0000);
    }
}

void stepgame::clear_extra_saved_list_data()
{
    // The place goes whole; its key stays while its file does, so a restore never finds half.
    held_places().remove(misc::get().player_file_name(snapshot_file(place_name)));
    if (!misc::get().data_list_clear(snapshot_file(place_name), unkept::saved_place))
        return;
    try {
        appstate::get().globalkvstemp.remove(snapshot_key(place_name));
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("stepgame: ") + e.message(), 0xFFFF0000);
    }
}

// Holds no player id, unlike snapshot_key: player_file_name turns it into the player's own file
// name.
QString stepgame::snapshot_file(const QString& name) const { return configdata->GameName + name; }

}  // namespace qv
