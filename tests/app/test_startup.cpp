// The whole start, offscreen: the splash page, the account report deciding between the account
// page and the main menu, the language, the import's turn, the restart and the remote values.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "accounts/login.h"
#include "app/analytics.h"
#include "app/main.h"
#include "app/main2.h"
#include "app_fixture.h"
#include "dataimport/dataimport.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/hud.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/page.h"
#include "platform_ui/sound_engine.h"
#include "platform_ui/web_engine.h"
#include "platform_ui/web_view.h"
#include "support/earlier_edition_page.h"
#include "support/failing_disk.h"
#include "support/loopback_server.h"
#include "ui/labelsextra.h"

using namespace qv;
using qv::test::startup_test;

// Nothing is stored beforehand, so the values checked are those that the start sets itself. The
// splash page counts in nav() but not in the activity stack, which is why there are two pages and
// one key.
TEST_F(startup_test, a_first_start_opens_the_account_page_over_the_splash_page)
{
    start();
    const auto pages = window().nav()->pages();
    // Stops the test on a mismatch, because first() on an empty Qt list is undefined.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.first(), main::get().page1.data());
    EXPECT_EQ(stack_keys(), QStringList({"Login"}));
    EXPECT_EQ(pagestack::get().current()->parentmodule, &login::get());
    EXPECT_FALSE(login::get().userrequestedopen);
    EXPECT_EQ(login::get().iconfilename, "iconpro100.png");
    EXPECT_TRUE(QFile::exists(home() + "/qvsettings.txt"));
    // The fallback 0 differs from the expected 1, so a missing key fails here just as a wrong
    // value does.
    EXPECT_EQ(st().globalkvs.getdefault("ImportComplete", 0).toInt(), 1);
    EXPECT_FALSE(globalvars::get().darkmode);  // the desktop is light
    EXPECT_EQ(st().db.langno, 1);
    EXPECT_EQ(st().db.mmostrecentscore, "Most Recent Score");
    EXPECT_EQ(globalvars::get().api, 17);
    save_png(QStringLiteral("startup_first_start_account_page.png"));
}

TEST_F(startup_test, the_start_finds_a_page_for_every_catalogue_game_and_a_catalogue_row_for_every_game_page)
{
    start();
    // Checked first because an empty catalogue would give the start nothing to find fault with,
    // and the next check would prove little.
    EXPECT_FALSE(st().db.fullgameslist.isEmpty());
    EXPECT_EQ(st().game_page_faults, QStringList());
}

// Covers both halves of the choice: the click must store the skip and lead to the menu, and a
// restart must then reach the menu from the stored value without another click.
TEST_F(startup_test, skipping_the_account_page_opens_the_main_menu_and_later_starts_go_there_at_once)
{
    start();
    click(QStringLiteral("btnskip"));
    EXPECT_EQ(st().globalkvs.getdefault("AccountSkip", 0).toInt(), 1);
    advance(200);
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
    EXPECT_EQ(globalvars::get().runcount, 1);
    save_png(QStringLiteral("startup_main_menu.png"));

    pagestack::get().exitapplication();  // the next start
    settle();
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
    // The first run already had a splash page and a menu in nav(), so a count of 2 also shows that
    // the restart removed the old pages.
    EXPECT_EQ(window().nav()->count(), 2);  // the new splash page and the main menu
}

TEST_F(startup_test, a_stored_skip_opens_the_main_menu)
{
    // Settings are stored before start(), so the start finds them as if an earlier run had written
    // them.
    store("AccountSkip", 1);
    start();
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
    EXPECT_EQ(pagestack::get().current()->parentmodule, &main2::get());
}

