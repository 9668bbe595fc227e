// The sweep's second scripted session: the places the first does not reach. The start as main()
// makes it (the data folder's lock and the note beside it), the remote configuration fetched and
// cached and later read from its cache, a crash report mailed, the earlier edition's import, Change
// Player and a new player from Settings, a game's instructions, the reminders' times and their
// switch-off, the admin page's share, an account created, signed out and signed in by e-mail, its
// deletion whose answer is lost and the next start's question, and Clear Data. Same environment and
// report as sweep_session (sweep_common.h). The steps that clear the data come first, so that what the
// later ones change stands at the end. A promise of later whose subject a later step clears is judged
// by the next start here: "broken <promise>: <why>" when it does not hold.
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <algorithm>

#include "accounts/account_deletion.h"
#include "accounts/dbuseraccount.h"
#include "accounts/regnewact.h"
#include "accounts/signinact.h"
#include "app/remoteconfig.h"
#include "app/single_instance.h"
#include "crashreport/crash_reporter.h"
#include "dataimport/dataimport.h"
#include "dialogs/borderfloattextfield.h"
#include "dialogs/easydialogs.h"
#include "dialogs/floattextfield2.h"
#include "games_list/gamepanel2.h"
#include "games_list/gameslist.h"
#include "misc/misc.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/hud.h"
#include "platform_ui/text_field.h"
#include "support/earlier_edition_page.h"
#include "sweep_common.h"
#include "training/schedule.h"

using namespace qv;

