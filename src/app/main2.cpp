#include "app/main2.h"

#include "accounts/dbuiclass.h"
#include "app/main.h"
#include "app/starter.h"
#include "crashreport/crashreport.h"
#include "globals/globalvars.h"
#include "helpers/player_name.h"
#include "misc/howtodata.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "pages/pagestack.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "platform_ui/label.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/view.h"
#include "ui/rippleoverlay.h"

namespace qv {

namespace {
constexpr int log_testlog = 46291457;
const page_registrar<main2> registered(QStringLiteral("Main2"));
constexpr int log_id = 50;
}  // namespace

main2::main2() : page_module(QStringLiteral("main2"))
{
    // The page object's "Globals" builds a new page: only the views are new; the module's
    // other globals keep their values until a restart (globals()).
    def(QStringLiteral("Globals"), [this] {
        page_module::globals();
        menuscroll = nullptr;
        pnlmenuholder = nullptr;
        pnlsplash = nullptr;
        imageview1 = nullptr;
        label1 = label2 = label_welcome = nullptr;
        l1 = l2 = l3 = l4 = l5 = l6 = l7 = l8 = nullptr;
        pnlgridholder = pnlback1 = pnlback2 = pnlback3 = pnlback4 = pnlback5 = pnlback6 = nullptr;
        imgitem1 = imgitem2 = imgitem3 = imgitem4 = imgitem5 = imgitem6 = imgbrain = nullptr;
    });
    def(QStringLiteral("prepare_menu_step2"), [this] { prepare_menu_step2(); });
    def(QStringLiteral("prepare_menu"), [this] { prepare_menu(); });
    def(QStringLiteral("ar1"), [this] { ar1(); });
    def(QStringLiteral("setup_buttons"), [this] { setup_buttons(); });
    def(QStringLiteral("setwelcomedata"), [this] { setwelcomedata(); });
    def(QStringLiteral("createviews"), [this] { createviews(); });
    def(QStringLiteral("getmenulayout"), [this] { return getmenulayout(); });
    def(QStringLiteral("setorientationvariable"), [this] { setorientationvariable(); });
    def(QStringLiteral("applytheme"), [this] { applytheme(); });
    def(QStringLiteral("load_splash"), [this] { load_splash(); });
    def(QStringLiteral("load_native_ad"), [this] { load_native_ad(); });
    def(QStringLiteral("load_native_ad_new_menu"), [this] { load_native_ad_new_menu(); });
    def(QStringLiteral("load_native_ad_old_menu"), [this] { load_native_ad_old_menu(); });

    // Tiles (their overlays raise "pnlbackN_Click") and buttons.
    def(QStringLiteral("pnlback1_Click"), [this] { btntc_click(); });
    def(QStringLiteral("pnlback2_Click"), [this] { btnsettings_click(); });
    def(QStringLiteral("pnlback3_Click"), [this] { btnplay_click(); });
    def(QStringLiteral("pnlback4_Click"), [this] { btnabout_click(); });
    def(QStringLiteral("pnlback5_Click"), [this] { btnschedule_click(); });
    def(QStringLiteral("pnlback6_Click"), [this] { btnlock_click(); });
    def(QStringLiteral("pnlback7_Click"), [this] { btnlearning_click(); });
    def(QStringLiteral("pnlback8_Click"), [this] { btnscores_click(); });
    for (int i = 1; i <= 8; ++i)
        def(QStringLiteral("pnlback%1_Touch").arg(i), [this, i](int action, double, double) { tile_touch(i, action); });
    def(QStringLiteral("btntc_Click"), [this] { btntc_click(); });
    def(QStringLiteral("btnplay_Click"), [this] { btnplay_click(); });
    def(QStringLiteral("btnsettings_Click"), [this] { btnsettings_click(); });
    def(QStringLiteral("btnschedule_Click"), [this] { btnschedule_click(); });
    def(QStringLiteral("btnabout_Click"), [this] { btnabout_click(); });
    def(QStringLiteral("btnabout2_Click"), [this] { btnabout_click(); });
    def(QStringLiteral("btnlearning_Click"), [this] { btnlearning_click(); });
    def(QStringLiteral("btnscores_Click"), [this] { btnscores_click(); });
    def(QStringLiteral("scores_Click"), [this] { btnscores_click(); });
    def(QStringLiteral("imgbrain_Click"), [this] { btnscores_click(); });
    def(QStringLiteral("btnmoreapps_Click"), [this] { btnmoreapps_click(); });
    def(QStringLiteral("more_Click"), [this] { btnmoreapps_click(); });
    def(QStringLiteral("btnlock_Click"), [this] { btnlock_click(); });
    def(QStringLiteral("quit_Click"), [this] { quit_click(); });
    def(QStringLiteral("LoginDone"), [] {});  // the account page's close
    def(QStringLiteral("timer1_tick"), [this] { timer1_tick(); });
    def(QStringLiteral("testlog"), [this](const QString& text) { testlog(text); });
    def(QStringLiteral("startgamefortesting"), [this](const QString& game) { startgamefortesting(game); });

    timer1.on_tick([this] { timer1_tick(); });
    globals();
}

main2& main2::get()
{
    static main2 instance;
    return instance;
}

void main2::globals()
{
    rt::call_sub(this, QStringLiteral("Globals"));
    // A player set-up still asking goes on over the rebuilt page (SetPlayer takes it over).
    const bool asking = player_setup_running();
    settingname = asking;
    lastlanguage = 0;
    lastlayoutlang = 0;
    lastmenutype = 0;
    currentmenu.clear();
    currentorientation.clear();
    lastorientation.clear();
    timer1.set_enabled(false);
    rippleoverlaylist.clear();
    if (!asking) {
        playerdialog = nullptr;
        setname_ = {};
    }
}

bool main2::player_setup_running() const { return settingname && playerdialog && setname_.valid() && !setname_.done(); }

// ---- page contract ----

void main2::set_activity(activityclass* a)
{
    page_module::set_activity(a);
    // The menu's colour from the start, so that the player dialog shows over it.
    if (a)
        a->setcolor(menu_color);
}

void main2::activity_create(bool)
{
    globalvars& g = globalvars::get();
    try {
        rt::kvstore& kvs = starter::get().globalkvs;
        // Today's date in the process's date format at this moment (the score queries change it).
        const QString key = QStringLiteral("StartCount") + rt::datetime::date(rt::clock::now());
        g.todaystartcount = rt::read_int(kvs.getdefault(key, 0)) + 1;
        kvs.put(key, g.todaystartcount);
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("StartCount: ") + e.message(), 0xFFFF0000);
    }
    ++g.runcount;
    crashreport& reports = crashreport::get();
    reports.createreporter();
    reports.sendreportsifneeded(this);
}

