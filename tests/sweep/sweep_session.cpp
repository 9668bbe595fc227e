// The sweep's first session, run in-process under fail_shim (sweep.py): a first start adding a
// player, a game paused and resumed to its results page, a Training Center Skip with an exclusion,
// a learning item hidden, the sound switch and the language, a reminder, Export Scores, a backup
// and a restore, a provider sign-in. Its environment and report are sweep_common.h's.
#include "accounts/dbuiclass.h"
#include "engine/stepgame.h"
#include "engine/stepgame_page.h"
#include "games_list/gamepanel2.h"
#include "games_list/gameresults.h"
#include "games_list/gameslist.h"
#include "misc/pagerecords.h"
#include "platform/log.h"
#include "platform_ui/hud.h"
#include "settings/gamedb_backup.h"
#include "sweep_common.h"
#include "training/learning.h"
#include "training/trainingcenter.h"

using namespace qv;

namespace {

// Plays a person's run through the program, one step() after another, and reports through
// changed() each change it brought about, under a name. A step is a chain of on(), tap() and
// showing() checks, so a page or button that does not come skips the rest of that step and the run
// goes on. Most steps begin at the main menu and finish with back_to_menu(), which gives the next
// one a known place to start. prepare() and session() are alternatives: the first lays down the
// data the second expects to find, and one run of the test performs just one of them.
class sweep_session : public sweep::person_test {
protected:
    void SetUp() override
    {
        person_test::SetUp();
        // Export Scores asks this chooser where to save; the fixed answer keeps a file dialog from
        // stopping the run and puts the file in the output folder.
        dbuiclass::set_save_path_chooser([](const QString&, QWidget*) {
            return sweep::answered(sweep::out_dir() + QStringLiteral("/exported.csv"));
        });
    }
    void TearDown() override
    {
        // The chooser is set on the class, not on an object of this test, so it would outlive the
        // test if it were not taken back.
        dbuiclass::set_save_path_chooser(nullptr);
        person_test::TearDown();
    }