TEST_F(startup_test, the_start_to_the_main_menu_loads_neither_qt_multimedia_nor_qt_webengine)
{
    store("AccountSkip", 1);
    start();
    ASSERT_EQ(stack_keys(), QStringList({"Main2"}));
    EXPECT_FALSE(rt::sound_engine::loaded());
    EXPECT_FALSE(rt::web_engine::loaded());
    // On Linux this lists what is mapped into the whole process, so a library pulled in indirectly
    // by another one shows up too. It also means that a library still mapped from an earlier test
    // in the same process would fail this one.
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    // Files under /proc report a size of 0, so the text has to be read to its end and not by its
    // size.
    const QByteArray mapped = maps.readAll();
    for (const char* lib : {"libQt6Multimedia", "libpulse"})
        EXPECT_FALSE(mapped.contains(lib)) << lib;
}

TEST_F(startup_test, the_admin_switch_opens_the_admin_page_over_the_first_main_menu_only)
{
    store("AccountSkip", 1);
    // The switch works once: it must be set before start(), and the start clears it again, so a
    // later main menu opens without the admin page.
    main::get().open_admin = true;
    start();
    EXPECT_EQ(stack_keys(), QStringList({"Main2", "AdminActivity"}));
    EXPECT_FALSE(main::get().open_admin);
}

TEST_F(startup_test, a_dark_choice_is_kept_and_the_pages_use_it)
{
    store("AccountSkip", 1);
    // The first-start test gets a light result from the desktop, so a dark result here comes from
    // the stored choice.
    store("DarkMode", true);
    start();
    EXPECT_TRUE(globalvars::get().darkmode);
    save_png(QStringLiteral("startup_main_menu_dark.png"));
}