void main2::activity_resume()
{
    dbclass& db = starter::get().db;
    if (lastlanguage != 0 && db.getdevicelangno() != lastlanguage)
        starter::get().setlanguageandinitdb();
    lastlanguage = db.langno;
    pagestack::get().cleanupactivities({QStringLiteral("Main2")});
    ar1();
    main& m = main::get();
    if (m.open_admin) {
        m.open_admin = false;
        pagestack::get().startactivity(QStringLiteral("AdminActivity"));
    }
}

void main2::activity_pause(bool user_closed)
{
    page_module::activity_pause(user_closed);
    misc::get().garbage();
    if (!user_closed)
        return;
    try {
        starter::get().db.persistcurrentplayer();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("persistcurrentplayer: ") + e.message(), 0xFFFF0000);
    }
}

// ---- menu preparation ----

void main2::ar1()
{
    setorientationvariable();
    prepare_menu();
}

void main2::prepare_menu() { rt::start(Prepare_Menu()); }

QCoro::Task<void> main2::Prepare_Menu()
{
    try {
        const rt::handle<QString> player = setplayer();
        co_await player.wait(page_life());
    } catch (const std::exception& e) {
        // What the player's dialogs do not answer themselves: the players or the stored player could
        // not be read (the file held past the wait, an I/O error, no data file open). The player
        // current before was put back; the person is told, the menu is built all the same, and a
        // player still missing is asked for at the next pass.
        rt::log(log_id, QStringLiteral("Player set-up: ") + QString::fromUtf8(e.what()), 0xFFFF0000);
        dbuiclass::tell_players_not_read(e, true);
    }
    try {
        starter::get().db.get_score_data_with_event(this, QStringLiteral("prepare_menu_step2"));
    } catch (const rt::error& e) {
        if (activity)
            activity->show_unreadable(e.message());
    }
}