namespace {

const QString config_script = QStringLiteral("_remoteconfig.json");
const QString delete_script = QStringLiteral("_delete_account.php");
const QString email = QStringLiteral("zoe@example.com");
const QString password = QStringLiteral("secret1");

// The earlier edition's page: its own script fills its web storage with three scores of Ann's the
// first time it loads, as that edition left them.
QString earlier_edition_page()
{
    QJsonArray scores;
    for (int i = 0; i < 3; ++i)
        scores.append(QJsonArray{QString::number(1000 + i),
                                 QString::fromUtf8(QJsonDocument(QJsonObject{{"gameName", "MentalRot"},
                                                                             {"totalScore", 10 + i},
                                                                             {"accuracy", 80},
                                                                             {"nickname", "Ann"},
                                                                             {"playdate", "5/2%1/2019 9:30"},
                                                                             {"age", 1990},
                                                                             {"os", "ios"},
                                                                             {"version", "2.0"},
                                                                             {"Id", 1000 + i}})
                                                       .toJson(QJsonDocument::Compact))
                                     .arg(i)});
    return test::earlier_edition_page(QJsonArray{}, scores);
}

class sweep_session2 : public sweep::person_test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        person_test::SetUp();
        saved_config_ = remoteconfig::deployment();
        remoteconfig::deployment().url = server->base_url() + config_script;
        server->set_reply(config_script, R"({"Always_True_ios": true, "RateThreshhold": 3})");
        // Every start's fetch waits at the server for the person's next step (config_answered).
        server->inject(test::loopback_server::fault::hold, 1000, config_script);
        saved_helpdesk_ = server_config::get().helpdeskemail;
        server_config::get().helpdeskemail = QStringLiteral("help@quorvel.invalid");
        // The import of the earlier edition, wired as the program wires it.
        import_hooks& start = main::get().import;
        start.due = [] { return dataimport::get().import_due(); };
        start.checktry_dataimportfromoldapp = [] {
            rt::page* splash = main::get().page1;
            dataimport::get().checktry_dataimportfromoldapp(splash ? splash->root() : nullptr);
        };
    }
    void TearDown() override
    {
        person_test::TearDown();
        server_config::get().helpdeskemail = saved_helpdesk_;
        remoteconfig::deployment() = saved_config_;
    }

    // The remote configuration's answers handled so far (fetched, from the cache, or failed).
    int config_answers() const
    {
        return int(std::count_if(captured_.lines.begin(), captured_.lines.end(), [](const QString& l) {
            return l.startsWith(QLatin1String("41048577 ")) || l.startsWith(QLatin1String("4983041 "));
        }));
    }
    // Each start fetches the remote configuration and keeps it in its cache; the answer is let go and
    // awaited between two steps, so that the cache is written at the same place in every run.
    void config_answered()
    {
        const int asked = int(server->requests_to(config_script).size());
        if (config_answers() >= asked)
            return;
        for (int i = answered_; i < asked; ++i) {
            wait([&] { return server->held_count() > 0 || config_answers() >= asked; }, 15000);
            server->release();
        }
        answered_ = asked;
        if (!wait([&] { return config_answers() >= asked; }, 15000))
            note(QStringLiteral("the remote configuration was not answered"));
        tick(10);
    }
    void step(const char* name)
    {
        config_answered();
        person_test::step(name);
    }
    void start_and_fetch()
    {
        start_menu();
        tick(300);
        config_answered();
    }
    // The earlier edition's import starts behind the first page after the splash wait and runs in
    // real time; virtual time creeps on short of its watchdog until its views go.
    void await_import()
    {
        dataimport& d = dataimport::get();
        tick(2000);
        const bool ended = test::wait_until(
            [&] {
                clock_->run_pending();
                if (rt::clock::now() - d.timeoflastaction < dataimport::watchdog_limit - 100)
                    clock_->advance(1);
                return !d.wkwebview1 && !rt::hud::showing();
            },
            60000);
        if (!ended)
            note(QStringLiteral("the import did not end"));
        tick(300);
    }
    // Types into a form's field as a person does: a tap, the old text selected, the keys.
    bool fill(floatfield_base* f, const QString& text)
    {
        if (!f) {
            note(QStringLiteral("no field for %1 on %2").arg(text, top_key()));
            return false;
        }
        f->requestfocusandshowkeyboard();
        settle();
        QLineEdit* e = qobject_cast<rt::text_field*>(f->gettextfield())->editor();
        e->selectAll();
        for (const QChar c : text)
            QTest::keyClick(e, c.toLatin1());
        settle();
        typed_in_ = e;
        return true;
    }
    // Return in the field typed in last.
    void send()
    {
        if (typed_in_)
            QTest::keyClick(typed_in_, Qt::Key_Return);
        settle();
    }
    // Waits for the form's page to go or a box to show.
    bool left(const char* key)
    {
        return wait(
            [&] {
                settle();
                return (top_key() != QLatin1String(key) && !rt::hud::showing()) || !shown_box_text().isEmpty();
            },
            20000);
    }
    // The question for a player, when it shows: that player when offered, else the first player
    // offered, else a new one of that name.
    void pick_player(const QString& name)
    {
        const QStringList offered = choices();
        if (offered.isEmpty())
            return;
        if (offered.contains(name)) {
            choose(name);
            tick(300);
            changed(QStringLiteral("player ") + name);
            return;
        }
        const auto known = std::find_if(offered.begin(), offered.end(), [](const QString& c) {
            return c != QLatin1String("Add player name") && c != QLatin1String("Play as guest");
        });
        if (known != offered.end()) {
            const QString chosen = *known;
            choose(chosen);
            changed(QStringLiteral("player ") + chosen);
        } else if (offered.contains(QStringLiteral("Add player name"))) {
            choose(QStringLiteral("Add player name"));
            if (type(name) && type(QStringLiteral("1990")))
                changed(QStringLiteral("player ") + name);
        }
        tick(300);
        answer_boxes();
    }
    // The account page, opened from the settings page.
    bool account_page()
    {
        if (on("Main2") && tap(QStringLiteral("pnlback2")) && on("SettingsPage")) {
            pick_player(QStringLiteral("Zoe Q"));  // the question a new account's player brings
            if (tap(QStringLiteral("btnaccount")) && on("Login"))
                return true;
        }
        note(QStringLiteral("pages ") + stack_keys().join(QLatin1Char(',')));
        return false;
    }
    // Answers the deletion's questions as a person who wants the account gone: "Delete Now",
    // "Clear Data"; every other box with OK. True when the start asked about the deletion.
    bool answer_deletion()
    {
        bool asked = false;
        const QString pending =
            sweep::plain(starter::get().db.translate(QString::fromUtf8(account_deletion::pending_text)));
        const QString refused =
            sweep::plain(starter::get().db.translate(QString::fromUtf8(account_deletion::refused_text)));
        for (int i = 0; i < 8; ++i) {
            wait(
                [&] {
                    settle();
                    return !rt::hud::showing();
                },
                15000);
            const QString text = shown_box_text();
            if (text.isEmpty())
                break;
            asked = asked || text == pending;
            if ((text == pending || text == refused) && showing(QStringLiteral("btnnegative")))
                click(QStringLiteral("btnnegative"));
            else
                answer_box();  // one box at a time: the question may be the next
            tick(300);
        }
        return asked;
    }
    // The earlier edition's scores in the data this run shows (on file or in memory).
    int imported_scores()
    {
        sweep::quiet own;
        try {
            return rt::read_int_or(db().sql1.exec_query_single_result(
                                       QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE GAMEDATE LIKE '%2019%'")),
                                   -1);
        } catch (const rt::error& e) {
            note(QStringLiteral("the scores could not be counted: ") + e.message());
            return -1;
        }
    }
    // Whether a box shown since `from` says that a later start does what this one could not.
    static bool told_for_next_start(const sweep::box_watch& boxes, qsizetype from)
    {
        return std::any_of(boxes.seen.begin() + from, boxes.seen.end(),
                           [](const QString& t) { return t.contains(QLatin1String("next time it starts")); });
    }
    // The next start, which is to import what the import left for later: once, and only once.
    void import_judged_at_next_start(const sweep::box_watch& boxes)
    {
        judge_and_stop([&] {
            stop();
            const qsizetype from = boxes.seen.size();
            start_and_fetch();
            await_import();
            const int found = imported_scores();
            const bool again_later = told_for_next_start(boxes, from);
            answer_boxes();
            if (found > 3)
                judged(QStringLiteral("import_later"),
                       QStringLiteral("the next start imported the scores again: %1 of 3 rows").arg(found));
            else if (found == 0 && !again_later)
                judged(QStringLiteral("import_later"), QStringLiteral("the next start imported nothing"));
            else
                judged(QStringLiteral("import_later"));
        });
    }
    void prepare();
    void session();

private:
    int answered_ = 0;  // configuration requests let go
    remoteconfig::deployment_settings saved_config_;
    QString saved_helpdesk_;
    QPointer<QLineEdit> typed_in_;
};