// One row holds what the start is given (the device's language and two stored settings) and what
// it must make of it (the language number and the text direction).
struct language_case {
    const char* device;
    // With 0 the device's language decides; with 1 the stored "lang" does, even when its value has
    // to fall back to English.
    int override_flag;
    // An invalid QVariant leaves the key "lang" out of the settings altogether, which is a
    // different case from storing a value that is no language.
    QVariant lang;
    int langno;
    bool rtl;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// language_case; without it a failure prints the raw bytes of the struct. The first row prints as
// "fr-FR override 0 lang " because an invalid QVariant converts to an empty text.
void PrintTo(const language_case& c, std::ostream* os)
{
    *os << c.device << " override " << c.override_flag << " lang " << c.lang.toString().toStdString();
}
// The fixture already brings in testing::Test, so only WithParamInterface is added; TestWithParam
// would bring in a second Test base.
class startup_language_test : public startup_test, public ::testing::WithParamInterface<language_case> {};

TEST_P(startup_language_test, the_interface_language_follows_the_device_unless_the_player_chose_one)
{
    const language_case& c = GetParam();
    rt::languages::set_preferred({QString::fromLatin1(c.device)});
    store("languageoverride", c.override_flag);
    if (c.lang.isValid())
        store("lang", c.lang);
    start();
    EXPECT_EQ(st().db.langno, c.langno);
    // The direction is held in two places, and both must agree with the language chosen.
    EXPECT_EQ(st().righttoleft, c.rtl);
    EXPECT_EQ(globalvars::get().righttoleft, c.rtl);
}
// The two bad choices use a French device on purpose: -1 and 99 must give 1, where falling back to
// the device would give 4. The row with 6 uses an English device, so its right-to-left result can
// only come from the stored choice.
INSTANTIATE_TEST_SUITE_P(startup, startup_language_test,
                         ::testing::Values(language_case{"fr-FR", 0, QVariant(), 4, false},  // the device's language
                                           language_case{"fr-FR", 1, -1, 1, false},    // a choice of -1 is English
                                           language_case{"en-US", 1, 6, 6, true},      // right to left
                                           language_case{"fr-FR", 1, 99, 1, false}));  // not a language: English

TEST_F(startup_test, the_splash_page_lays_out_its_title_and_motto)
{
    start();
    main& m = main::get();
    ASSERT_NE(m.apptitlelabel, nullptr);
    // Left and width are taken from the label itself, so this pins only the top and the height.
    // The motto starts where the title ends: 213 + 120 = 333 here, and 90 + 60 = 150 after the
    // turn to landscape.
    EXPECT_EQ(m.apptitlelabel->frame(), QRectF(m.apptitlelabel->left(), 213, m.apptitlelabel->width(), 120));
    EXPECT_EQ(m.appmotolabel->top(), 333);
    EXPECT_EQ(m.appmotolabel->height(), 80);
    EXPECT_EQ(m.apptitlelabel->text_color(), 0xFFFFFFFFu);
    EXPECT_TRUE(m.apptitlelabel->has_shadow());
    EXPECT_EQ(m.splashimageview->bitmap().size(), QSize(375, 667));
    window().nav()->pop();  // show the splash page itself
    settle();
    save_png(QStringLiteral("startup_splash_portrait.png"));
    resize_window(667, 375);
    EXPECT_EQ(m.apptitlelabel->top(), 90);
    EXPECT_EQ(m.apptitlelabel->height(), 60);
    EXPECT_EQ(m.appmotolabel->top(), 150);
    EXPECT_EQ(m.appmotolabel->height(), 37);
    EXPECT_EQ(m.splashimageview->bitmap().height(), 375);  // the picture's aspect kept
    // The window is 667 wide; 666 allows for one pixel lost to rounding when the picture is scaled
    // to the height of 375.
    EXPECT_GE(m.splashimageview->bitmap().width(), 666);
    save_png(QStringLiteral("startup_splash_landscape.png"));
}

class startup_import_test : public startup_test {
protected:
    void SetUp() override
    {
        startup_test::SetUp();
        main::get().import.due = [] { return dataimport::get().import_due(); };
        // The lambda holds a pointer to this fixture, so the hook may be called only while the
        // test lives.
        main::get().import.checktry_dataimportfromoldapp = [this] { ++imports; };
    }
    // This file is what makes import_due() answer yes, so a test calls this before start().
    void put_index_html()
    {
        QFile f(rt::folders::temporary() + "/index.html");
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
    int imports = 0;
};

// The steps of 1999 and 1 pin the splash wait at exactly 2000 ms of virtual time. The counting
// hook opens no page, so the test itself makes the call with which a real import ends.
TEST_F(startup_import_test, older_data_is_imported_after_the_splash_wait_behind_the_first_page)
{
    put_index_html();
    start();
    EXPECT_TRUE(main::get().trydataimport);
    EXPECT_EQ(stack_keys(), QStringList({"Login"}));  // the first page never waits for the import
    // The mark stays absent while an import is pending; with nothing to import, the start sets it
    // at once.
    EXPECT_FALSE(st().globalkvs.containskey("ImportComplete"));
    advance(1999);
    EXPECT_EQ(imports, 0);
    advance(1);
    EXPECT_EQ(imports, 1);
    // The import ends by opening the main menu.
    main::get().usersignedin_startapp();
    settle();
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
}

TEST_F(startup_import_test, an_import_that_failed_three_times_is_not_tried_again)
{
    put_index_html();
    store("ImportAttempts", 3);
    store("ImportFailure", "stored ids not read");
    // Must exist before start(), since the message is logged while the start decides.
    test::log_capture log;
    start();
    // Well past the 2000 ms wait, so an import that had been scheduled would have been counted by
    // now.
    advance(5000);
    EXPECT_FALSE(main::get().trydataimport);
    EXPECT_EQ(imports, 0);
    EXPECT_TRUE(log.has("Import not tried again after 3 attempts; the last failed: stored ids not read"));
    EXPECT_EQ(stack_keys(), QStringList({"Login"}));
}

TEST_F(startup_import_test, a_rotation_behind_the_first_page_starts_the_import_once_after_the_splash_wait)
{
    put_index_html();
    start();
    advance(1500);
    resize_window(667, 375);  // the first page turns; the splash page below it keeps its wait
    EXPECT_EQ(imports, 0);
    // Brings the clock to 3500. A second wait begun by the rotation at 1500 would end at just this
    // moment and raise the count to 2.
    advance(2000);
    EXPECT_EQ(imports, 1);
    advance(5000);
    EXPECT_EQ(imports, 1);
}

TEST_F(startup_import_test, without_older_data_the_import_is_marked_complete_and_never_starts)
{
    start();
    EXPECT_FALSE(main::get().trydataimport);
    EXPECT_EQ(st().globalkvs.getdefault("ImportComplete", 0).toInt(), 1);
    advance(5000);
    EXPECT_EQ(imports, 0);
}

// The earlier edition's import run as the program runs it, then the settings file lost between two
// starts in each way a person meets: deleted, damaged (moved aside), unreadable (kept in memory), or
// put back from a copy older than the import. The next start brings none of its scores in again.
struct lost_settings_case {
    const char* name;
    // Gets the data folder and the bytes the settings file had before the import; each case uses
    // what it needs.
    std::function<void(const QString& home, const QByteArray& older)> lose;
};
void PrintTo(const lost_settings_case& c, std::ostream* os) { *os << c.name; }

// Unlike startup_import_test, this runs the real import through its web view, so it depends on
// real time as well as on the virtual clock.
class startup_lost_settings_test : public startup_test, public ::testing::WithParamInterface<lost_settings_case> {
protected:
    void SetUp() override
    {
        // Chromium's sandbox cannot start in every environment, for example as root. The variable
        // has to be set before the web engine starts, and a value given from outside is kept.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        startup_test::SetUp();
        // SQLite binds a connection to its file layer when it opens, so this has to be in place
        // before start().
        test::failing_disk::install();  // the stores open through it
        import_hooks& start = main::get().import;
        start.due = [] { return dataimport::get().import_due(); };
        start.checktry_dataimportfromoldapp = [] {
            rt::page* splash = main::get().page1;
            dataimport::get().checktry_dataimportfromoldapp(splash ? splash->root() : nullptr);
        };
    }
    // Disarmed first, so that no planned failure hits the base tear-down, and uninstalled last, so
    // that the layer is still there while that tear-down runs.
    void TearDown() override
    {
        test::failing_disk::disarm();
        startup_test::TearDown();
        test::failing_disk::uninstall();
    }
    // The import starts after the splash wait and runs in real time; virtual time creeps on short of
    // its watchdog until its views go.
    void await_import()
    {
        dataimport& d = dataimport::get();
        advance(2000);
        ASSERT_TRUE(test::wait_until(
            [&] {
                clock_->run_pending();
                // The import works in real time, so a slow machine must not trip the watchdog.
                // Each poll moves virtual time by 1 ms, and stops doing so 100 ms short of the
                // limit until the import records a new action.
                if (rt::clock::now() - d.timeoflastaction < dataimport::watchdog_limit - 100)
                    clock_->advance(1);
                // Both must be gone: the web view that reads the old data and the progress
                // display.
                return !d.wkwebview1 && !rt::hud::showing();
            },
            60000));
        advance(300);
    }
    // The fallback -1 is no possible count, so a query without a usable answer cannot pass for an
    // empty table.
    int scores() { return rt::read_int_or(st().db.sql1.exec_query_single_result("SELECT count(*) FROM SCORES"), -1); }
};

// Runs the import once, ends the run, spoils the settings in the way of the case and starts again.
// The settings then no longer vouch for the import, so the second start must know from elsewhere
// that it is done.
TEST_P(startup_lost_settings_test, the_earlier_editions_scores_are_imported_once_whatever_became_of_the_settings)
{
    QJsonArray stored;
    // Each entry is a pair of a key and a JSON object written as text, so the JSON is nested
    // inside a string. Scores run from 10 to 37 and ids from 1000 to 1027, all for one nickname,
    // which is why GAMERS must end with a single row.
    for (int i = 0; i < 28; ++i)
        stored.append(
            QJsonArray{QString::number(i), QString::fromUtf8(QJsonDocument(QJsonObject{{"gameName", "MentalRot"},
                                                                                       {"totalScore", 10 + i},
                                                                                       {"nickname", "Ann"},
                                                                                       {"playdate", "5/20/2019 9:30"},
                                                                                       {"age", 1990},
                                                                                       {"Id", 1000 + i}})
                                                                 .toJson(QJsonDocument::Compact))});
    rt::files::write_string(rt::folders::temporary(), QStringLiteral("index.html"),
                            test::earlier_edition_page(QJsonArray{}, stored));
    store("AccountSkip", 1);
    // Taken after the skip is stored but before the first start, so this copy knows the skip and
    // nothing of the import.
    const QByteArray older = rt::files::read_bytes(home(), QStringLiteral("qvsettings.txt"));
    start();
    // Without a pending import here the rest of the test would prove nothing.
    ASSERT_TRUE(main::get().trydataimport);
    await_import();
    ASSERT_EQ(scores(), 28);
    ASSERT_EQ(st().globalkvs.getdefault("ImportComplete", 0).toInt(), 1);
    // Ends the run before the settings file is changed from outside.
    end_run();

    GetParam().lose(home(), older);
    start();
    EXPECT_FALSE(main::get().trydataimport);
    advance(5000);
    EXPECT_EQ(scores(), 28);
    EXPECT_EQ(rt::read_int_or(st().db.sql1.exec_query_single_result("SELECT count(*) FROM GAMERS"), -1), 1);
}
INSTANTIATE_TEST_SUITE_P(
    startup, startup_lost_settings_test,
    ::testing::Values(
        lost_settings_case{"deleted", [](const QString& home,
                                         const QByteArray&) { ASSERT_TRUE(QFile::remove(home + "/qvsettings.txt")); }},
        lost_settings_case{"damaged",
                           [](const QString& home, const QByteArray&) {
                               // An SQLite file begins with a fixed header text, so 8192 times 'x'
                               // is not taken for a database.
                               rt::files::write_bytes(home, QStringLiteral("qvsettings.txt"), QByteArray(8192, 'x'));
                           }},
        lost_settings_case{"unreadable",
                           [](const QString&, const QByteArray&) {
                               // The file itself stays whole; its reads fail until TearDown
                               // disarms the layer.
                               test::failing_disk::arm_reads(QStringLiteral("/qvsettings.txt"), SQLITE_IOERR_READ);
                           }},
        lost_settings_case{"older than the data", [](const QString& home, const QByteArray& older) {
                               rt::files::write_bytes(home, QStringLiteral("qvsettings.txt"), older);
                           }}));

// The import's sign-in ends in start-up's, which keeps the player in the settings store: the
// account's id held as USERS holds it, the nickname as valid text, and "uniqueid" the empty text
// (the account names no player of its own), never a null.
TEST_F(startup_test, the_imports_sign_in_stores_held_texts_and_no_null_id)
{
    start();
    const QString player = QStringLiteral(R"({"email":"ann@example.org","currentuser":true,"id":"%1",)"
                                          R"("nickname":"Ann\ud800","age":1980})")
                               .arg(QString(400'000, QLatin1Char('a')));
    ASSERT_TRUE(dataimport::get().checkadduser(player));
    const rt::kvstore& kvs = st().globalkvs;
    EXPECT_EQ(kvs.get("playername").toString(), QStringLiteral("Ann\uFFFD"));
    EXPECT_EQ(rt::to_text(kvs.get("ServerAccountID")), QString(128, QLatin1Char('a')));
    // Checked apart from the values because Qt treats a null QString as equal to "", so the
    // comparison with "" below would accept a null as well.
    for (const char* key : {"uniqueid", "playername", "ServerAccountID"})
        EXPECT_FALSE(kvs.get(QLatin1String(key)).toString().isNull()) << key;
    EXPECT_EQ(kvs.get("uniqueid").toString(), "");
}

TEST_F(startup_test, older_data_without_an_import_built_in_does_not_hold_the_start)
{
    QFile f(rt::folders::temporary() + "/index.html");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An empty file is enough: the test is about the file being there while no import hook is set.
    f.close();
    start();
    EXPECT_FALSE(main::get().trydataimport);
    EXPECT_EQ(stack_keys(), QStringList({"Login"}));
}

// Moves one or more values in several modules away from their initial state, restarts, and looks
// twice: straight after exitapplication(), when all must be reset, and after settle(), when the
// new run has filled in its own.
TEST_F(startup_test, a_restart_returns_every_module_global_to_its_initial_value_and_empties_the_temporary_store)
{
    start();
    advance(3000);
    // Kept only to compare addresses; the restart may destroy the page, so it must not be
    // dereferenced.
    rt::page* old_splash = main::get().page1;
    globalvars::get().beta = true;
    globalvars::get().runcount = 5;
    labelsextra::get().mintextsize = 3;
    pagestack::get().lastactivityname = "somepage";
    st().globalkvstemp.put("returning", 1);
    ASSERT_TRUE(st().remoteconfigloaded);

    pagestack::get().exitapplication();
    // Right after the restart (the account report and the remote values come later).
    EXPECT_FALSE(globalvars::get().beta);
    EXPECT_EQ(globalvars::get().runcount, 0);
    EXPECT_EQ(labelsextra::get().mintextsize, 8);
    EXPECT_EQ(pagestack::get().lastactivityname, "");
    EXPECT_FALSE(st().remoteconfigloaded);
    EXPECT_TRUE(globalvars::get().remotecfgdata.IsInitialized);
    // The reset record holds plain false here; the registered default, true, arrives only when the
    // remote values are applied.
    EXPECT_FALSE(globalvars::get().remotecfgdata.AllGamesinTC);
    EXPECT_FALSE(st().globalkvstemp.containskey("returning"));
    EXPECT_NE(main::get().page1.data(), old_splash);
    EXPECT_FALSE(pagestack::get().activitiesopenedduringsession.has_value());

    settle();
    EXPECT_EQ(window().nav()->count(), 2);
    EXPECT_EQ(stack_keys(), QStringList({"Login"}));
    EXPECT_TRUE(pagestack::get().activitiesopenedduringsession.has_value());
    EXPECT_TRUE(st().remoteconfigloaded);
}

TEST_F(startup_test, the_bundled_remote_values_apply_the_registered_defaults_after_the_start)
{
    start();
    // A reference to the module's own record, not a copy, so the checks read its present state.
    const remoteconfigdata& r = globalvars::get().remotecfgdata;
    EXPECT_TRUE(st().remoteconfigloaded);
    EXPECT_TRUE(r.AllGamesinTC);
    EXPECT_TRUE(r.adsInGame);
    EXPECT_FALSE(r.learningbetween);
    EXPECT_EQ(r.Review_Bugger_Location, "After_Game");
    EXPECT_EQ(r.RateThreshhold, 100);
    EXPECT_EQ(r.smallads, QStringList({"Google", "Google", "Google"}));
    EXPECT_EQ(r.intads, QStringList({"3", "3", "3"}));
    EXPECT_EQ(r.MenuType, 0);
    QFile log(analytics::log_path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString events = QString::fromUtf8(log.readAll());
    // Asks only that each event occurs in the log, not in which order or how often.
    for (const char* e :
         {"new_menu_revised", "new_options_12_13_21", "new_options_01_23_22", "remote_config_valid_ios"})
        EXPECT_TRUE(events.contains(QString::fromLatin1(e))) << e;
}

TEST_F(startup_test, a_stored_account_opens_the_main_menu_and_then_sends_the_year_of_birth)
{
    test::loopback_server server;
    server_config::get().weburl = server.base_url();
    server.add_account("ann@example.com", "pw", "Ann", 1990);
    store("ServerAccountID", QString::number(server.account_id("ann@example.com")));
    // Rules out the skip as the reason for the main menu, so the stored account must be what leads
    // there.
    store("AccountSkip", 0);
    // The current player's values in the settings, as an earlier run left them.
    store("playername", "Ann");
    store("uniqueid", "U-1");
    store("yob", 1990);
    store("age", "31-40");
    // The account's row and the player, as an earlier run left them.
    {
        // The inner scope closes this connection before start() opens the same file.
        rt::sql db;
        db.initialize(home(), "gamedb.db", true);
        db.exec(
            "CREATE TABLE IF NOT EXISTS [USERS] ([NAME] TEXT, [EMAIL] TEXT, [UNIQUEID] TEXT, [PHOTOURL] TEXT, "
            "[ACCOUNTID] INT, [YOB] INT, [LOCAL_LASTDATAOPTIME] INT)");
        db.exec(
            "INSERT INTO USERS (NAME, EMAIL, UNIQUEID, ACCOUNTID, YOB) VALUES ('Ann', 'ann@example.com', 'U-1', ?, "
            "1990)",
            {server.account_id("ann@example.com")});
    }
    test::log_capture log;
    start();
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
    EXPECT_FALSE(log.has("calling update_remote_yob from starter"));

    // With the flag of the current player set, the year of birth goes after the menu opens.
    st().db.set_yob_update_needed(st().db.playername, true);
    // Drops the lines of the first start, so the checks below can be met only by the signedin()
    // call that follows.
    log.lines.clear();
    st().signedin();
    EXPECT_TRUE(log.has("UserSignedIn_StartApp"));
    EXPECT_TRUE(log.has("calling update_remote_yob from starter"));
}

TEST_F(startup_test, an_address_handed_to_the_window_goes_to_the_authentication_service)
{
    start();
    QStringList handled;
    // The handler refers to the local list but sits in a singleton that outlives the test, so it
    // is taken out again before the end. Its return value says whether the address was dealt with;
    // with no handler left, the last call must answer false.
    dbuseraccount::instance().auth.redirect_handler = [&](const QString& url) {
        handled << url;
        return true;
    };
    test::log_capture log;
    window().deliver_open_url("quorvel://signin?code=secret-code");
    EXPECT_EQ(handled, QStringList({"quorvel://signin?code=secret-code"}));
    EXPECT_TRUE(log.has("Application_OpenUrl: quorvel://signin"));
    EXPECT_FALSE(log.has("secret-code"));  // the redirect's codes stay out of the log
    dbuseraccount::instance().auth.redirect_handler = nullptr;
    EXPECT_FALSE(main::get().application_openurl("quorvel://other", {}, {}));
}

TEST_F(startup_test, back_returns_to_the_main_menu_and_closing_the_main_menu_opens_it_again)
{
    store("AccountSkip", 1);
    start();
    QStringList calls;
    test::probe_page games(QStringLiteral("gamespage"), calls);
    pagestack::get().startactivity(&games, "GamesList");
    settle();
    EXPECT_TRUE(calls.contains("gamespage.Activity_Create(true)"));  // a new key in this run
    advance(500);
    pagestack::get().current()->finish();  // Back
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
    advance(200);
    EXPECT_EQ(window().nav()->top(), pagestack::get().current()->activityview);

    // A QPointer turns null when its object is deleted, which lets the test see the closed page go
    // without touching it.
    QPointer<activityclass> menu = pagestack::get().current();
    menu->finish();  // the last page of the stack
    EXPECT_TRUE(stack_keys().isEmpty());
    // 199 ms and then 1 ms pin the reopening at 200 ms after the stack became empty.
    advance(199);
    EXPECT_TRUE(stack_keys().isEmpty());
    advance(1);
    EXPECT_EQ(stack_keys(), QStringList({"Main2"}));
    EXPECT_TRUE(menu.isNull());  // a new page object, the closed one went with its page
    // The first main menu brought the count to 1 and the reopened one adds another.
    EXPECT_EQ(globalvars::get().runcount, 2);
}

TEST_F(startup_test, hiding_the_window_pauses_the_current_page_and_showing_it_resumes_it)
{
    start();
    advance(500);
    // Emptied before each step, so that a name found afterwards comes from that step: "login"
    // after hiding shows the pause, and an empty name after showing means that no page was paused
    // then.
    pagestack::get().lastactivityname.clear();
    window().hide();
    settle();
    EXPECT_EQ(pagestack::get().lastactivityname, "login");  // the account page paused
    pagestack::get().lastactivityname.clear();
    window().show();
    settle();
    EXPECT_EQ(pagestack::get().lastactivityname, "");
    EXPECT_EQ(stack_keys(), QStringList({"Login"}));
}