rt::handle<QString> main2::setplayer() { return rt::start(SetPlayer()); }

QCoro::Task<QString> main2::SetPlayer()
{
    dbclass& db = starter::get().db;
    QString name;
    // A player without a GAMERS row (a set-up cut short, for one) is asked for again; rows that
    // cannot be read now (another program holds the file) leave the player as it is.
    bool has_row = true;
    try {
        rt::resultset rs =
            db.sql1.exec_query(QStringLiteral("SELECT UNIQUEID FROM GAMERS WHERE UNIQUEID=? LIMIT 1"), {db.uniqueid});
        has_row = rs.next() && rt::to_text(rs.value(0)) == db.uniqueid;
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("The player's row not read: ") + e.message(), 0xFFFF0000);
    }
    if (db.playername.isEmpty() || db.age.isEmpty() || db.uniqueid.isEmpty() || settingname || db.yob == -1 ||
        !has_row) {
        if (player_setup_running()) {
            // A dialog of this page is already asking (also when the page was built again on a
            // new panel since): this pass takes its answer instead of asking again.
            playerdialog->follow_panel(activitypanel.data());
            name = co_await setname_.wait(page_life());
            settingname = false;
        } else {
            settingname = true;
            auto* dialog = new dbuiclass(activitypanel.data());
            playerdialog = dialog;
            dialog->initialize(activitypanel, this);
            if (db.playername.isEmpty() || db.uniqueid.isEmpty() || db.yob == -1 || !has_row) {
                setname_ = dialog->set_name2(true);
                name = co_await setname_.wait(page_life());
            }
            settingname = false;
        }
    }
    // An age range stored by an older version (a norms range) is replaced from the year.
    if (db.agelist2.contains(db.age) && !db.agelist.contains(db.age) && db.yob > 0) {
        db.age = db.calcagerangefromyob(db.yob);
        db.setage2();
        db.set_yob_update_needed(db.playername, true);
        co_await rt::start(db.update_age()).wait(page_life());
    }
    co_return name;
}

void main2::prepare_menu_step2()
{
    if (!activity || !activitypanel || activity->unreadable)
        return;  // the page went while the score data were read
    try {
        build_menu();
    } catch (const rt::error& e) {
        if (activity)
            activity->show_unreadable(e.message());
    }
}

void main2::build_menu()
{
    dbclass& db = starter::get().db;
    if (db.langno < 1)
        db.langno = 1;
    const bool rebuild = !currentmenu.contains(QLatin1String("pro")) ||
                         (currentmenu.toLower().contains(QLatin1String("eng")) && db.langno > 1) ||
                         lastorientation != currentorientation || lastlayoutlang != db.langno ||
                         lastmenutype != menutype();
    if (rebuild)
        createviews();
    if ((!label1 || !label2) && !label_welcome)
        createviews();
    if (menuscroll)
        db.translatepanel(menuscroll->panel());
    setup_buttons();
    equalize_captions();
    setwelcomedata();
}

void main2::setup_buttons()
{
    if (starter::get().db.langno == 1 && globalvars::get().brainnewsenabled2 && l4)
        l4->set_text(QStringLiteral("Brain News"));
}

