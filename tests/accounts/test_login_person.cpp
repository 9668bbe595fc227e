// A person on the account page: signs in with the provider, renames, signs out, deletes the
// account against a failing and then a working server; the keys; the pictures of the page.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>

#include "accounts/account_deletion.h"
#include "accounts/regnewact.h"
#include "accounts/signinact.h"
#include "app/main2.h"
#include "data/held_text.h"
#include "dialogs/borderfloattextfield.h"
#include "dialogs/floattextfield2.h"
#include "helpers/player_name.h"
#include "login_fixture.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "platform/values.h"
#include "platform_ui/button.h"
#include "platform_ui/hud.h"
#include "platform_ui/image_view.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/text_field.h"
#include "platform_ui/toast.h"
#include "settings/settingspage.h"
#include "support/failing_disk.h"

using namespace qv;
using qv::test::login_test;

TEST_F(login_test, a_person_signs_in_renames_signs_out_and_deletes_the_account)
{
    start();
    ASSERT_EQ(top_key(), "Login");

    // Sign in with the provider: the browser goes to the provider, the server gets the ID token.
    sign_in_with_provider();
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_TRUE(opened[0].startsWith(server->authorization_url()));
    const auto logins = server->requests_to(QStringLiteral("_oath_login.php"));
    ASSERT_EQ(logins.size(), 1);
    ASSERT_EQ(server->issued_tokens().size(), 1);
    EXPECT_EQ(logins[0].authorization, QStringLiteral("Bearer ") + server->issued_tokens()[0]);
    EXPECT_FALSE(logins[0].target.contains(server->issued_tokens()[0]));  // never in the address
    EXPECT_EQ(logins[0].field(QStringLiteral("email")), "ann@example.com");
    EXPECT_EQ(logins[0].field(QStringLiteral("nickname")), "Ann Lee");
    const int id = server->account_id(QStringLiteral("ann@example.com"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(account().currentuser.AccountId, QString::number(id));
    EXPECT_EQ(users(), QStringList({QStringLiteral("Ann Lee|ann@example.com|%1").arg(id)}));
    EXPECT_EQ(rt::to_text(st().globalkvs.get(QStringLiteral("ServerAccountID"))), QString::number(id));
    EXPECT_TRUE(st().globalkvs.get_bool(QStringLiteral("ServerAccountLoggedIn"), false));
    EXPECT_EQ(top_key(), "Main2");  // the first start's page closed itself once signed in

    // Rename.
    const rt::handle<bool> renamed =
        rt::start(account().remote_update_nickname(QStringLiteral("Ann Lee"), QStringLiteral("Annie")));
    ASSERT_TRUE(wait_for([&] { return renamed.done(); }));
    EXPECT_TRUE(renamed.result());
    EXPECT_EQ(server->account(id).value(1), "Annie");

    // From the settings page: signed in, so Sign Out and Delete Account show, Skip does not.
    open_from_settings();
    ASSERT_EQ(top_key(), "Login");
    EXPECT_TRUE(shows(QStringLiteral("btnsignout")));
    EXPECT_TRUE(shows(QStringLiteral("btndeleteaccount")));
    EXPECT_FALSE(shows(QStringLiteral("btnskip")));
    EXPECT_FALSE(shows(QStringLiteral("btnsigningoogle")));
    EXPECT_EQ(page().lblname->text(), "Account: \u2066ann@example.com\u2069");

    // Sign out: Cancel keeps everything, Clear Data empties the device and starts afresh.
    press(QStringLiteral("btnsignout"));
    EXPECT_TRUE(message().startsWith(QStringLiteral("All scoring data")));
    press(QStringLiteral("btncancel"));
    EXPECT_EQ(users().size(), 1);
    press(QStringLiteral("btnsignout"));
    press(QStringLiteral("btnpositive"));
    advance(300);
    EXPECT_EQ(users(), QStringList());
    EXPECT_FALSE(st().globalkvs.containskey(QStringLiteral("ServerAccountID")));
    EXPECT_FALSE(account().appuser.IsInitialized);
    EXPECT_EQ(top_key(), "Login");  // the first start's road again
    EXPECT_TRUE(shows(QStringLiteral("btnskip")));
    EXPECT_GT(server->account_id(QStringLiteral("ann@example.com")), 0);  // the server keeps the account

    // Signed in again: the server knows the account.
    sign_in_with_provider();
    EXPECT_EQ(account().currentuser.AccountId, QString::number(id));
    EXPECT_EQ(account().currentuser.UserName, "Annie");
    open_from_settings();

    // Delete: a server error, a reply that is not "Success", a request that went out and got no
    // answer, a server that cannot be reached: the message says which, nothing is deleted here, and
    // the deletion's mark stays only where the server may have deleted the account.
    struct failure {
        const char* name;
        std::function<void()> arrange;
        QString said;
        bool marked;        // the mark after the reply: the next start asks
        bool server_keeps;  // the server did not act
    };
    const QString server_error = QStringLiteral(
        "The server had a problem and could not complete the request. Your account was not deleted. Please try "
        "again later.");
    const QString unanswered = QStringLiteral(
        "The server did not answer. Your account may have been deleted all the same. The deletion will be finished "
        "the next time Quorvel starts, unless you choose then to keep your account.");
    const failure failures[] = {
        {"status 500", [&] { server->inject(test::loopback_server::fault::status_500); }, server_error, false, true},
        {"failed",
         [&] { server->set_reply(QStringLiteral("_delete_account.php"), R"({"status":"failed","message":"Busy."})"); },
         server_error, false, true},
        {"not JSON", [&] { server->inject(test::loopback_server::fault::not_json); }, server_error, false, true},
        {"no answer", [&] { server->inject(test::loopback_server::fault::hold); }, unanswered, true, true},
        {"connection lost after sending", [&] { server->inject(test::loopback_server::fault::drop); }, unanswered, true,
         false},
        {"unreachable", [&] { server->stop(); },
         QStringLiteral("The server could not be reached. Your account was not deleted. Please try again later."),
         false, false},
    };
    for (const failure& f : failures) {
        f.arrange();
        press(QStringLiteral("btndeleteaccount"));
        EXPECT_EQ(message(), "Do you wish to permanently delete all of your data from our servers?") << f.name;
        press(QStringLiteral("btnpositive"));
        if (QLatin1String(f.name) == QLatin1String("no answer")) {  // accepted, never answered: the time-out
            ASSERT_TRUE(wait_for([&] { return server->held_count() == 1; }));
            EXPECT_TRUE(deletion_marked());               // a quit now leaves it for the next start
            test::wait_until([] { return false; }, 300);  // the request's end of sending reaches the job
            advance(http_job::default_timeout_ms + 1);
        }
        ASSERT_TRUE(wait_for([&] { return message() == f.said; })) << f.name << ": " << message().toStdString();
        EXPECT_EQ(deletion_marked(), f.marked) << f.name;
        const bool last = &f == std::end(failures) - 1;
        if (last)
            save_png(QStringLiteral("login_delete_unreachable.png"));
        if (f.marked)
            save_png(QStringLiteral("login_delete_unanswered.png"));
        // The progress display ended with the request: one shown meanwhile by other work stays.
        EXPECT_FALSE(rt::hud::showing()) << f.name;
        rt::hud::show(QStringLiteral("Other work"));
        QTest::mouseClick(find(QStringLiteral("btnpositive")), Qt::LeftButton);  // past the display's cover
        advance(10);
        EXPECT_EQ(rt::hud::text(), "Other work") << f.name;
        rt::hud::hide();
        EXPECT_EQ(users().size(), 1) << f.name;
        EXPECT_EQ(top_key(), "Login") << f.name;
        if (f.server_keeps) {
            EXPECT_EQ(server->account_id(QStringLiteral("ann@example.com")), id) << f.name;
        }
    }
}

TEST_F(login_test, after_a_failed_server_login_the_provider_can_be_tried_again)
{
    start();
    ASSERT_EQ(top_key(), "Login");
    const QString script = QStringLiteral("_oath_login.php");
    struct first_try {
        const char* name;
        std::function<void()> arrange;
    };
    const first_try failures[] = {
        {"status 500", [&] { server->inject(test::loopback_server::fault::status_500, 1, script); }},
        {"exists without an id",
         [&] {
             server->set_reply(script, R"({"status":"exists","email":"ann@example.com","scorestatus":"notexists"})");
         }},
    };
    for (const first_try& f : failures) {
        f.arrange();
        const qsizetype before = server->requests_to(script).size();
        advance(6000);
        click(QStringLiteral("btnsigningoogle"));
        ASSERT_TRUE(wait_for([&] {
            return server->requests_to(script).size() == before + 1 && !rt::hud::showing() && rt::toast::showing();
        })) << f.name;
        EXPECT_EQ(rt::toast::text(),
                  "The server had a problem and could not complete the request. Please try again later or go back and "
                  "skip account setup.")
            << f.name;
        if (&f == failures)
            save_png(QStringLiteral("login_provider_server_failed.png"));
        EXPECT_FALSE(st().globalkvs.get_bool(QStringLiteral("ServerAccountLoggedIn"), true)) << f.name;
        EXPECT_FALSE(account().appuser.IsInitialized) << f.name;
        EXPECT_FALSE(account().auth.has_current_user()) << f.name;
        EXPECT_FALSE(account().currentuser.IsInitialized) << f.name;
        EXPECT_EQ(users(), QStringList()) << f.name;
        EXPECT_EQ(top_key(), "Login") << f.name;
        server->clear_reply(script);
    }
    // The server answers again: the next tap signs in.
    sign_in_with_provider();
    EXPECT_EQ(server->requests_to(script).size(), 3);
    const int id = server->account_id(QStringLiteral("ann@example.com"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(account().currentuser.AccountId, QString::number(id));
    EXPECT_EQ(users(), QStringList({QStringLiteral("Ann Lee|ann@example.com|%1").arg(id)}));
}

TEST_F(login_test, a_provider_sign_in_the_server_answers_failed_says_so_on_the_page)
{
    start();
    ASSERT_EQ(top_key(), "Login");
    const QString script = QStringLiteral("_oath_login.php");
    const struct {
        const char* reply;
        const char* said;
    } cases[] = {
        {R"({"status":"failed","message":"Locked."})", "Locked."},
        {R"({"status":"failed"})", "The action could not be completed due to a server error. Please try again later."},
    };
    for (const auto& c : cases) {
        server->set_reply(script, QByteArray(c.reply));
        const qsizetype before = server->requests_to(script).size();
        advance(6000);
        click(QStringLiteral("btnsigningoogle"));
        ASSERT_TRUE(wait_for([&] { return server->requests_to(script).size() == before + 1 && !message().isEmpty(); }))
            << c.reply;
        EXPECT_EQ(message(), c.said);
        EXPECT_EQ(find("dialogtitle")->text(), "Failed");
        EXPECT_FALSE(rt::hud::showing());
        if (&c == cases)
            save_png(QStringLiteral("login_provider_failed.png"));
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(message(), "");
        EXPECT_EQ(top_key(), "Login");
        EXPECT_EQ(users(), QStringList());
        server->clear_reply(script);
    }
}

TEST_F(login_test, a_failed_provider_sign_in_leaves_the_player_as_it_was_also_after_a_restart)
{
    // A player of an earlier run, without an account, signs in with a provider of another name
    // from the settings page; the server fails.
    store("AccountSkip", 1);
    store("playername", QStringLiteral("Bea"));
    store("uniqueid", QStringLiteral("ID-B"));
    store("age", QStringLiteral("25-30"));
    store("yob", 1999);
    start();
    advance(10);
    ASSERT_EQ(top_key(), "Main2");
    ASSERT_NE(main2::get().label2, nullptr);
    const QString bea = main2::get().label2->text();
    ASSERT_TRUE(bea.contains(QStringLiteral("Bea")));
    const auto kept = [this] {
        QStringList parts{db().playername, db().uniqueid};
        for (const char* key : {"SignedIn", "playername", "uniqueid", "ServerAccountID"})
            parts << rt::to_text(st().globalkvs.getdefault(QString::fromLatin1(key), QStringLiteral("missing")));
        parts << (account().currentuser.IsInitialized ? QStringLiteral("user") : QStringLiteral("nobody"));
        for (const char* q : {"SELECT group_concat(NAME || '/' || UNIQUEID) FROM GAMERS",
                              "SELECT group_concat(NAME || '/' || UNIQUEID) FROM SCORES"})
            parts << rt::to_text(db().sql1.exec_query_single_result(QString::fromLatin1(q)));
        parts << users().join(QLatin1Char(';'));
        return parts.join(QLatin1Char('|'));
    };
    const QString before = kept();
    click(QStringLiteral("pnlback2"));
    advance(300);
    ASSERT_EQ(top_key(), "SettingsPage");
    click(QStringLiteral("btnaccount"));
    advance(300);
    ASSERT_EQ(top_key(), "Login");
    const QString script = QStringLiteral("_oath_login.php");
    server->inject(test::loopback_server::fault::status_500, 1, script);
    advance(6000);
    click(QStringLiteral("btnsigningoogle"));
    ASSERT_TRUE(wait_for(
        [&] { return server->requests_to(script).size() == 1 && !rt::hud::showing() && rt::toast::showing(); }));
    EXPECT_EQ(rt::toast::text(),
              "The server had a problem and could not complete the request. Please try again later or go back and skip "
              "account setup.");
    EXPECT_EQ(kept(), before);

    // Back on the settings page and the menu: still Bea, and her next score is hers.
    click(QStringLiteral("btnback"));
    advance(300);
    ASSERT_EQ(top_key(), "SettingsPage");
    EXPECT_EQ(settingspage::get().lblplayer->text(), bea);
    click(QStringLiteral("btnback"));
    advance(300);
    ASSERT_EQ(top_key(), "Main2");
    EXPECT_EQ(main2::get().label2->text(), bea);
    db().save_top_score(QStringLiteral("MENTALROTATION"), QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("1"),
                        QStringLiteral("v"), QStringLiteral("0.8"), QStringLiteral("8"), QStringLiteral("2"),
                        QStringLiteral("500"));
    db().set_last_played(QStringLiteral("MENTALROTATION"));
    EXPECT_EQ(rt::to_text(db().sql1.exec_query_single_result(QStringLiteral("SELECT NAME || '/' || UNIQUEID FROM "
                                                                            "SCORES"))),
              "Bea/ID-B");

    // After a restart too.
    pagestack::get().restart = nullptr;
    window().nav()->set_pages({});
    settle();
    rt::run_all_globals();
    settle();
    start();
    advance(10);
    ASSERT_EQ(top_key(), "Main2");
    EXPECT_EQ(main2::get().label2->text(), bea);
    EXPECT_EQ(db().playername, "Bea");
    EXPECT_EQ(db().uniqueid, "ID-B");
    EXPECT_FALSE(st().globalkvs.containskey(QStringLiteral("SignedIn")));
    EXPECT_EQ(rt::to_text(db().sql1.exec_query_single_result(QStringLiteral("SELECT group_concat(NAME || '/' || "
                                                                            "UNIQUEID) FROM GAMERS"))),
              "Bea/ID-B");
    EXPECT_EQ(users(), QStringList());
}

// A provider's display name of 200 characters becomes a player name of 60, in the first sign-in
// and when the provider reports its kept user at a later start (the server already signed in).
TEST_F(login_test, a_provider_name_of_200_characters_becomes_a_player_name_of_60)
{
    const QString long_name = QStringLiteral("Lee ") + QString(196, QLatin1Char('L'));
    const QString cut = long_name.left(player_name_max_chars);
    server->set_provider_user({QStringLiteral("sub-2"), QStringLiteral("lee@example.com"), long_name, QString()});
    start();
    sign_in_with_provider();
    ASSERT_TRUE(account().appuser.IsInitialized);
    EXPECT_LE(db().playername.size(), player_name_max_chars);
    EXPECT_LE(rt::to_text(st().globalkvs.get(QStringLiteral("playername"))).size(), player_name_max_chars);

    // The next start: the provider reports its user, and the server login is kept.
    const auth_user kept = account().auth.current_user();
    ASSERT_EQ(kept.DisplayName, long_name);
    account().appuser = auth_user{};
    account().auth_signedin(kept);
    advance(300);
    EXPECT_EQ(db().playername, cut);
    EXPECT_EQ(account().currentuser.UserName, cut);
    EXPECT_LE(rt::to_text(st().globalkvs.get(QStringLiteral("playername"))).size(), player_name_max_chars);
    account().initlocaluser();
    EXPECT_EQ(account().currentuser.UserName, cut);
    EXPECT_LE(account().currentuser.LocalUniqueId.size(), held_text::most_units(QStringLiteral("UNIQUEID")));
}

TEST_F(login_test, a_working_server_deletes_the_account_and_the_device_starts_afresh)
{
    start();
    sign_in_with_provider();
    const int id = server->account_id(QStringLiteral("ann@example.com"));
    open_from_settings();
    press(QStringLiteral("btndeleteaccount"));
    press(QStringLiteral("btncancel"));  // declined: nothing asked of the server
    EXPECT_TRUE(server->requests_to(QStringLiteral("_delete_account.php")).isEmpty());
    press(QStringLiteral("btndeleteaccount"));
    press(QStringLiteral("btnpositive"));
    ASSERT_TRUE(wait_for([&] { return message() == QLatin1String("Account deleted."); }));
    EXPECT_EQ(server->account_id(QStringLiteral("ann@example.com")), 0);
    EXPECT_EQ(server->requests_to(QStringLiteral("_delete_account.php"))[0].field(QStringLiteral("id")),
              QString::number(id));
    EXPECT_EQ(users(), QStringList());
    press(QStringLiteral("btnpositive"));
    advance(300);
    EXPECT_EQ(top_key(), "Login");
    EXPECT_TRUE(shows(QStringLiteral("btnskip")));
}

// The server's deletion cannot be undone, so the page stays while it runs: Escape and taps meet
// the progress display, and the device is cleared once the server says so.
TEST_F(login_test, a_slow_deletion_keeps_the_page_until_the_server_answers_and_then_clears_the_device)
{
    start();
    sign_in_with_provider();
    ASSERT_FALSE(users().isEmpty());
    open_from_settings();
    server->inject(test::loopback_server::fault::hold, 1, QStringLiteral("_delete_account.php"));
    press(QStringLiteral("btndeleteaccount"));
    press(QStringLiteral("btnpositive"));
    ASSERT_TRUE(wait_for([&] { return server->held_count() == 1; }));
    EXPECT_TRUE(rt::hud::showing());
    QTest::keyClick(&window(), Qt::Key_Escape);
    press(QStringLiteral("btnback"));
    advance(300);
    EXPECT_EQ(top_key(), "Login");
    server->release();
    ASSERT_TRUE(wait_for([&] { return message() == QLatin1String("Account deleted."); }));
    EXPECT_FALSE(rt::hud::showing());
    EXPECT_EQ(users(), QStringList());
    EXPECT_FALSE(st().globalkvs.containskey(QStringLiteral("ServerAccountID")));
    press(QStringLiteral("btnpositive"));
    advance(300);
    EXPECT_EQ(top_key(), "Login");
}

// Should the page go all the same (a rebuild, a quit's teardown), the device's part still follows
// the server's answer.
TEST_F(login_test, a_deletion_answered_after_its_page_went_still_clears_the_device)
{
    start();
    sign_in_with_provider();
    open_from_settings();
    server->inject(test::loopback_server::fault::hold, 1, QStringLiteral("_delete_account.php"));
    press(QStringLiteral("btndeleteaccount"));
    press(QStringLiteral("btnpositive"));
    ASSERT_TRUE(wait_for([&] { return server->held_count() == 1; }));
    pagestack::get().navcontrol->pop();  // the page goes without a Back
    advance(300);
    EXPECT_FALSE(rt::hud::showing());
    server->release();
    ASSERT_TRUE(wait_for([&] { return !st().globalkvs.containskey(QStringLiteral("ServerAccountID")); }));
    EXPECT_EQ(users(), QStringList());
}

// The quit (a logout's SIGTERM) while "Account deleted." shows: the page's waits end before its
// views go, so the message completing as cancel does not run the deletion on into the restart.
TEST_F(login_test, a_quit_while_the_deletion_is_told_does_not_run_the_page_on)
{
    start();
    sign_in_with_provider();
    open_from_settings();
    press(QStringLiteral("btndeleteaccount"));
    press(QStringLiteral("btnpositive"));
    ASSERT_TRUE(wait_for([&] { return message() == QLatin1String("Account deleted."); }));
    int restarts = 0;
    pagestack::get().restart = [&restarts] { ++restarts; };
    delete_pages_as_the_quit_does();
    advance(300);
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(window().nav()->pages().isEmpty());
}

// Every question of the account and admin pages that deletes has its focus ring, its bold caption
// and Enter on the answer that keeps the data, wherever that answer stands in the row.
TEST_F(login_test, enter_on_every_question_that_deletes_keeps_the_data)
{
    const struct {
        const char* name;
        const char* page;
        const char* asks;   // the page's button
        const char* keeps;  // the answer that keeps the data
    } cases[] = {{"delete account", "Login", "btndeleteaccount", "btnnegative"},
                 {"clear data", "Login", "btnsignout", "btncancel"},
                 {"admin delete account", "AdminActivity", "swiftbutton_deleteaccount", "btncancel"}};
    start();
    sign_in_with_provider();
    const QStringList before = users();
    ASSERT_FALSE(before.isEmpty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (QLatin1String(c.page) == QLatin1String("Login"))
            open_from_settings();
        else
            pagestack::get().startactivity(QString::fromLatin1(c.page));
        advance(300);
        ASSERT_EQ(top_key(), c.page);
        press(QString::fromLatin1(c.asks));
        ASSERT_NE(message(), "");
        auto* keeps = find_as<rt::button>(QString::fromLatin1(c.keeps));
        ASSERT_NE(keeps, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), keeps);
        EXPECT_TRUE(keeps->bold());
        save_png(QStringLiteral("question_keeps_%1.png").arg(QString::fromLatin1(c.asks)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        advance(300);
        EXPECT_EQ(message(), "");
        EXPECT_EQ(top_key(), c.page);
        EXPECT_TRUE(server->requests_to(QStringLiteral("_delete_account.php")).isEmpty());
        EXPECT_EQ(users(), before);
        press(QStringLiteral("btnback"));
        advance(300);
    }
}

// A server that takes requests and never answers: the start's year-of-birth update times out
// under the deletion's progress display. Its box waits: nothing over the display, the deletion's
// own message first and alone, then the update's.
TEST_F(login_test, a_background_failure_during_the_deletion_waits_for_the_deletion_s_message)
{
    start();
    sign_in_with_provider();
    db().set_yob_update_needed(db().playername, true);
    server->inject(test::loopback_server::fault::hold, 1, QStringLiteral("_update_yob.php"));
    server->inject(test::loopback_server::fault::hold, 1, QStringLiteral("_delete_account.php"));
    pagestack::get().exitapplication();  // the next start sends the update
    settle();
    advance(300);
    ASSERT_TRUE(wait_for([&] { return server->held_count() == 1; }));
    open_from_settings();
    press(QStringLiteral("btndeleteaccount"));
    press(QStringLiteral("btnpositive"));
    ASSERT_TRUE(wait_for([&] { return server->held_count() == 2; }));
    ASSERT_TRUE(rt::hud::showing());
    const auto boxes = [this] {
        QStringList texts;
        for (auto* v : window().findChildren<rt::view*>())
            if ((v->name() == QLatin1String("msgboxtext") || v->name() == QLatin1String("messagelabel")) &&
                v->isVisible())
                texts << v->text();
        return texts;
    };
    advance(25000);  // the update's time is out, the deletion's not yet
    settle();
    EXPECT_TRUE(rt::hud::showing());
    EXPECT_EQ(boxes(), QStringList());
    advance(10000);  // the deletion's too
    settle();
    advance(10);
    EXPECT_FALSE(rt::hud::showing());
    // The request went out and no answer came: the server may have acted.
    EXPECT_EQ(boxes(), QStringList({"The server did not answer. Your account may have been deleted all the same. The "
                                    "deletion will be finished the next time Quorvel starts, unless you choose then to "
                                    "keep your account."}));
    save_png("deletion_unreached_first.png");
    press(QStringLiteral("btnpositive"));
    advance(10);
    // The same words for the same server, and that the year goes again at the next start.
    EXPECT_EQ(boxes(),
              QStringList({"The server did not answer. Your year of birth is kept on this computer and will be "
                           "sent again the next time Quorvel starts."}));
    save_png("deletion_unreached_then_update.png");
    press(QStringLiteral("btnpositive"));
    advance(10);
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(top_key(), "Login");
    server->release();
}

// The account page and the admin page delete the account through one flow: each tells what could
// not be cleared on this device after "Account deleted.", then starts afresh.
TEST_F(login_test, both_deleting_pages_tell_what_could_not_be_cleared)
{
    const struct {
        const char* name;
        const char* page;
        const char* button;
    } cases[] = {{"account page", "Login", "btndeleteaccount"},
                 {"admin page", "AdminActivity", "swiftbutton_deleteaccount"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        sign_in_with_provider();
        if (QLatin1String(c.page) == QLatin1String("Login"))
            open_from_settings();
        else
            pagestack::get().startactivity(QString::fromLatin1(c.page));
        advance(300);
        ASSERT_EQ(top_key(), c.page);
        // A piece of the clearing reports a failure (the sign-out, once it has signed out).
        const auto signout = misc::get().links.signout;
        misc::get().links.signout = [signout] {
            signout();
            throw rt::error("the provider did not confirm the sign-out");
        };
        press(QString::fromLatin1(c.button));
        press(QStringLiteral("btnpositive"));
        ASSERT_TRUE(wait_for([&] { return message() == QLatin1String("Account deleted."); }))
            << message().toStdString();
        misc::get().links.signout = signout;
        EXPECT_EQ(server->account_id(QStringLiteral("ann@example.com")), 0);
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(message(), "Some of the data could not be cleared.");
        press(QStringLiteral("btnpositive"));
        advance(300);
        EXPECT_EQ(top_key(), "Login");
        EXPECT_EQ(users(), QStringList());
        EXPECT_FALSE(deletion_marked());
        start_over();
    }
}

// A provider sign-in to an account the server already holds names its player in the settings when
// it is done, not at the menu's next pause: a start after a kill has its current player.
TEST_F(login_test, a_provider_sign_in_to_an_account_the_server_holds_keeps_its_player_at_once)
{
    start();
    sign_in_with_provider();  // the server holds the account from now on
    start_over();
    start();
    sign_in_with_provider();
    ASSERT_FALSE(st().db.playername.isEmpty());
    EXPECT_EQ(st().globalkvs.on_file(QStringLiteral("playername")).toString(), st().db.playername);
    start_over();
}

// A deletion whose request went out unanswered (the mark left in gamedb.db) is asked about at the
// next start, over the first page, for the account it names only: kept (the mark goes, nothing is
// sent or cleared), or deleted now; one the server had confirmed is cleared without a question. A
// refusal is the person's to decide; a server error or no answer keeps the mark for the next start.
TEST_F(login_test, a_deletion_left_unanswered_is_asked_about_over_the_first_page_at_the_next_start)
{
    enum class server_side { keeps_it, deleted_it, fails, silent };
    // Where the mark is: gamedb.db (with the settings file, or after the settings file is lost), or
    // an earlier edition's settings key.
    enum class mark_kept { data_file, data_file_settings_lost, earlier_settings };
    const QString script = QStringLiteral("_delete_account.php");
    const QString pending = QString::fromUtf8(account_deletion::pending_text);
    const QString refused = QString::fromUtf8(account_deletion::refused_text);
    const QString error = QStringLiteral(
        "The server had a problem and could not complete the request. The deletion is not finished. Quorvel will "
        "ask you again the next time it starts.");
    const QString unanswered = QStringLiteral(
        "The server did not answer. The deletion is not finished. Quorvel will ask you again the next time it "
        "starts.");
    // The first page's own prompts (the year of birth of a new provider account) may show beneath:
    // the buttons pressed are those of the message on top.
    const auto answer = [this](const char* button) {
        rt::view* text = find(QStringLiteral("msgboxtext"));
        ASSERT_NE(text, nullptr);
        QWidget* dialog = text;
        while (dialog && dialog->objectName() != QLatin1String("dialog"))
            dialog = dialog->parentWidget();
        ASSERT_NE(dialog, nullptr);
        auto* box = qobject_cast<rt::view*>(dialog);
        ASSERT_NE(box, nullptr);
        click(box->find(QString::fromLatin1(button)));
        advance(10);
    };
    const auto message_is = [this](const QString& told) { return !told.isEmpty() && message() == told; };
    const struct {
        const char* name;
        bool other_account;  // the mark names an account this device does not keep
        bool server_said;    // the mark says the server had deleted it
        server_side server;
        const char* choice;  // the button pressed on the question (nullptr: no question)
        QString told;        // the message after it ("" none)
        const char* answer;  // the button pressed on that
        bool sent;
        bool cleared;
        bool marked_after;
        mark_kept where = mark_kept::data_file;
    } cases[] = {
        {"kept", false, false, server_side::keeps_it, "btnpositive", "", nullptr, false, false, false},
        {"deleted now", false, false, server_side::keeps_it, "btnnegative", "Account deleted.", "btnpositive", true,
         true, false},
        {"the server had said so", false, true, server_side::deleted_it, nullptr, "Account deleted.", "btnpositive",
         false, true, false},
        {"refused, the data kept", false, false, server_side::deleted_it, "btnnegative", refused, "btnpositive", true,
         false, false},
        {"refused, the data cleared", false, false, server_side::deleted_it, "btnnegative", refused, "btnnegative",
         true, true, false},
        {"server error", false, false, server_side::fails, "btnnegative", error, "btnpositive", true, false, true},
        {"no answer", false, false, server_side::silent, "btnnegative", unanswered, "btnpositive", true, false, true},
        {"another account's mark", true, false, server_side::keeps_it, nullptr, "", nullptr, false, false, false},
        {"the server had said so, the settings file lost", false, true, server_side::deleted_it, nullptr,
         "Account deleted.", "btnpositive", false, true, false, mark_kept::data_file_settings_lost},
        {"the server had said so, an earlier edition's mark", false, true, server_side::deleted_it, nullptr,
         "Account deleted.", "btnpositive", false, true, false, mark_kept::earlier_settings},
        {"kept, an earlier edition's mark", false, false, server_side::keeps_it, "btnpositive", "", nullptr, false,
         false, false, mark_kept::earlier_settings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        sign_in_with_provider();
        const QString id = account().currentuser.AccountId;
        ASSERT_FALSE(id.isEmpty());
        const QString marked = c.other_account ? QStringLiteral("999999") : id;
        if (c.where == mark_kept::earlier_settings)
            st().globalkvs.put(
                QStringLiteral("AccountDeletion"),
                QVariantMap{{QStringLiteral("account"), marked}, {QStringLiteral("serverdeleted"), c.server_said}});
        else
            dbuseraccount::write_deletion_mark({marked, c.server_said});
        if (c.where == mark_kept::data_file_settings_lost)
            st().globalkvs.remove_all();
        if (c.server == server_side::deleted_it) {
            const rt::handle<QVariantMap> h = rt::start(account().remote_deleteaccount());
            ASSERT_TRUE(wait_for([&] { return h.done(); }));
            ASSERT_EQ(server->account_id(QStringLiteral("ann@example.com")), 0);
        }
        if (c.server == server_side::fails)
            server->inject(test::loopback_server::fault::status_500, 1, script);
        if (c.server == server_side::silent)  // accepts the request and never answers
            server->inject(test::loopback_server::fault::hold, 1, script);
        const qsizetype asked = server->requests_to(script).size();

        pagestack::get().exitapplication();  // the next start
        settle();
        advance(300);
        if (c.choice) {
            ASSERT_TRUE(wait_for([&] { return message() == pending; })) << message().toStdString();
            // The first page is there already; the question shows over it, nothing asked of the server.
            EXPECT_EQ(top_key(), "Main2");
            EXPECT_EQ(server->requests_to(script).size(), asked);
            if (&c == cases)
                save_png(QStringLiteral("deletion_next_start_question.png"));
            answer(c.choice);
            if (c.server == server_side::silent) {
                ASSERT_TRUE(wait_for([&] { return server->held_count() == 1; }));
                EXPECT_TRUE(rt::hud::showing());
                test::wait_until([] { return false; }, 300);  // the request's end of sending reaches the job
                advance(http_job::default_timeout_ms + 1);
            }
        }
        if (!c.told.isEmpty()) {
            ASSERT_TRUE(wait_for([&] { return message() == c.told; })) << message().toStdString();
            save_png(QStringLiteral("deletion_next_start_%1.png").arg(&c - cases));
            answer(c.answer);
            advance(300);
        }
        ASSERT_TRUE(wait_for([&] { return !rt::hud::showing() && message() != pending && !message_is(c.told); }))
            << message().toStdString();
        EXPECT_EQ(server->requests_to(script).size(), asked + (c.sent ? 1 : 0));
        if (c.sent) {
            EXPECT_EQ(server->requests_to(script).last().field(QStringLiteral("id")), marked);
        }
        EXPECT_EQ(users().isEmpty(), c.cleared);
        EXPECT_EQ(st().globalkvs.containskey(QStringLiteral("ServerAccountID")), !c.cleared);
        EXPECT_EQ(deletion_marked(), c.marked_after);
        EXPECT_FALSE(st().globalkvs.containskey(QStringLiteral("AccountDeletion")));
        EXPECT_EQ(top_key(), c.cleared ? "Login" : "Main2");
        if (c.server == server_side::keeps_it && !c.cleared) {
            EXPECT_GT(server->account_id(QStringLiteral("ann@example.com")), 0);
        }
        start_over();
    }
}

// A quit while the question shows leaves the mark: the next start asks again.
TEST_F(login_test, a_quit_during_the_start_question_asks_again_at_the_next_start)
{
    start();
    sign_in_with_provider();
    const QString id = account().currentuser.AccountId;
    dbuseraccount::write_deletion_mark({id, false});
    pagestack::get().exitapplication();
    settle();
    advance(300);
    ASSERT_TRUE(wait_for([&] { return message() == QString::fromUtf8(account_deletion::pending_text); }));
    int restarts = 0;
    pagestack::get().restart = [&restarts] { ++restarts; };
    delete_pages_as_the_quit_does();
    advance(300);
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(server->requests_to(QStringLiteral("_delete_account.php")).isEmpty());
    EXPECT_TRUE(deletion_marked());
    EXPECT_FALSE(users().isEmpty());
}

TEST_F(login_test, keys_work_as_on_a_desktop)
{
    start();
    ASSERT_EQ(top_key(), "Login");
    // The first choice has the focus; Tab goes through the choices in reading order.
    ASSERT_TRUE(page().appleauthbutton1);
    EXPECT_EQ(QApplication::focusWidget(), page().appleauthbutton1->btn.data());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page().btnsigningoogle.data());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page().btnsigninemail.data());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page().btnskip.data());
    // Enter presses the focused button: Skip goes on to the main menu.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    advance(300);
    EXPECT_EQ(st().globalkvs.getdefault(QStringLiteral("AccountSkip"), 0).toInt(), 1);
    EXPECT_EQ(top_key(), "Main2");

    // From the settings page Escape goes back without storing anything more.
    st().globalkvs.put(QStringLiteral("AccountSkip"), 0);
    open_from_settings();
    ASSERT_EQ(top_key(), "Login");
    page().xpswitchdarkmode->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);  // the switch turns
    advance(10);
    EXPECT_TRUE(globalvars::get().darkmode);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(300);
    EXPECT_EQ(top_key(), "Main2");
    EXPECT_EQ(st().globalkvs.getdefault(QStringLiteral("AccountSkip"), 0).toInt(), 0);
}

TEST_F(login_test, pictures_of_the_page_signed_out_and_signed_in)
{
    struct shot {
        const char* name;
        bool dark, landscape, arabic;
    };
    const shot shots[] = {{"light_portrait", false, false, false}, {"dark_portrait", true, false, false},
                          {"light_landscape", false, true, false}, {"dark_landscape", true, true, false},
                          {"arabic_portrait", false, false, true}, {"arabic_landscape", true, true, true}};
    for (const shot& s : shots) {
        store("DarkMode", s.dark);
        if (s.arabic) {
            store("languageoverride", 1);
            store("lang", 6);
        }
        resize_window(s.landscape ? 667 : 375, s.landscape ? 375 : 667);
        start();
        ASSERT_EQ(top_key(), "Login") << s.name;
        save_png(QStringLiteral("login_signed_out_%1.png").arg(QLatin1String(s.name)));
        page().userrequestedopen = true;
        sign_in_with_provider();
        open_from_settings();
        EXPECT_TRUE(shows(QStringLiteral("btnsignout"))) << s.name;
        save_png(QStringLiteral("login_signed_in_%1.png").arg(QLatin1String(s.name)));
        start_over();
    }
}

TEST_F(login_test, without_a_server_the_page_says_so_instead_of_a_server_error)
{
    struct shot {
        const char* name;
        bool dark, arabic;
        QSize size;
    };
    const shot shots[] = {{"light", false, false, {375, 667}},
                          {"dark", true, false, {375, 667}},
                          {"arabic", false, true, {375, 667}},
                          {"small", false, false, {360, 640}}};
    for (const shot& s : shots) {
        start_looking(s.dark, s.arabic, s.size);
        page().setProperty("userrequestedopen", true);
        sign_in_with_provider();
        open_from_settings();
        // The server goes from the deployment values: deleting the account cannot reach one.
        server_config::get().weburl = QString();
        account().urlstart = QString();
        press(QStringLiteral("btndeleteaccount"));
        if (!s.arabic)
            EXPECT_EQ(message(), "This installation has no account server.") << s.name;
        else
            EXPECT_FALSE(message().isEmpty()) << s.name;
        save_png(QStringLiteral("login_no_server_%1.png").arg(QLatin1String(s.name)));
        press(QStringLiteral("btnpositive"));
        EXPECT_EQ(message(), "") << s.name;  // asked nothing more
        EXPECT_TRUE(server->requests_to(QStringLiteral("_delete_account.php")).isEmpty()) << s.name;
        EXPECT_EQ(users().size(), 1) << s.name;
        EXPECT_EQ(top_key(), "Login") << s.name;
        start_over();
        server_config::get().weburl = server->base_url();
    }

    // A provider sign-in without a server: the provider answers, the notice says why nothing follows.
    resize_window(375, 667);
    server_config::get().weburl = QString();
    const qsizetype provider_requests = server->requests_to(QStringLiteral("_oath_login.php")).size();
    start();
    ASSERT_EQ(top_key(), "Login");
    advance(6000);
    click(QStringLiteral("btnsigningoogle"));
    ASSERT_TRUE(wait_for([] { return rt::toast::showing(); }));
    EXPECT_EQ(rt::toast::text(), "This installation has no account server.");
    save_png(QStringLiteral("login_no_server_provider.png"));
    EXPECT_FALSE(st().globalkvs.get_bool(QStringLiteral("ServerAccountLoggedIn"), true));
    EXPECT_EQ(server->requests_to(QStringLiteral("_oath_login.php")).size(), provider_requests);
    EXPECT_EQ(users(), QStringList());
}

// Without a server the account buttons stay, and the page's first sentence says that scores stay
// on this computer; with one it tells what an account keeps on the server.
TEST_F(login_test, without_a_server_the_page_first_says_that_scores_stay_on_this_computer)
{
    struct shot {
        const char* name;
        bool dark, arabic, providers;
        QSize size;
    };
    const shot shots[] = {{"light", false, false, true, {375, 667}},
                          {"dark", true, false, true, {375, 667}},
                          {"arabic", false, true, true, {375, 667}},
                          {"small", false, false, false, {360, 640}},
                          {"wide", false, false, true, {1024, 600}}};
    for (const shot& s : shots) {
        server_config::get().weburl = QString();
        set_providers(s.providers);
        start_looking(s.dark, s.arabic, s.size);
        ASSERT_EQ(top_key(), "Login") << s.name;
        const QString said = page().labelinformation->text();
        if (s.arabic)
            EXPECT_EQ(said, "يحفظ هذا التثبيت نتائجك على هذا الحاسوب فقط: لا يوجد فيه خادم حسابات.") << s.name;
        else
            EXPECT_EQ(said, "This installation keeps your scores on this computer only: it has no account server.")
                << s.name;
        EXPECT_TRUE(shows(QStringLiteral("labelinformation"))) << s.name;
        for (const char* button : {"btnsigninemail", "btncreateaccount", "btnskip"})
            EXPECT_TRUE(shows(QString::fromLatin1(button))) << s.name << " " << button;
        EXPECT_EQ(shows(QStringLiteral("btnsigningoogle")), s.providers) << s.name;
        save_png(QStringLiteral("login_local_only_%1.png").arg(QLatin1String(s.name)));
        start_over();
    }

    server_config::get().weburl = server->base_url();
    set_providers(true);
    resize_window(375, 667);
    start();
    ASSERT_EQ(top_key(), "Login");
    EXPECT_EQ(page().labelinformation->text(),
              "An account keeps your scores on our server, so you can use them on your other devices.");
}

TEST_F(login_test, skip_back_and_dark_mode_from_the_settings_page)
{
    store("AccountSkip", 1);
    start();
    ASSERT_EQ(top_key(), "Main2");
    st().globalkvs.put(QStringLiteral("AccountSkip"), 0);
    open_from_settings();
    press(QStringLiteral("btnskip"));  // stores the key, the page stays
    EXPECT_EQ(st().globalkvs.getdefault(QStringLiteral("AccountSkip"), 0).toInt(), 1);
    EXPECT_EQ(top_key(), "Login");

    rt::view* before = page().holderpanel;
    press(QStringLiteral("xpswitchdarkmode"));
    EXPECT_TRUE(st().globalkvs.get_bool(QStringLiteral("DarkMode"), false));
    EXPECT_TRUE(globalvars::get().darkmode);
    EXPECT_NE(page().holderpanel.data(), before);  // built again in the other theme
    EXPECT_TRUE(page().xpswitchdarkmode->value());
    EXPECT_EQ(top_key(), "Login");

    press(QStringLiteral("btnback"));
    advance(300);
    EXPECT_EQ(top_key(), "Main2");
}

TEST_F(login_test, an_e_mail_account_shows_the_signed_in_state_and_two_refreshes_fold_into_one)
{
    store("AccountSkip", 1);
    start();
    userrecord& u = account().currentuser;
    u.Initialize();
    u.UserEmail = QStringLiteral("bob@example.com");
    u.UserName = QStringLiteral("Bob");
    open_from_settings();
    EXPECT_EQ(page().labelinformation->text(), "You are signed in.");
    EXPECT_FALSE(shows(QStringLiteral("label1")));
    EXPECT_TRUE(shows(QStringLiteral("btnsignout")));
    EXPECT_EQ(page().lblname->text(), "Account: \u2066bob@example.com\u2069");

    // A refresh within 5000 ms on the same views, the width unchanged, changes nothing but the time.
    account().appuser = auth_user{true, QStringLiteral("Bob"), QString(), QString(), QStringLiteral("uid")};
    u.UserEmail.clear();
    rt::start(page().signedin());
    settle();
    EXPECT_EQ(page().lblname->text(), "Welcome: \u2068Bob\u2069");
    // The first width test after the start reports a change: that early call still refreshes.
    advance(1000);
    page().lblname->set_text(QStringLiteral("unchanged"));
    rt::start(page().signedin());
    settle();
    EXPECT_EQ(page().lblname->text(), "Welcome: \u2068Bob\u2069");
    advance(1000);
    page().lblname->set_text(QStringLiteral("unchanged"));
    const qint64 now = rt::clock::now();
    rt::start(page().signedin());
    settle();
    EXPECT_EQ(page().lblname->text(), "unchanged");
    EXPECT_EQ(page().lastloggedin, now);
    advance(5001);
    rt::start(page().signedin());
    settle();
    EXPECT_EQ(page().lblname->text(), "Welcome: \u2068Bob\u2069");
}

TEST_F(login_test, the_account_photo_replaces_the_picture_once_signed_in)
{
    QImage red(40, 40, QImage::Format_ARGB32);
    red.fill(0xFFFF0000);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    server->set_picture(png);
    server->set_provider_user({QStringLiteral("sub-2"), QStringLiteral("cy@example.com"), QStringLiteral("Cy"),
                               server->provider_issuer() + QStringLiteral("/oauth/picture")});
    store("AccountSkip", 1);
    start();
    open_from_settings();
    const QImage icon = page().imageviewicon->bitmap();
    sign_in_with_provider();
    ASSERT_TRUE(wait_for([&] { return page().imageviewicon->bitmap().pixel(5, 5) == 0xFFFF0000; }));
    EXPECT_NE(icon.pixel(5, 5), 0xFFFF0000);
    EXPECT_EQ(top_key(), "Login");  // opened by the player: it stays
}

TEST_F(login_test, a_name_or_address_in_the_welcome_line_keeps_its_direction_to_itself)
{
    store("AccountSkip", 1);
    start();
    userrecord& u = account().currentuser;
    u.Initialize();
    open_from_settings();
    const struct {
        const char* png;
        const char* name;
        const char* email;
        const char* shown;
    } cases[] = {
        {"reversing_mark", "Ann\u202Eevil", "", "Welcome: \u2068Annevil\u2069"},  // the letters as typed
        {"arabic_name", "أحمد", "", "Welcome: \u2068أحمد\u2069"},
        {"address_with_mark", "Bob", "bob\u202E@example.com", "Account: \u2066bob\u202E@example.com\u2069"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        u.UserName = QString::fromUtf8(c.name);
        u.UserEmail = QString::fromUtf8(c.email);
        page().setwelcomelabeltext();
        EXPECT_EQ(page().lblname->text(), QString::fromUtf8(c.shown));
        save_png(QStringLiteral("login_welcome_%1.png").arg(QLatin1String(c.png)));
    }
}

// A registration the server took while the data file refuses it (a failing disk that cannot even
// read it, a full disk): the account's player stays this run's and the flow goes on; the person is
// told in one box what was not kept and why, and nothing of it escapes to the last resort.
struct refused_data_case {
    const char* name;
    int code;    // SQLite's result of every refused call
    bool reads;  // reads fail too
    rt::failure_cause cause;
};

class login_failing_disk_test : public login_test, public ::testing::WithParamInterface<refused_data_case> {
protected:
    void SetUp() override
    {
        login_test::SetUp();
        test::failing_disk::install();  // the data file opened from here goes through it
    }
    void TearDown() override
    {
        test::failing_disk::disarm();
        login_test::TearDown();
        test::failing_disk::uninstall();
    }
    // Answers every box (OK) until the page `key` goes; what they said, and what shows after.
    QStringList told_until_gone(const char* key)
    {
        QStringList told;
        EXPECT_TRUE(wait_for([&] {
            if (const QString shown = message(); !shown.isEmpty()) {
                told << shown;
                press(QStringLiteral("btnpositive"));
            }
            return top_key() != QLatin1String(key);
        })) << told.join('\n').toStdString();
        advance(500);
        told << message();
        told.removeAll(QString());
        return told;
    }
};

TEST_P(login_failing_disk_test, a_registration_the_data_file_refuses_keeps_the_player_for_the_run_told_in_one_box)
{
    const refused_data_case& c = GetParam();
    start();
    ASSERT_EQ(top_key(), "Login");
    press(QStringLiteral("btncreateaccount"));
    advance(300);
    ASSERT_EQ(top_key(), "regnewact");
    regnewact& reg = regnewact::get();
    const std::pair<floatfield_base*, QString> fields[] = {
        {reg.edittextusername.data(), QStringLiteral("Zoe Q")},
        {reg.edittextemail.data(), QStringLiteral("zoe@example.com")},
        {reg.edittextyob.data(), QStringLiteral("1986")},
        {reg.edittextpassword.data(), QStringLiteral("secret1")},
        {reg.edittextpasswordreentry.data(), QStringLiteral("secret1")}};
    QLineEdit* last = nullptr;
    for (const auto& [field, text] : fields) {
        last = qobject_cast<rt::text_field*>(field->gettextfield())->editor();
        QTest::keyClicks(last, text);
    }
    if (c.reads)
        test::failing_disk::arm_reads(QStringLiteral("/gamedb.db"), c.code);
    else
        test::failing_disk::arm(QStringLiteral("/gamedb.db"), c.code, true);
    QTest::keyClick(last, Qt::Key_Return);
    // Every refused write (the scores' upload marks, the account's row, its player) is one story,
    // told over the page with the sign-in kept until Quorvel closes: the page goes once it is answered.
    const QStringList told = told_until_gone("regnewact");
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n---\n")).toStdString();
    const QString box = told.first();
    EXPECT_TRUE(box.startsWith("Your account was created, and you are signed in until Quorvel closes"))
        << box.toStdString();
    const QString why = cause_words::told(c.cause, misc::shown_path(home() + QStringLiteral("/gamedb.db")));
    EXPECT_EQ(box.count(why), 1) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("From now on Quorvel keeps your changes only until it closes.")))
        << box.toStdString();
    EXPECT_GT(server->account_id(QStringLiteral("zoe@example.com")), 0);
    EXPECT_EQ(db().playername, "Zoe Q");
    EXPECT_EQ(account().currentuser.UserName, "Zoe Q");
}

// The same refusals at an e-mail sign-in, told in one box with their cause. On a full disk the
// sign-in is kept until Quorvel closes with every change of the run, and the account page goes once
// the box is answered; a data file that cannot be read cannot take the account's scores even in
// memory, so the sign-in does not complete and the page stays.
TEST_P(login_failing_disk_test, an_email_sign_in_the_data_file_refuses_is_told_in_one_box)
{
    const refused_data_case& c = GetParam();
    server->add_account(QStringLiteral("ann@example.com"), QStringLiteral("secret1"), QStringLiteral("Ann"), 1980);
    start();
    ASSERT_EQ(top_key(), "Login");
    click(QStringLiteral("btnsigninemail"));
    advance(500);
    ASSERT_EQ(top_key(), "signinact");
    signinact::get().emailxpfloattextfield->settext(QStringLiteral("ann@example.com"));
    signinact::get().passwordxpfloattextfield->settext(QStringLiteral("secret1"));
    settle();
    if (c.reads)
        test::failing_disk::arm_reads(QStringLiteral("/gamedb.db"), c.code);
    else
        test::failing_disk::arm(QStringLiteral("/gamedb.db"), c.code, true);
    click(QStringLiteral("signinbutton"));
    QStringList told;
    if (c.reads) {
        ASSERT_TRUE(wait_for([&] { return !message().isEmpty(); }));
        told << message();
        press(QStringLiteral("btnpositive"));
        advance(500);
        told << message();
        told.removeAll(QString());
        EXPECT_EQ(top_key(), "signinact");
    } else {
        told = told_until_gone("signinact");
    }
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral("\n---\n")).toStdString();
    const QString box = told.first();
    EXPECT_TRUE(box.startsWith(c.reads ? "The sign-in did not complete" : "You are signed in until Quorvel closes"))
        << box.toStdString();
    if (c.reads) {  // the disk's words, not what SQLite made of the pages it could not read
        EXPECT_TRUE(box.contains(QStringLiteral("The disk failed to read or write"))) << box.toStdString();
        EXPECT_FALSE(box.contains(QStringLiteral("no such table"), Qt::CaseInsensitive)) << box.toStdString();
    } else
        EXPECT_EQ(box.count(cause_words::told(c.cause, misc::shown_path(home() + QStringLiteral("/gamedb.db")))), 1)
            << box.toStdString();
    EXPECT_EQ(box.contains(QStringLiteral("From now on Quorvel keeps your changes only until it closes.")), !c.reads)
        << box.toStdString();
    EXPECT_EQ(account().currentuser.UserEmail, c.reads ? "" : "ann@example.com");
}

INSTANTIATE_TEST_SUITE_P(refusals, login_failing_disk_test,
                         ::testing::Values(refused_data_case{"unreadable", SQLITE_IOERR_READ, true,
                                                             rt::failure_cause::disk},
                                           refused_data_case{"full", SQLITE_FULL, false, rt::failure_cause::full}),
                         [](const auto& info) { return std::string(info.param.name); });