// What an earlier run left: Ann (current, with scores) and Bob; a fetched remote configuration in its
// cache; a crash report not yet mailed; the earlier edition's page not yet imported.
void sweep_session2::prepare()
{
    put(QStringLiteral("AccountSkip"), 1);
    start_and_fetch();
    add_ann_and_bob();
    ASSERT_TRUE(QFile::exists(remoteconfig::cache_path()));
    stop();
    QDir().mkpath(crash_reporter::reports_folder());
    rt::files::write_string(crash_reporter::reports_folder(), QStringLiteral("crash-1772445600-1.txt"),
                            QStringLiteral("Quorvel crash report\nVersion: sweep\nSignal: 11 (SIGSEGV)\n"
                                           "Last code position: 12;Games;play\nBacktrace:\n"));
    rt::files::write_string(rt::folders::temporary(), QStringLiteral("index.html"), earlier_edition_page());
    rt::kvstore kvs;
    ASSERT_TRUE(kvs.open(home_, QStringLiteral("qvsettings.txt")));
    kvs.remove(QStringLiteral("ImportComplete"));
    kvs.remove(QStringLiteral("ImportAttempts"));
    kvs.close();
}

void sweep_session2::session()
{
    sweep::box_watch boxes(log);

    step("the start takes the data folder");
    single_instance instance;
    const single_instance::start_result taken = instance.start({}, 2000);
    if (taken != single_instance::start_result::run_here)
        note(QStringLiteral("the start did not run here: ") + instance.ended_text(taken));

    step("the start fetches the remote configuration and offers the crash report");
    start_and_fetch();
    if (!shown_box_text().isEmpty()) {
        answer_boxes();  // "Yes": the reports go to the mail
        if (!opened_.filter(QStringLiteral("mailto:")).isEmpty())
            changed(QStringLiteral("crash reports mailed"));
    } else {
        note(QStringLiteral("no crash report offered"));
    }

    step("the earlier edition's import");
    const qsizetype import_boxes = boxes.seen.size();
    await_import();
    changed(QStringLiteral("imported"));
    if (told_for_next_start(boxes, import_boxes))
        promise_later(QStringLiteral("import_later"));
    answer_boxes();
    if (failed() && promised_later(QStringLiteral("import_later")))
        import_judged_at_next_start(boxes);

    step("Create Account");
    if (account_page() && tap(QStringLiteral("btncreateaccount"), 500) && on("regnewact")) {
        regnewact& reg = regnewact::get();
        if (fill(reg.edittextusername, QStringLiteral("Zoe Q")) && fill(reg.edittextemail, email) &&
            fill(reg.edittextyob, QStringLiteral("1986")) && fill(reg.edittextpassword, password) &&
            fill(reg.edittextpasswordreentry, password)) {
            send();  // the last field sends the form
            if (!left("regnewact"))
                note(QStringLiteral("the registration did not end"));
            tick(300);
            const bool this_run_only = read_boxes_until_gone("regnewact");
            changed(QStringLiteral("account created"));
            promise_sign_in(this_run_only);
        }
    }
    back_to_menu();

    step("sign out, then sign in by e-mail");
    if (account_page() && tap(QStringLiteral("btnsignout"), 50) && tap(QStringLiteral("btnpositive"), 3000)) {
        changed(QStringLiteral("signed out, data cleared"));
        if (on("Login") && tap(QStringLiteral("btnsigninemail"), 500) && on("signinact")) {
            signinact& s = signinact::get();
            if (fill(s.emailxpfloattextfield, email) && fill(s.passwordxpfloattextfield, password)) {
                send();
                if (!left("signinact"))
                    note(QStringLiteral("the sign-in did not end"));
                tick(300);
                const bool this_run_only = read_boxes_until_gone("signinact");
                changed(QStringLiteral("signed in"));
                promise_sign_in(this_run_only);
            }
        }
    }
    answer_boxes();
    back_to_menu();
    pick_player(QStringLiteral("Zoe Q"));

    step("the account's deletion whose answer is lost");
    if (account_page() && showing(QStringLiteral("btndeleteaccount"))) {
        server->inject(test::loopback_server::fault::drop, 1, delete_script);
        if (tap(QStringLiteral("btndeleteaccount"), 50) && tap(QStringLiteral("btnpositive"), 10)) {
            wait(
                [&] {
                    settle();
                    return !rt::hud::showing() && !shown_box_text().isEmpty();
                },
                20000);
            changed(QStringLiteral("deletion asked"));
            const QString later =
                sweep::plain(starter::get().db.translate(QString::fromUtf8(account_deletion::unanswered_text)));
            if (shown_box_text().contains(later))
                promise_later(QStringLiteral("deletion_later"));
        }
    } else {
        note(QStringLiteral("no Delete Account on ") + top_key());
    }
    answer_boxes();
    back_to_menu();

    step("the next start asks about the deletion; the configuration comes from its cache");
    stop();
    server->set_reply(config_script, "not a configuration");
    start_menu();
    tick(300);
    config_answered();
    server->set_reply(config_script, R"({"Always_True_ios": true, "RateThreshhold": 3})");
    // The question comes only from the mark on disk: a promise made without it is broken here.
    const bool asked = answer_deletion();
    if (asked)
        changed(QStringLiteral("account deleted"));
    if (promised_later(QStringLiteral("deletion_later")))
        judged(QStringLiteral("deletion_later"), asked ? QString() : QStringLiteral("the next start asked nothing"));
    back_to_menu();

    step("Clear Data");
    if (on("Main2"))
        pick_player(QStringLiteral("Newbie"));
    if (on("Main2") && tap(QStringLiteral("pnlback2")) && on("SettingsPage") &&
        tap(QStringLiteral("btncleardata"), 50) && tap(QStringLiteral("btnpositive"), 3000))
        changed(QStringLiteral("data cleared"));
    answer_boxes();
    if (on("Main2"))
        pick_player(QStringLiteral("Ann"));
    back_to_menu();

    step("a new player from Settings");
    if (on("Main2") && tap(QStringLiteral("pnlback2")) && on("SettingsPage") &&
        tap(QStringLiteral("btnchangeplayer"), 50) && choices().contains(QStringLiteral("Add player name"))) {
        choose(QStringLiteral("Add player name"));
        if (type(QStringLiteral("Zoe")) && type(QStringLiteral("1985")))
            changed(QStringLiteral("player Zoe"));
        tick(300);
    }
    back_to_menu();

    step("Change Player from Settings");
    change_player_in_settings(QStringLiteral("Ann"));

    step("a game's instructions");
    if (on("Main2") && tap(QStringLiteral("pnlback3")) && on("GamesList")) {
        if (gamepanel2* tile = gameslist::get().gamepnls.value(QStringLiteral("MATHOPERATIONS"))) {
            tile->play();
            tick(300);
        }
        if (on("HowTo2") && tap(QStringLiteral("swiftbutton_help"), 1000) && on("InstructionsActivity"))
            tap(QStringLiteral("btnback"));
    }
    back_to_menu();

    step("the reminders' times and their switch-off");
    if (on("Main2")) {
        rt::call_sub(&menu(), QStringLiteral("pnlback5_Click"));  // the tile below the fold
        tick(500);
    }
    if (on("Schedule")) {
        if (tap(QStringLiteral("xpswitch_time1")))
            changed(QStringLiteral("reminder 1 on"));
        if (tap(QStringLiteral("btntime1"), 50)) {
            easydialogs* d = schedule::get().dialogs;
            if (d && d->showing && d->cbhour && d->ftfminute && d->cbampm) {
                d->cbhour->set_selected_index(8);  // 9
                d->ftfminute->settext(QStringLiteral("45"));
                d->cbampm->set_selected_index(d->cbampm->items().indexOf(QStringLiteral("AM")));
                if (tap(QStringLiteral("btnpositive")))
                    changed(QStringLiteral("reminder 1 at 09:45"));
            } else {
                note(QStringLiteral("no time dialog"));
            }
        }
        if (tap(QStringLiteral("xpswitch_reminders")))
            changed(QStringLiteral("reminders off"));
    }
    back_to_menu();

    step("the admin page shares the data file");
    pagestack::get().startactivity(QStringLiteral("AdminActivity"));
    tick(300);
    if (on("AdminActivity") && tap(QStringLiteral("swiftbutton_senddb"), 10)) {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<QFileDialog*>(w); f && f->isVisible())
                dialog = f;
        if (dialog) {
            dialog->setDirectory(sweep::out_dir());
            QMetaObject::invokeMethod(dialog, "accept");
            tick(100);
            window().activateWindow();
            settle();
            changed(QStringLiteral("database shared"));
        } else {
            note(QStringLiteral("no file dialog"));
        }
    }
    back_to_menu();

    config_answered();
    end();
}

}  // namespace

TEST_F(sweep_session2, runs)
{
    if (qgetenv("QV_SWEEP_MODE") == "prepare")
        prepare();
    else
        session();
}