void main2::setwelcomedata()
{
    dbclass& db = starter::get().db;
    if (label1)
        label1->set_text(db.translate(QStringLiteral("Welcome")));
    if (!label2)
        return;
    const QString& name = db.playername;
    // The two players the application names are its own words; any other name is the person's.
    if (name == QLatin1String("Guest") || name == QLatin1String("Default user"))
        label2->set_text(db.langno != 1 ? db.translate(name) : name);
    else
        label2->set_text(shown_player_name(name));
}

// ---- tiles and buttons ----

void main2::tile_touch(int tile, int action)
{
    rt::view* v = pnlgridholder ? pnlgridholder->find(QStringLiteral("pnlback%1").arg(tile)) : nullptr;
    if (!v)
        return;
    // A pressed tile shows darker until the touch ends (also when a scroll takes it over).
    if (action == rt::view::touch_down)
        v->set_alpha(pressed_alpha);
    else if (action == rt::view::touch_up)
        v->set_alpha(1.0);
}

void main2::open_page(const QString& key) { pagestack::get().startactivity(key); }

void main2::log_language()
{
    misc::get().logm(QStringLiteral("langno : ") + QString::number(starter::get().db.langno));
}

void main2::btntc_click()
{
    starter::get().globalkvstemp.put(QStringLiteral("returning"), 1);
    open_page(QStringLiteral("TrainingCenter"));
}

void main2::btnplay_click()
{
    log_language();
    starter::get().globalkvstemp.put(QStringLiteral("returning"), 1);
    open_page(QStringLiteral("GamesList"));
}

void main2::btnsettings_click()
{
    log_language();
    open_page(QStringLiteral("SettingsPage"));
}

void main2::btnschedule_click()
{
    log_language();
    open_page(QStringLiteral("Schedule"));
}

void main2::btnabout_click() { open_page(QStringLiteral("About")); }

void main2::btnlearning_click() { open_page(QStringLiteral("LearningList")); }

void main2::btnscores_click() { open_page(QStringLiteral("ScoresByArea2")); }

void main2::btnmoreapps_click() { misc::get().moreapps(); }

void main2::btnlock_click()
{
    // The menus of this system have no sixth tile; only the "More Apps" tag does something.
    const QString tag = l6 ? rt::to_text(l6->tag()) : QString();
    if (tag.contains(QLatin1String("More Apps")))
        misc::get().moreapps();
    else
        rt::log(log_id, QStringLiteral("btnLock_Click: nothing to open for tag ") + tag);
}

void main2::quit_click()
{
    misc::get().logm(QStringLiteral("quit click"));
    exitapplication();
}

void main2::timer1_tick()
{
    timer1.set_enabled(false);
    prepare_menu();
}

void main2::testlog(const QString& text) { rt::log(log_testlog, QStringLiteral("testlog: ") + text); }

void main2::startgamefortesting(const QString& game)
{
    dbclass& db = starter::get().db;
    db.set_last_played(game);
    const auto row = db.get_game_settings(game);
    if (!row)
        return;
    const auto text = [&](const QString& column) { return rt::to_text(row->value(column)); };
    const QStringList rgb = text(QStringLiteral("gamecolor")).split(QLatin1Char(','));
    const QVariant gameid = row->value(QStringLiteral("gameid"));
    howtodata info;
    info.Initialize();
    info.ForeColor =
        qRgb(rgb.value(0).trimmed().toInt(), rgb.value(1).trimmed().toInt(), rgb.value(2).trimmed().toInt());
    info.BackgroundColor = 0xFFFFFFFF;
    info.GameTitle = text(QStringLiteral("lang%1").arg(db.langno));
    info.HowToText = db.getvalhowto(gameid);
    info.Goal = db.getvalgoal(gameid);
    info.InstructionFile = text(QStringLiteral("topscore"));
    info.PlayActivity = text(QStringLiteral("acttxt"));
    info.TopScore = text(QStringLiteral("topscore"));
    info.Icon = text(QStringLiteral("img"));
    info.SquareImage = true;
    pagestack::get().open(QStringLiteral("HowTo2"), info);
}

}  // namespace qv