    void prepare();
    void session();
};

// The data an earlier run left: two players with scores, one game excluded from the Training
// Center, one learning item hidden, the sound off; no player chosen (the start asks for one).
void sweep_session::prepare()
{
    put(QStringLiteral("AccountSkip"), 1);
    start_menu();
    add_ann_and_bob();
    // Both lists are kept while Ann is still the current player; session() changes to her before
    // it uses the exclusions.
    misc::get().data_list_persist(rt::list::make(QVariantList{QStringLiteral("MATHFLOW")}),
                                  QStringLiteral("USER_EXCLUDE"), unkept::exclusion);
    misc::get().data_list_persist(rt::list::make(QVariantList{3}), QStringLiteral("conceptids"), unkept::hidden_item);
    // The program is stopped before its settings file is opened and edited directly, so that the
    // running program and this store do not both hold it.
    stop();
    rt::kvstore kvs;
    // A failed ASSERT_TRUE returns from prepare() at once, which is why the method must return
    // void.
    ASSERT_TRUE(kvs.open(home_, QStringLiteral("qvsettings.txt")));
    for (const char* k : {"playername", "uniqueid", "age", "yob"})
        kvs.remove(QString::fromLatin1(k));
    kvs.close();
}

void sweep_session::session()
{
    sweep::box_watch boxes(log);

    step("first start adds a player");
    start_menu();
    if (choices().contains(QStringLiteral("Add player name"))) {
        choose(QStringLiteral("Add player name"));
        // The name is typed first, then the year; if the name finds no place to go, the year is
        // not typed and no player is reported.
        if (type(QStringLiteral("Newbie")) && type(QStringLiteral("1990")))
            changed(QStringLiteral("player Newbie"));
    } else {
        note(QStringLiteral("the start asked for no player"));
    }
    tick(300);
    answer_boxes();

    step("a game to its results page, paused and resumed");
    if (on("Main2") && tap(QStringLiteral("pnlback3")) && on("GamesList")) {
        if (gamepanel2* tile = gameslist::get().gamepnls.value(QStringLiteral("MATHOPERATIONS"))) {
            tile->play();
            tick(300);
        }
        if (on("HowTo2") && tap(QStringLiteral("swiftbutton_play")) && on("MATHOPERATIONS")) {
            // The cast gives null both for a page that is not there and for one of another type;
            // the next line tests for it.
            auto* page = dynamic_cast<stepgame_page*>(pagestack::find_page(QStringLiteral("MATHOPERATIONS")));
            if (page && page->game && page->game->startbuttonlabel) {
                click(page->game->startbuttonlabel.data());
                tick(3000);
                pagestack::get().application_background();
                tick(1000);
                pagestack::get().application_foreground();
                tick(300);
                // The label that started the game is also the one that resumes it. The game and
                // its label are looked up again, since the pause may have changed them.
                if (page->game && page->game->startbuttonlabel && page->game->startbuttonlabel->isVisible())
                    click(page->game->startbuttonlabel.data());
                else
                    note(QStringLiteral("no Resume"));
                // Nothing is answered here; time alone brings the game to its end. At most 300
                // ticks of 1000 ms are given, five minutes, and the loop stops as soon as the
                // results page is open.
                for (int s = 0; s < 300 && !pagestack::get().contains(QStringLiteral("GameResults")); ++s)
                    tick(1000);
                if (pagestack::get().contains(QStringLiteral("GameResults")))
                    changed(QStringLiteral("score MATHOPERATIONS"));
                tick(1500);
                // The results page says there when the score could not be saved.
                if (top_key() == QLatin1String("GameResults") && gameresults::get().lblresults)
                    log.line(QStringLiteral("page"), sweep::plain(gameresults::get().lblresults->text()));
            }
        }
    }
    back_to_menu();

    step("the Training Center skips a game and excludes it");
    // As Ann, whose list holds an earlier exclusion: the exclusion reads it and adds to it.
    change_player_in_settings(QStringLiteral("Ann"));
    if (on("Main2") && tap(QStringLiteral("pnlback1")) && on("TrainingCenter")) {
        // Read before the tap, because a skip can put another game in nextgame and the report must
        // name the one that was excluded.
        const QString proposed = trainingcenter::get().nextgame.TopScore;
        if (tap(QStringLiteral("btnskip")) && showing(QStringLiteral("msgboxtext")) &&
            tap(QStringLiteral("btnpositive")))
            changed(QStringLiteral("excluded ") + proposed);
    }
    back_to_menu();

    step("a learning item hidden");
    pagestack::get().startactivity(QStringLiteral("Learning"));
    tick(300);
    if (on("Learning")) {
        const QString id = learning::get().currentitem;
        if (tap(QStringLiteral("xpswitch_cb"), 10))
            changed(QStringLiteral("hidden ") + id);
    }
    back_to_menu();

    step("a settings switch and the language");
    if (on("Main2") && tap(QStringLiteral("pnlback2")) && on("SettingsPage")) {
        if (tap(QStringLiteral("xpswitch_sound")))
            changed(QStringLiteral("sound on"));
        // The index counts from 0, so 1 is the second language, reported as "language 2".
        choose_language(1);
        changed(QStringLiteral("language 2"));
        answer_boxes();
    }
    back_to_menu();

    step("a reminder switched on");
    if (on("Main2")) {
        rt::call_sub(&menu(), QStringLiteral("pnlback5_Click"));  // the tile below the fold
        tick(500);
    }
    if (on("Schedule")) {
        if (tap(QStringLiteral("xpswitch_time1")))
            changed(QStringLiteral("reminder 1"));
    }
    back_to_menu();

    step("Export Scores");
    if (on("Main2") && tap(QStringLiteral("pnlback2")) && on("SettingsPage")) {
        if (tap(QStringLiteral("btnsenddata"))) {
            // The question is optional: when it does not show, the export goes on without an
            // answer.
            if (showing(QStringLiteral("btncancel")))
                tap(QStringLiteral("btncancel"), 500);  // "All Players"
            changed(QStringLiteral("export"));
        }
    }
    answer_boxes();

    step("a backup and a restore");
    // This step carries on from the settings page where the export ended; a back_to_menu() between
    // the two would make this check fail.
    if (on("SettingsPage") && tap(QStringLiteral("btnbackup"), 50)) {
        changed(QStringLiteral("backup"));
        answer_boxes();
        if (tap(QStringLiteral("btnrestore"), 50) && tap(QStringLiteral("btnpositive"), 50)) {
            // Each poll moves the clock on by 50 itself, so that timed work of the restore can
            // proceed while it is awaited.
            wait(
                [this] {
                    advance(50);
                    return !gamedb_backup::busy();
                },
                30000);
            tick(50);
            // The restored data may ask for a player again. Newbie is preferred, otherwise the
            // first one offered: with "Ann" and "Bob" it takes Ann. An empty list means no
            // question, and first() must not be called on it.
            if (choices().contains(QStringLiteral("Newbie")))
                choose(QStringLiteral("Newbie"));
            else if (!choices().isEmpty())
                choose(choices().first());
            tick(300);
        }
    }
    back_to_menu();

    step("a sign-in against the test server");
    if (on("Main2")) {
        pagestack::get().open(QStringLiteral("Login"), logindata{true, QStringLiteral("iconpro100.png")});
        tick(6000);
        // Counted before the tap so that only a new request ends the wait: with 2 already made, it
        // takes a third.
        const qsizetype before = server->requests_to(QStringLiteral("_oath_login.php")).size();
        if (on("Login") && tap(QStringLiteral("btnsigningoogle"), 10)) {
            const bool ended = wait(
                [&] {
                    // Success needs all four: a new request, no progress display, an account
                    // number above 0 (toInt() gives 0 for empty or non-numeric text) and the
                    // stored login mark. A message box or label also ends the wait, since a
                    // refusal would never meet these.
                    return (server->requests_to(QStringLiteral("_oath_login.php")).size() > before &&
                            !rt::hud::showing() && dbuseraccount::instance().currentuser.AccountId.toInt() > 0 &&
                            starter::get().globalkvs.get_bool(QStringLiteral("ServerAccountLoggedIn"), false)) ||
                           showing(QStringLiteral("msgboxtext")) || showing(QStringLiteral("messagelabel"));
                },
                15000);
            if (!ended)
                note(QStringLiteral("the sign-in did not end"));
            tick(300);
            const bool this_run_only = read_boxes_until_gone("Login");
            changed(QStringLiteral("signed in"));
            promise_sign_in(this_run_only);
        }
    }
    back_to_menu();

    end();
}

}  // namespace

TEST_F(sweep_session, runs)
{
    // Any other value, or the variable not being set, runs the session.
    if (qgetenv("QV_SWEEP_MODE") == "prepare")
        prepare();
    else
        session();
}
