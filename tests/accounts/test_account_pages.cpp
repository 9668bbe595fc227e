/*
 * Drives the sign-in and registration pages through their real widgets against a loopback server,
 * then checks the message boxes, the local tables, the key-value stores and the requests the
 * server received. The fixture points the configured address at a fresh server, and its helpers
 * open a page, type into it and read the box on screen. Replies need real time while the pages run
 * on a virtual clock, so the tests switch between waiting and advancing. A derived, parameterised
 * fixture runs both flows while local files refuse their writes. Server address, dark mode,
 * language and current user are shared by the whole process, so whatever a test changes there has
 * to be put back.
 */
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTcpServer>
#include <QTest>
#include <memory>
#include <tuple>

#include "accounts/account_deletion.h"
#include "accounts/dbuseraccount.h"
#include "accounts/regnewact.h"
#include "accounts/server_config.h"
#include "accounts/signinact.h"
#include "dialogs/borderfloattextfield.h"
#include "dialogs/floattextfield2.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "platform/folders.h"
#include "platform/scheduler.h"
#include "platform_ui/hud.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/text_field.h"
#include "platform_ui/toast.h"
#include "support/failing_disk.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"
#include "support/player_fixture.h"
#include "support/write_conditions.h"

namespace qv::test {
namespace {

// Owns the server a test talks to and remembers the address that was configured before it. Its
// helpers act on the widget that has the focus or is found by name, so a page must be open before
// they are used.
class account_pages_test : public player_stack_test {
protected:
    void SetUp() override
    {
        // The base comes first, since the lines below already use its clock and the application
        // state.
        player_stack_test::SetUp();
        server = std::make_unique<loopback_server>();
        // Read before the next line overwrites it, because TearDown puts this value back.
        saved_url_ = server_config::get().weburl;
        server_config::get().weburl = server->base_url();
        account().globals();
        account().initialize(QStringLiteral("gamedb.db"), nullptr, server->base_url(), true);
        // Fixes the date at noon on 1 June 2024, so that results depending on the current year
        // stay the same. The form test below types 2020 and expects a refusal, which an age of 4
        // in 2024 gives.
        clock_->set_wall_ticks(QDateTime(QDate(2024, 6, 1), QTime(12, 0)).toMSecsSinceEpoch());
    }
    void TearDown() override
    {
        // The progress display goes and pending page work is settled while the server still
        // exists. The shared address and dark mode are put back before the base tears down the
        // rest.
        rt::hud::hide();
        settle();
        server.reset();
        account().globals();
        server_config::get().weburl = saved_url_;
        globalvars::get().darkmode = false;
        player_stack_test::TearDown();
    }
    static dbuseraccount& account() { return dbuseraccount::instance(); }
    static dbclass& db() { return appstate::get().db; }
    // Gives back a single value, so checks on several columns or rows fold them into one text with
    // || or group_concat.
    QVariant scalar(const QString& query) { return db().sql1.exec_query_single_result(query); }

    void open(const QString& key, int w = 375, int h = 667, bool dark = false)
    {
        // Theme and window size are set before the page starts, so that it is built with them from
        // the beginning. The 500 ms of virtual time let the page change finish before a test
        // touches a field.
        globalvars::get().darkmode = dark;
        resize_window(w, h);
        pagestack::get().startactivity(key);
        advance(500);
    }
    bool showing(const QString& key) const
    {
        return pagestack::get().current_key().compare(key, Qt::CaseInsensitive) == 0;
    }
    // Real time for the loopback server, virtual time for the page.
    bool wait_for(const std::function<bool()>& condition, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        // The condition is tested before the limit, so one that already holds returns at once.
        // Each round gives the sockets up to about 5 ms of real time and then settles the page.
        // Running out of time returns false without failing the test, so a caller that depends on
        // the condition asserts on the result.
        while (!condition()) {
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            settle();
        }
        return true;
    }
    // Key events have to reach the line edit inside the floating field, which is also the widget
    // that holds the focus. The cast gives null for another kind of view, so this is valid only
    // for fields built on rt::text_field.
    static QLineEdit* editor(floatfield_base* f) { return qobject_cast<rt::text_field*>(f->gettextfield())->editor(); }
    // Focuses the field as a tap would and types the text.
    void type(floatfield_base* f, const QString& text)
    {
        f->requestfocusandshowkeyboard();
        settle();
        // With the old text selected, the first key typed replaces it, so a test can fill the same
        // field again without clearing it.
        editor(f)->selectAll();
        // With no character to type, nothing would replace the selection, so Delete has to remove
        // it.
        if (text.isEmpty())
            QTest::keyClick(editor(f), Qt::Key_Delete);
        // QTest::keyClick takes a plain char, so characters below 128 are clicked as keys. The
        // Arabic-Indic digit one, U+0661 or 1633, is above that and goes out below as a press and
        // release that carry the text themselves.
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(editor(f), c.toLatin1());
                continue;
            }
            // Letters without a key of their own arrive as text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor(f), &press);
            QApplication::sendEvent(editor(f), &release);
        }
        settle();
    }
    void key(Qt::Key k)
    {
        // The key goes to whatever has the focus, not to a field the caller names. A test that
        // presses Return or Tab therefore also depends on the page having put the focus in the
        // right place, and some widget must have it.
        QTest::keyClick(QApplication::focusWidget(), k);
        settle();
    }
    // The message box on screen as "title|text", or "" when none shows.
    QString box() const
    {
        // The text view decides whether a box is showing. A box without a title view still gives a
        // result, beginning with the bar, so an empty result means that no box text was found.
        rt::view* text = find(QStringLiteral("msgboxtext"));
        rt::view* title = find(QStringLiteral("dialogtitle"));
        return text ? (title ? title->text() : QString()) + QLatin1Char('|') + text->text() : QString();
    }
    void close_box()
    {
        // The virtual time after the press lets the box go, so that the next call of box() does
        // not read the old one.
        click(QStringLiteral("btnpositive"));
        advance(500);
    }
    // Everything a refused or failed request must leave as it was.
    QString local_state()
    {
        // One text is easier to compare before and after than six values. The tables enter with
        // their row counts, followed by the stored account id, whether a user is set, and the age,
        // as in 0|0|0|none|nobody| and then the age.
        QStringList parts;
        for (const char* t : {"SCORES", "GAMERS", "USERS"})
            parts << rt::to_text(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)));
        // The default makes a missing key read as "none", so that a key which appears after a
        // failed request changes the text.
        parts << rt::to_text(appstate::get().globalkvs.getdefault(QStringLiteral("ServerAccountID"), "none"));
        parts << (account().currentuser.IsInitialized ? QStringLiteral("user") : QStringLiteral("nobody"));
        parts << db().age;
        return parts.join(QLatin1Char('|'));
    }
    void set_arabic(bool on)
    {
        // The number is set before the maps are loaded, because the load takes no argument that
        // says which language is wanted. Language and direction are changed together, and before a
        // page is opened. This fixture's own TearDown does not undo them, so a test that switches
        // to Arabic ends with set_arabic(false).
        db().langno = on ? 6 : 1;
        db().loadlanguagemaps();
        globalvars::get().righttoleft = on;
    }

    // Freed in TearDown once pending work is settled. The derived fixture below replaces it with a
    // second server, so tests reach it through this member and keep no pointer of their own.
    std::unique_ptr<loopback_server> server;

private:
    QString saved_url_;
};

// Written in the "title|text" form that box() returns, so it can be compared directly. It is
// expected where no server answers at the address, as after server->stop().
const QString connection_error =
    QStringLiteral("Error|The server could not be reached. Please try again later or go back and skip account setup.");
// The server answered, with a failure of its own.
const QString server_failure = QStringLiteral(
    "Error|The server had a problem and could not complete the request. Please try again later or go back and "
    "skip account setup.");

// Follows one account through its whole life: registration, sign-out, loss of the local data file
// and a sign-in that must bring back the account, its players and 1500 scores. Later steps build
// on the account id the server gave out in the first part.
TEST_F(account_pages_test, a_person_registers_signs_out_signs_in_and_gets_the_scores_on_a_fresh_device)
{
    // Registration.
    open(QStringLiteral("regnewact"));
    regnewact& reg = regnewact::get();
    ASSERT_TRUE(reg.edittextusername);
    EXPECT_EQ(editor(reg.edittextusername), QApplication::focusWidget());
    type(reg.edittextusername, QStringLiteral("Zoe Q"));
    key(Qt::Key_Return);  // on to the next field
    // Return in the nickname field must have moved on and not sent the form, which is still
    // incomplete here.
    EXPECT_EQ(editor(reg.edittextemail), QApplication::focusWidget());
    type(reg.edittextemail, QStringLiteral("zoe@example.com"));
    type(reg.edittextyob, QString::fromUtf8("\u0661\u0669\u0668\u0666"));  // Arabic-Indic 1986
    type(reg.edittextpassword, QStringLiteral("secret1"));
    type(reg.edittextpasswordreentry, QStringLiteral("secret1"));
    key(Qt::Key_Return);  // the last field sends the form
    // Leaving the page is the sign of success. If it stays until the time limit, the text of the
    // box on screen is printed as the likely reason.
    ASSERT_TRUE(wait_for([this] { return !showing(QStringLiteral("regnewact")); })) << box().toStdString();
    const int id = server->account_id(QStringLiteral("zoe@example.com"));
    ASSERT_GT(id, 0);
    // The year was typed in Arabic-Indic digits, yet the server has to hold "1986" in ordinary
    // ones.
    EXPECT_EQ(server->account(id).mid(0, 3), (QStringList{"zoe@example.com", "Zoe Q", "1986"}));
    // In SQL a NULL part makes the whole || result NULL, so this also fails when one of the three
    // columns was left unset.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT NAME || '/' || YOB || '/' || ACCOUNTID FROM USERS"))),
              QStringLiteral("Zoe Q/1986/%1").arg(id));
    EXPECT_EQ(account().currentuser.AccountId, QString::number(id));
    // The request target ends up in places such as server logs, so the password must not be part
    // of it, whichever request is looked at.
    for (const auto& r : server->requests())
        EXPECT_FALSE(r.target.contains(QStringLiteral("secret1")));

    // Scores stored on the server meanwhile (another device), then a sign-out and a fresh data folder.
    server->add_scores(
        id, 1500,
        {QStringLiteral("Attention Training"), QStringLiteral("Changing Focus"), QStringLiteral("Changing Directions")},
        {QStringLiteral("Zoe Q"), QStringLiteral("Kid")});
    // Sign-out is checked before the data folder is cleared, so that the missing user is its doing
    // and not that of the new file.
    misc::get().links.signout();
    EXPECT_FALSE(account().currentuser.IsInitialized);
    db().initialize();
    // The connection is closed before its file is removed. An open one would block the removal on
    // Windows, and elsewhere it would go on using the removed file.
    account().localuserdatabase.close();
    ASSERT_TRUE(QFile::remove(rt::folders::documents() + QStringLiteral("/gamedb.db")));
    db().local_db_init();
    db().loadgames();
    // Opens the user database closed above once more, now on the new file, with the same arguments
    // as in SetUp.
    account().initialize(QStringLiteral("gamedb.db"), nullptr, server->base_url(), true);
    // The account id is kept in the settings store and not in gamedb.db, so removing the data file
    // leaves it behind. It has to go too before the device counts as fresh.
    appstate::get().globalkvs.remove(QStringLiteral("ServerAccountID"));
    // With no player left, the names and ids checked after the sign-in can only have come from the
    // server.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GAMERS")).toInt(), 0);

    // Sign-in on the e-mail page.
    open(QStringLiteral("signinact"));
    signinact& s = signinact::get();
    ASSERT_TRUE(s.emailxpfloattextfield);
    EXPECT_EQ(editor(s.emailxpfloattextfield), QApplication::focusWidget());
    type(s.emailxpfloattextfield, QStringLiteral(" zoe@example.com "));
    key(Qt::Key_Tab);
    EXPECT_EQ(editor(s.passwordxpfloattextfield), QApplication::focusWidget());
    type(s.passwordxpfloattextfield, QStringLiteral("secret1"));
    key(Qt::Key_Return);
    EXPECT_EQ(s.emailxpfloattextfield->gettext(), "zoe@example.com");
    ASSERT_TRUE(wait_for([this] { return !showing(QStringLiteral("signinact")); })) << box().toStdString();
    EXPECT_FALSE(rt::hud::showing());
    // Counts the downloaded rows by the two marks they carry, a LEVEL of '0' and no SYNCED value,
    // so a row stored without them would lower the number.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE LEVEL='0' AND SYNCED IS NULL")).toInt(), 1500);
    // The sorted inner query gives group_concat its order, so both players and their ids can be
    // compared as one text.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT group_concat(NAME || '=' || UNIQUEID) FROM (SELECT * FROM "
                                                "GAMERS ORDER BY NAME)"))),
              "Kid=P-Kid,Zoe Q=P-Zoe Q");
    // A score whose player id and name do not both match a player drops out of the join, and a
    // player stored twice would count the scores again. Exactly 1500 therefore rules out both.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES S JOIN GAMERS G ON G.UNIQUEID=S.UNIQUEID AND "
                                    "G.NAME=S.NAME"))
                  .toInt(),
              1500);
    // The server's game names have been turned into local keys on the way in. "Changing Focus" is
    // stored as CHANGINGFOCUS, but "Attention Training" becomes ATTENTION, so the key is not just
    // the name in capitals without its blanks.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT group_concat(GAME) FROM (SELECT DISTINCT GAME FROM SCORES "
                                                "ORDER BY GAME)"))),
              "ATTENTION,CHANGINGDIRECTIONS,CHANGINGFOCUS");
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT NAME || '/' || EMAIL FROM USERS"))), "Zoe Q/zoe@example.com");
    EXPECT_EQ(rt::to_text(appstate::get().globalkvs.getdefault(QStringLiteral("ServerAccountID"), 0)),
              QString::number(id));
    // The server still has the same number, so the downloaded scores were not sent back to it as
    // new ones.
    EXPECT_EQ(server->score_count(), 1500);
}

TEST_F(account_pages_test, a_large_score_download_shows_its_progress_and_lets_the_event_loop_run_between_slices)
{
    // Four full slices make the percentages whole: one slice is 25 %, two are 50 %, and so on to
    // 100 %. Taking the size from download_slice keeps this true when the slice size changes.
    const int scores = 4 * dbuseraccount::download_slice;
    server->add_account(QStringLiteral("zoe@example.com"), QStringLiteral("secret1"), QStringLiteral("Zoe"), 1986);
    server->add_scores(server->account_id(QStringLiteral("zoe@example.com")), scores,
                       {QStringLiteral("Attention Training"), QStringLiteral("Changing Focus")},
                       {QStringLiteral("Zoe"), QStringLiteral("Kid")});
    open(QStringLiteral("signinact"));
    signinact& s = signinact::get();
    type(s.emailxpfloattextfield, QStringLiteral("zoe@example.com"));
    type(s.passwordxpfloattextfield, QStringLiteral("secret1"));
    server->inject(loopback_server::fault::hold, 1, QStringLiteral("_login.php"));  // until the probe is ready
    click(QStringLiteral("signinbutton"));
    // From here the request is known to be at the server with its reply held back, so the lines up
    // to release() can prepare the probe without missing a step.
    ASSERT_TRUE(wait_for([this] { return server->held_count() == 1; }));

    // What the progress display says, each time work posted to the event loop gets its turn: a probe
    // posts itself again as long as a download shows its progress.
    QStringList seen;
    bool pictured = false;
    // Adds a text only when it differs from the last one, so a text that stays for many turns is
    // listed once. The result says whether a download is under way: true for "Loading 25%", false
    // for "Calling server..." and for a hidden display.
    const auto note = [&seen] {
        const QString text = rt::hud::showing() ? rt::hud::text() : QString();
        if (!text.isEmpty() && (seen.isEmpty() || seen.last() != text))
            seen << text;
        return text.startsWith(QLatin1String("Loading"));
    };
    // A named std::function, because the lambda has to post itself again. It stops doing so as
    // soon as the text no longer begins with "Loading", which keeps the queue from being refilled
    // after the download.
    std::function<void()> probe = [&] {
        const bool loading = note();
        // The list cannot be empty here: the probe is first posted after note() returned true, and
        // by then a text has been added. The flag keeps the picture to one even if the probe runs
        // more than once at 50 %.
        if (seen.last() == QLatin1String("Loading 50%") && seen.count(seen.last()) == 1 && !pictured) {
            pictured = true;
            save_png(QStringLiteral("signin_download_progress.png"));
        }
        if (loading)
            rt::post(probe);
    };
    QElapsedTimer t;
    t.start();
    bool armed = false;
    server->release();
    // Written out in place of wait_for(), whose settle() leaves no point at which to look between
    // the network turn and the posted work. The time limit keeps a stuck download from hanging the
    // run.
    while (showing(QStringLiteral("signinact")) && t.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);  // the reply, and the first slice
        // Armed once, when the first progress text shows. A second probe would run beside the
        // first and repeat its posts.
        if (note() && !armed) {
            armed = true;
            rt::post(probe);
        }
        clock_->run_pending();  // the other slices, each followed by the probe
        // Qt leaves objects passed to deleteLater() waiting when a hand-written loop merely calls
        // processEvents(), so their deletion is asked for here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    settle();
    EXPECT_FALSE(showing(QStringLiteral("signinact"))) << box().toStdString();
    EXPECT_FALSE(rt::hud::showing());
    // One entry for each slice shows that posted work had its turn after each of them. Four slices
    // run in one go would have left just the last percentage to be seen.
    EXPECT_EQ(seen, (QStringList{"Calling server...", "Loading 25%", "Loading 50%", "Loading 75%", "Loading 100%"}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE LEVEL='0' AND SYNCED IS NULL")).toInt(), scores);
    // The names are given in the query because this test, unlike the one before it, does not start
    // from an emptied GAMERS table.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT group_concat(NAME || '=' || UNIQUEID) FROM (SELECT * FROM "
                                                "GAMERS WHERE NAME IN ('Zoe', 'Kid') ORDER BY NAME)"))),
              "Kid=P-Kid,Zoe=P-Zoe");
}

TEST_F(account_pages_test, the_sign_in_form_is_checked_before_anything_is_sent)
{
    // The shown_ members are what the fields must hold after the button press, which can differ
    // from what was typed. The last member is the expected box in the form box() returns.
    struct form_case {
        QString email, password, shown_email, shown_password, box;
    };
    // Each message ends in two blanks because the failed checks are strung together. The address
    // "bad" with the password "123" fails both and gives the two sentences in one box, under a
    // single "Error" title.
    const QString bad_email = QStringLiteral("Error|Invalid Email Address.  ");
    const QString short_password = QStringLiteral("Password must be at least 6 characters in length.  ");
    // Refused addresses stay in the field as typed, including the one with an apostrophe. In "pw
    // 12" the blank is taken out of the field, which leaves the four characters "pw12", short of
    // the six needed.
    const form_case cases[] = {
        {"a@b.c", "pw1234", "a@b.c", "pw1234", bad_email},
        {"@abc.com", "pw1234", "@abc.com", "pw1234", bad_email},
        {"o'neil@example.com", "pw1234", "o'neil@example.com", "pw1234", bad_email},
        {"ann@example.com", "pw 12", "ann@example.com", "pw12", "Error|" + short_password},
        {"bad", "123", "bad", "123", bad_email + short_password},
    };
    open(QStringLiteral("signinact"));
    signinact& s = signinact::get();
    for (const form_case& c : cases) {
        type(s.emailxpfloattextfield, c.email);
        type(s.passwordxpfloattextfield, c.password);
        click(QStringLiteral("signinbutton"));
        EXPECT_EQ(s.emailxpfloattextfield->gettext(), c.shown_email);
        EXPECT_EQ(s.passwordxpfloattextfield->gettext(), c.shown_password);
        EXPECT_EQ(box(), c.box) << c.email.toStdString();
        close_box();
    }
    // Counted over the five refused forms together, before the first valid one is sent.
    EXPECT_EQ(server->request_count(), 0);
    // Six characters after the blank goes: sent, and the server's refusal is shown.
    type(s.emailxpfloattextfield, QStringLiteral(" ann@example.com"));
    type(s.passwordxpfloattextfield, QStringLiteral("pw 123x"));
    click(QStringLiteral("signinbutton"));
    ASSERT_TRUE(wait_for([this] { return !box().isEmpty(); }));
    EXPECT_EQ(box(), "Message|Wrong e-mail address or password.");
    EXPECT_FALSE(rt::hud::showing());
    // The server gets the password without its blank: "pw 123x" has seven characters as typed and
    // "pw123x" has six, just enough.
    EXPECT_EQ(server->requests_to(QStringLiteral("_login.php")).value(0).field(QStringLiteral("password")), "pw123x");
    save_png(QStringLiteral("signin_refused.png"));
    close_box();
    // Closing the refusal leaves the page open for another try.
    EXPECT_TRUE(showing(QStringLiteral("signinact")));
}

TEST_F(account_pages_test, failed_sign_ins_show_a_message_and_change_nothing)
{
    // The account exists and the password typed below is right, with three scores ready for
    // download. Without the arranged failure the sign-in would go through and change the local
    // state.
    server->add_account(QStringLiteral("ann@example.com"), QStringLiteral("pw1234"), QStringLiteral("Ann"), 1990);
    server->add_scores(server->account_id(QStringLiteral("ann@example.com")), 3, {QStringLiteral("MentalRot")},
                       {QStringLiteral("Ann")});
    struct failure {
        const char* name;
        std::function<void()> arrange;
        QString box;
    };
    // The cases run in this order on one open page. Stopping the server comes last because nothing
    // in the test starts it again. A reply that is not JSON is told like a status 500, while a
    // well-formed "failed" reply shows the server's own message.
    const failure cases[] = {
        {"server error", [this] { server->inject(loopback_server::fault::status_500); }, server_failure},
        {"not JSON", [this] { server->inject(loopback_server::fault::not_json); }, server_failure},
        {"failed", [this] { server->set_reply("_login.php", R"({"status":"failed","message":"Locked."})"); },
         "Message|Locked."},
        {"no network", [this] { server->stop(); }, connection_error},
    };
    open(QStringLiteral("signinact"));
    signinact& s = signinact::get();
    // Taken after the page is open, so that whatever opening it may change is not put down to the
    // failed request.
    const QString before = local_state();
    for (const failure& c : cases) {
        c.arrange();
        type(s.emailxpfloattextfield, QStringLiteral("ann@example.com"));
        type(s.passwordxpfloattextfield, QStringLiteral("pw1234"));
        click(QStringLiteral("signinbutton"));
        ASSERT_TRUE(wait_for([this] { return !box().isEmpty(); })) << c.name;
        EXPECT_EQ(box(), c.box) << c.name;
        EXPECT_FALSE(rt::hud::showing()) << c.name;
        close_box();
        EXPECT_TRUE(showing(QStringLiteral("signinact"))) << c.name;
        // Compared after the box is closed, so a change made on closing would show as well.
        EXPECT_EQ(local_state(), before) << c.name;
    }
}

TEST_F(account_pages_test, a_reset_mail_is_asked_for_with_the_address_as_typed)
{
    server->add_account(QStringLiteral("ann@example.com"), QStringLiteral("pw1234"), QStringLiteral("Ann"), 1990);
    struct reset_case {
        const char* email;
        std::function<void()> arrange;
        QString box;
    };
    // Here the reply's own words are not shown for "notsent" or "failed": "Later." gives way to
    // the general server text, unlike the sign-in, which shows the message of a "failed" reply. An
    // unknown address has a box title of its own.
    const reset_case cases[] = {
        {"ann@example", [] {}, "Message|Invalid Email Address."},
        {"ann@example.com", [] {}, "Message|An e-mail is on its way."},
        {"zed@example.com", [] {}, "Account Not Found|No account with this e-mail address."},
        {"ann@example.com",
         [this] { server->set_reply("_forgotpassword.php", R"({"status":"notsent","message":"Later."})"); },
         server_failure},
        {"ann@example.com",
         [this] { server->set_reply("_forgotpassword.php", R"({"status":"failed","message":"Later."})"); },
         server_failure},
        {"ann@example.com", [this] { server->inject(loopback_server::fault::status_500); }, server_failure},
        {"ann@example.com", [this] { server->stop(); }, connection_error},
    };
    open(QStringLiteral("signinact"));
    signinact& s = signinact::get();
    for (const reset_case& c : cases) {
        c.arrange();
        s.emailxpfloattextfield->settext(QString::fromLatin1(c.email));
        click(QStringLiteral("remindbutton"));
        ASSERT_TRUE(wait_for([this] { return !box().isEmpty(); })) << c.email;
        EXPECT_EQ(box(), c.box) << c.email;
        close_box();
    }
    // Seven cases make five requests. The page refuses "ann@example" by itself, and the last case
    // finds the server stopped.
    EXPECT_EQ(server->requests_to(QStringLiteral("_forgotpassword.php")).size(), 5);
}

TEST_F(account_pages_test, typed_texts_survive_a_rebuild_and_the_password_stays_in_memory)
{
    open(QStringLiteral("signinact"));
    signinact& s = signinact::get();
    type(s.emailxpfloattextfield, QStringLiteral("ann@example.com"));
    type(s.passwordxpfloattextfield, QStringLiteral("hunter22"));
    // Turning the window from 375 by 667 to 667 by 375 makes the page build itself again. The
    // checks therefore fetch the fields anew instead of using pointers from before the turn.
    resize_window(667, 375);
    EXPECT_EQ(signinact::get().emailxpfloattextfield->gettext(), "ann@example.com");
    EXPECT_EQ(signinact::get().passwordxpfloattextfield->gettext(), "hunter22");
    const rt::kvstore& temp = appstate::get().globalkvstemp;
    EXPECT_EQ(rt::to_text(temp.getdefault(QStringLiteral("loginemail"), "")), "ann@example.com");
    // The default "none" shows that the key is absent. An empty text would not tell a missing key
    // from one stored empty.
    EXPECT_EQ(rt::to_text(temp.getdefault(QStringLiteral("loginpassword"), "none")), "none");
    // Goes through the whole temporary store, so the password would also be found if it were kept
    // under some other key.
    for (const QString& k : temp.listkeys())
        EXPECT_NE(rt::to_text(temp.getdefault(k, "")), "hunter22") << k.toStdString();
    // Escape goes back; reopened in the same run the texts of the last rebuild come back.
    key(Qt::Key_Escape);
    advance(500);
    EXPECT_FALSE(showing(QStringLiteral("signinact")));
    // Opened at the size the window already has, so the text must come from the reopening and not
    // from another turn.
    open(QStringLiteral("signinact"), 667, 375);
    EXPECT_EQ(signinact::get().emailxpfloattextfield->gettext(), "ann@example.com");

    // The registration form the same way.
    open(QStringLiteral("regnewact"));
    regnewact& r = regnewact::get();
    type(r.edittextusername, QStringLiteral("Zed"));
    type(r.edittextpassword, QStringLiteral("hunter22"));
    type(r.edittextpasswordreentry, QStringLiteral("hunter22"));
    resize_window(375, 667);
    EXPECT_EQ(regnewact::get().edittextusername->gettext(), "Zed");
    // The password fields come back after the turn too, although the loop below must not find
    // their text in the store.
    EXPECT_EQ(regnewact::get().edittextpasswordreentry->gettext(), "hunter22");
    for (const QString& k : temp.listkeys())
        EXPECT_NE(rt::to_text(temp.getdefault(k, "")), "hunter22") << k.toStdString();
    key(Qt::Key_Tab);
    key(Qt::Key_Escape);
    advance(500);
    EXPECT_FALSE(showing(QStringLiteral("regnewact")));
}

TEST_F(account_pages_test, the_year_of_birth_is_optional_but_must_give_an_age_of_5_to_115)
{
    // Measured against 2024, the limits are 1909 with 115 years and 2019 with 5. One step further,
    // 1908 gives 116 and 2020 gives 4, and both are refused. An empty text passes because the year
    // is optional, and the last entry is 1986 in Arabic-Indic digits.
    const std::pair<const char*, bool> years[] = {{"1909", true},  {"2019", true},  {"1908", false},
                                                  {"2020", false}, {"199", false},  {"abcd", false},
                                                  {"", true},      {"19.5", false}, {"\u0661\u0669\u0668\u0666", true}};
    // The current year is passed in, so this check does not depend on the clock set by the
    // fixture.
    for (const auto& [text, ok] : years)
        EXPECT_EQ(regnewact::yob_accepted(QString::fromUtf8(text), 2024), ok) << text;
    EXPECT_EQ(regnewact::record_from(QStringLiteral("Zed"), QStringLiteral("z@x.io"),
                                     QString::fromUtf8("\u0661\u0669\u0668\u0666"))
                  .YOB,
              1986);
    // A year left empty is stored as 0, and the registration sends the same 0 to the server.
    EXPECT_EQ(regnewact::record_from(QStringLiteral("Zed"), QStringLiteral("z@x.io"), QString()).YOB, 0);
}

TEST_F(account_pages_test, the_registration_form_lists_every_failed_check_in_one_box)
{
    open(QStringLiteral("regnewact"));
    regnewact& r = regnewact::get();
    // 49 letters and two apostrophes make 51 characters, one over the limit. If the apostrophes
    // were taken out before counting, the remaining 49 would pass and the first message would be
    // missing from the box.
    const QString nick51 = QString(49, QLatin1Char('n')) + QStringLiteral("''");
    type(r.edittextusername, nick51);
    type(r.edittextemail, QStringLiteral("bad"));
    type(r.edittextyob, QStringLiteral("2020"));
    // Five characters each and different only in the case of one letter, so the pair fails the
    // length check and the comparison at once.
    type(r.edittextpassword, QStringLiteral("Abc12"));
    type(r.edittextpasswordreentry, QStringLiteral("abc12"));
    click(QStringLiteral("buttoncreateaccount"));
    // The sentences follow the order of the checks and not the order in which the fields are
    // filled in here: the year is typed third but reported last.
    EXPECT_EQ(box(),
              "Error|Nick name cannot be more than 50 characters in length.  Invalid Email Address.  Password must be "
              "at least 6 characters in length.  Mismatch Password and Confirm Password.  Check your Year of "
              "Birth.  ");
    EXPECT_EQ(r.edittextusername->gettext(), QString(49, QLatin1Char('n')));  // quotes gone after the check
    save_png(QStringLiteral("register_error.png"));
    close_box();

    // An empty nickname becomes the guest; a 50-character one passes; the year is optional.
    struct pass_case {
        QString nickname, sent;
    };
    const pass_case passes[] = {{QString(), QStringLiteral("Guest")},
                                {QString(50, QLatin1Char('x')), QString(50, QLatin1Char('x'))}};
    // Numbers the addresses p1 and p2, since the server refuses an address that already has an
    // account.
    int n = 0;
    for (const pass_case& p : passes) {
        // A successful registration leaves the page, so each round has to open it again and fetch
        // the fields of the new one.
        open(QStringLiteral("regnewact"));
        regnewact& page = regnewact::get();
        type(page.edittextusername, p.nickname);
        type(page.edittextemail, QStringLiteral("p%1@example.com").arg(++n));
        type(page.edittextyob, QString());
        type(page.edittextpassword, QStringLiteral("secret1"));
        type(page.edittextpasswordreentry, QStringLiteral("secret1"));
        click(QStringLiteral("buttoncreateaccount"));
        ASSERT_TRUE(wait_for([this] { return !showing(QStringLiteral("regnewact")); })) << box().toStdString();
        // The server keeps the requests of earlier rounds as well, so the one just sent is the
        // last in the list.
        const test::server_request sent = server->requests_to(QStringLiteral("_createaccount.php")).last();
        EXPECT_EQ(sent.field(QStringLiteral("nickname")), p.sent);
        EXPECT_EQ(sent.field(QStringLiteral("yob")), "0");
    }
}

TEST_F(account_pages_test, failed_registrations_show_a_message_and_change_nothing)
{
    // Exists so that the first case gets the server's real refusal of an address in use. The
    // remaining cases use a free address, for which the arranged failure is the sole obstacle.
    server->add_account(QStringLiteral("taken@example.com"), QStringLiteral("x"), QStringLiteral("T"), 1970);
    struct failure {
        const char* name;
        const char* email;
        std::function<void()> arrange;
        QString box;
    };
    // Registration replies carry their outcome under "result", where the sign-in replies above use
    // "status". As before, the case that stops the server has to stay at the end.
    const failure cases[] = {
        {"exists", "taken@example.com", [] {},
         "Message|There is already an account associated with this email address in the system. Please go back "
         "and login an existing account or use a different address to create a new account."},
        {"failed", "new@example.com",
         [this] { server->set_reply("_createaccount.php", R"({"result":"failed","message":"Not now."})"); },
         "Message|Not now."},
        {"server error", "new@example.com", [this] { server->inject(loopback_server::fault::status_500, 5); },
         server_failure},
        {"no network", "new@example.com", [this] { server->stop(); }, connection_error},
    };
    open(QStringLiteral("regnewact"));
    regnewact& r = regnewact::get();
    const QString before = local_state();
    for (const failure& c : cases) {
        c.arrange();
        // The fields are filled again in each round. Typing replaces what the previous round left,
        // so the rounds do not depend on what the form keeps after a failure.
        type(r.edittextusername, QStringLiteral("Zed"));
        type(r.edittextemail, QString::fromLatin1(c.email));
        type(r.edittextyob, QStringLiteral("1990"));
        type(r.edittextpassword, QStringLiteral("secret1"));
        type(r.edittextpasswordreentry, QStringLiteral("secret1"));
        click(QStringLiteral("buttoncreateaccount"));
        ASSERT_TRUE(wait_for([this] { return !box().isEmpty(); })) << c.name;
        EXPECT_EQ(box(), c.box) << c.name;
        if (std::string(c.name) == "exists")
            save_png(QStringLiteral("register_exists.png"));
        close_box();
        EXPECT_TRUE(showing(QStringLiteral("regnewact"))) << c.name;
        // After the refusal the form still holds the address, so it can be corrected and sent
        // again.
        EXPECT_EQ(r.edittextemail->gettext(), QString::fromLatin1(c.email)) << c.name;
        EXPECT_EQ(local_state(), before) << c.name;
    }
}

// Every request page and background box names a failed request's reason in the same words: the
// server could not be reached (nothing listens at its address), did not answer (it takes the
// request and never replies: the request's time-out), or had a problem (status 500).
TEST_F(account_pages_test, every_request_says_why_it_failed_in_the_same_words)
{
    server->add_account(QStringLiteral("ann@example.com"), QStringLiteral("pw1234"), QStringLiteral("Ann"), 1990);
    enum class how { unreachable, no_answer, status_500 };
    // Holds just the reason, the first sentence of a box. What follows it depends on the request
    // and comes from the second table below.
    const struct {
        how kind;
        const char* reason;
    } failures[] = {
        {how::unreachable, "The server could not be reached."},
        {how::no_answer, "The server did not answer."},
        {how::status_500, "The server had a problem and could not complete the request."},
    };
    // Passed to the deletion job, and declared outside the loops so that it outlives the rounds
    // that use it.
    const rt::lifetime life;
    // After a failure the page stays, so the next round finds it showing and opens it only if it
    // does not. The fields are fetched at each call for the same reason.
    const auto sign_in = [this] {
        if (!showing(QStringLiteral("signinact")))
            open(QStringLiteral("signinact"));
        type(signinact::get().emailxpfloattextfield, QStringLiteral("ann@example.com"));
        type(signinact::get().passwordxpfloattextfield, QStringLiteral("pw1234"));
        click(QStringLiteral("signinbutton"));
    };
    const auto reset = [this] {
        if (!showing(QStringLiteral("signinact")))
            open(QStringLiteral("signinact"));
        signinact::get().emailxpfloattextfield->settext(QStringLiteral("ann@example.com"));
        click(QStringLiteral("remindbutton"));
    };
    const auto register_new = [this] {
        if (!showing(QStringLiteral("regnewact")))
            open(QStringLiteral("regnewact"));
        regnewact& r = regnewact::get();
        type(r.edittextusername, QStringLiteral("Zed"));
        type(r.edittextemail, QStringLiteral("new@example.com"));
        type(r.edittextyob, QStringLiteral("1990"));
        type(r.edittextpassword, QStringLiteral("secret1"));
        type(r.edittextpasswordreentry, QStringLiteral("secret1"));
        click(QStringLiteral("buttoncreateaccount"));
    };
    // The three background requests below work for a signed-in account without any page. The id is
    // made up: each of these requests is made to fail, so no account on the server has to match
    // it.
    const auto as_account = [] {
        account().currentuser.Initialize();
        account().currentuser.AccountId = QStringLiteral("4242");
    };
    // rt::start() sets the job going and returns, so the outcome is awaited in the loop through
    // the box it brings up. The same goes for the next two.
    const auto delete_account = [&] {
        as_account();
        rt::start(account_deletion::run(life));
    };
    const auto send_year = [&] {
        as_account();
        rt::start(account().remote_update_yob(1985, QStringLiteral("31-40"), QStringLiteral("Ann")));
    };
    const auto send_name = [&] {
        as_account();
        rt::start(account().remote_update_nickname(QStringLiteral("Ann"), QStringLiteral("Bo")));
    };
    // The script name directs a fault at one kind of request. Six requests with three failures
    // each make eighteen rounds, and the expected box is the reason, a blank and the sentence
    // given here.
    const struct {
        const char* name;
        const char* script;
        std::function<void()> send;
        const char* then;  // what follows the reason
    } requests[] = {
        {"sign-in", "_login.php", sign_in, "Please try again later or go back and skip account setup."},
        {"password reset", "_forgotpassword.php", reset, "Please try again later or go back and skip account setup."},
        {"registration", "_createaccount.php", register_new,
         "Please try again later or go back and skip account setup."},
        {"account deletion", "_delete_account.php", delete_account,
         "Your account was not deleted. Please try again later."},
        {"year of birth", "_update_yob.php", send_year,
         "Your year of birth is kept on this computer and will be sent again the next time Quorvel starts."},
        {"new name", "_update_name.php", send_name,
         "Your new name is kept on this computer, but the server may not have it."},
    };
    // Kept because the rounds switch urlstart back and forth, and the last line of the test needs
    // the working address.
    const QString reachable = account().urlstart;
    QTcpServer closed;  // a port that was free a moment ago: nothing listens there
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port is read while the socket still listens, since serverPort() gives 0 after close().
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1/qv_scripts/quorvel").arg(closed.serverPort());
    closed.close();
    for (const auto& r : requests) {
        for (const auto& f : failures) {
            SCOPED_TRACE(std::string(r.name) + ", " + f.reason);
            // Set in each round, so that the dead address of an unreachable round does not carry
            // over into the next one.
            account().urlstart = f.kind == how::unreachable ? nowhere : reachable;
            const QString script = QString::fromLatin1(r.script);
            // One fault for this script alone: the request about to be sent uses it up and none is
            // left for the following round.
            if (f.kind == how::status_500)
                server->inject(loopback_server::fault::status_500, 1, script);
            if (f.kind == how::no_answer)
                server->inject(loopback_server::fault::hold, 1, script);
            r.send();
            // Real time runs until the server holds the request and for 300 ms more. Then the
            // virtual clock jumps one millisecond past the default time-out, which makes the
            // request give up without the test having to sit through it.
            if (f.kind == how::no_answer) {
                ASSERT_TRUE(wait_for([this] { return server->held_count() == 1; }));
                wait_until([] { return false; }, 300);  // the request's end of sending reaches the job
                advance(http_job::default_timeout_ms + 1);
            }
            ASSERT_TRUE(wait_for([this] { return !box().isEmpty(); }));
            // For the new name with status 500 this gives "The server had a problem and could not
            // complete the request." followed by "Your new name is kept on this computer, but the
            // server may not have it."
            QString expected = QString::fromLatin1(f.reason) + QLatin1Char(' ') + QString::fromUtf8(r.then);
            // A deletion that went out unanswered may have happened: that is said instead.
            if (f.kind == how::no_answer && QLatin1String(r.name) == QLatin1String("account deletion"))
                expected = QString::fromLatin1(f.reason) + QLatin1Char(' ') +
                           QString::fromUtf8(account_deletion::unanswered_text);
            // Compares what follows the first bar, so the title of the box is left out of this
            // check.
            EXPECT_EQ(box().section(QLatin1Char('|'), 1), expected);
            if (f.kind == how::no_answer && QLatin1String(r.name) == QLatin1String("year of birth"))
                save_png(QStringLiteral("request_failure_year_of_birth_no_answer.png"));
            close_box();
            rt::hud::hide();
            // The held reply is let go after the box has been read, so a late answer cannot take
            // the place of the time-out. It also brings the held count down for the next round,
            // which waits for exactly one.
            if (f.kind == how::no_answer)
                server->release();
            // The next round waits for a box to appear, so one left over from this round would be
            // taken for its answer.
            ASSERT_TRUE(wait_for([this] { return box().isEmpty(); }));
        }
    }
    account().urlstart = reachable;
    // Removes the made-up account from the shared user record before the next test.
    account().currentuser = userrecord{};
}

TEST_F(account_pages_test, a_press_on_a_password_eye_keeps_the_focus_in_the_field)
{
    struct eye_case {
        const char* page;
        std::function<floatfield_base*()> field;
    };
    // The fields are given as functions because they have to be looked up after open() has built
    // the page.
    const eye_case cases[] = {
        {"signinact", [] { return signinact::get().passwordxpfloattextfield.data(); }},
        {"regnewact", [] { return regnewact::get().edittextpassword.data(); }},
        {"regnewact", [] { return regnewact::get().edittextpasswordreentry.data(); }},
    };
    for (const eye_case& c : cases) {
        open(QString::fromLatin1(c.page));
        floatfield_base* f = c.field();
        type(f, QStringLiteral("secret1"));
        // The first press shows the password and the second hides it again, so both directions of
        // the button are covered.
        for (const bool shown : {true, false}) {
            QLineEdit* before = editor(f);
            ASSERT_TRUE(f->lblclear && f->lblclear->isVisible()) << c.page;
            // The form's scroll area takes no focus from a press on the button.
            QTest::mousePress(f->lblclear, Qt::LeftButton, {}, f->lblclear->rect().center());
            settle();
            // Checked between press and release: the focus must not leave even for a moment, and a
            // check after the release alone would miss a loss that was made good.
            EXPECT_EQ(QApplication::focusWidget(), before) << c.page;
            EXPECT_TRUE(f->lblclear->isVisible()) << c.page;
            QTest::mouseRelease(f->lblclear, Qt::LeftButton, {}, f->lblclear->rect().center());
            settle();
            // After the first round the text is readable and password() is false, after the second
            // it is true again.
            EXPECT_EQ(qobject_cast<rt::text_field*>(f->gettextfield())->password(), !shown) << c.page;
            EXPECT_EQ(QApplication::focusWidget(), editor(f)) << c.page;
            EXPECT_EQ(f->gettext(), "secret1") << c.page;
        }
        click(QStringLiteral("btnback"));
        advance(500);
    }
}

TEST_F(account_pages_test, return_in_the_last_field_sends_the_form_again_after_its_error_box)
{
    // Holds a form with one mistake in its last field, the box this brings up, and the content of
    // that field after a single "1" has been added to correct it.
    struct return_case {
        const char* page;
        std::function<void()> fill;
        std::function<floatfield_base*()> last;
        QString box;
        const char* corrected;
        const char* script;
    };
    // One added digit repairs each form. "secret" becomes "secret1" and matches the first
    // password, and "secre" becomes "secre1", which has exactly the six characters needed.
    const return_case cases[] = {
        {"regnewact",
         [this] {
             regnewact& r = regnewact::get();
             type(r.edittextusername, QStringLiteral("Zed"));
             type(r.edittextemail, QStringLiteral("zed@example.com"));
             type(r.edittextpassword, QStringLiteral("secret1"));
             type(r.edittextpasswordreentry, QStringLiteral("secret"));
         },
         [] { return regnewact::get().edittextpasswordreentry.data(); },
         "Error|Mismatch Password and Confirm Password.  ", "secret1", "_createaccount.php"},
        {"signinact",
         [this] {
             signinact& s = signinact::get();
             type(s.emailxpfloattextfield, QStringLiteral("zed@example.com"));
             type(s.passwordxpfloattextfield, QStringLiteral("secre"));
         },
         [] { return signinact::get().passwordxpfloattextfield.data(); },
         "Error|Password must be at least 6 characters in length.  ", "secre1", "_login.php"},
    };
    for (const return_case& c : cases) {
        open(QString::fromLatin1(c.page));
        c.fill();
        key(Qt::Key_Return);
        EXPECT_EQ(box(), c.box) << c.page;
        key(Qt::Key_Return);  // closes the box
        EXPECT_EQ(box(), "") << c.page;
        // The field has the focus again: the correction and Return go to it.
        ASSERT_EQ(QApplication::focusWidget(), editor(c.last())) << c.page;
        // End drops a possible selection and puts the cursor behind the text, so that the digit is
        // added and does not replace anything.
        key(Qt::Key_End);
        key(Qt::Key_1);
        EXPECT_EQ(c.last()->gettext(), c.corrected) << c.page;
        key(Qt::Key_Return);
        // The count takes in the first attempt too, so exactly one request also proves that the
        // faulty form was not sent.
        ASSERT_TRUE(wait_for([&] { return server->requests_to(QString::fromLatin1(c.script)).size() == 1; })) << c.page;
        // The answer itself does not matter here, so the result is ignored. The registration goes
        // through, while the sign-in with "secre1" is refused because that address was registered
        // with "secret1". The lines below therefore cope with a box or none, and with a page that
        // has stayed or gone.
        wait_for([this] { return !box().isEmpty() || !rt::hud::showing(); });
        rt::hud::hide();
        if (!box().isEmpty())
            close_box();
        if (showing(QString::fromLatin1(c.page)))
            click(QStringLiteral("btnback"));
        advance(500);
    }
}

TEST_F(account_pages_test, without_a_server_the_forms_say_so_and_send_nothing)
{
    // The address is kept in the configuration and in the account object, so both are emptied.
    server_config::get().weburl = QString();
    account().urlstart = QString();
    const QString before = local_state();
    struct action {
        const char* page;
        std::function<void()> act;
    };
    // The first two act on empty fields, and still the missing server is reported and not an
    // invalid address, so that check comes before those of the form. The filled forms show the
    // same for Return in the last field.
    const action actions[] = {
        {"signinact", [this] { click(QStringLiteral("signinbutton")); }},
        {"signinact", [this] { click(QStringLiteral("remindbutton")); }},
        {"signinact",
         [this] {
             type(signinact::get().emailxpfloattextfield, QStringLiteral("ann@example.com"));
             type(signinact::get().passwordxpfloattextfield, QStringLiteral("secret1"));
             key(Qt::Key_Return);
         }},
        {"regnewact", [this] { click(QStringLiteral("buttoncreateaccount")); }},
        {"regnewact",
         [this] {
             regnewact& r = regnewact::get();
             type(r.edittextemail, QStringLiteral("ann@example.com"));
             type(r.edittextpassword, QStringLiteral("secret1"));
             type(r.edittextpasswordreentry, QStringLiteral("secret1"));
             key(Qt::Key_Return);
         }},
    };
    for (const action& a : actions) {
        open(QString::fromLatin1(a.page));
        a.act();
        // A short stretch of virtual time is enough because no reply is waited for. A message that
        // needed the network would not be there yet.
        advance(100);
        EXPECT_EQ(box(), "Message|This installation has no account server.") << a.page;
        EXPECT_FALSE(rt::toast::showing()) << a.page;  // one message
        EXPECT_FALSE(rt::hud::showing()) << a.page;
        close_box();
        EXPECT_TRUE(showing(QString::fromLatin1(a.page))) << a.page;
        click(QStringLiteral("btnback"));
        advance(500);
    }
    // The loopback server is still running, so a count of zero means that nothing was sent to it.
    EXPECT_EQ(server->request_count(), 0);
    EXPECT_EQ(local_state(), before);

    // Two languages, two themes, two sizes and two pages make sixteen pictures. The language is
    // switched before the pages open, so that they are built with its texts and direction.
    for (const bool arabic : {false, true}) {
        set_arabic(arabic);
        for (const bool dark : {false, true}) {
            for (const QSize size : {QSize(375, 667), QSize(360, 640)}) {
                // Gives names such as "dark_360x640_ar.png", or without "_ar" for English, so no
                // picture overwrites another.
                const QString tail = QStringLiteral("%1_%2x%3%4.png")
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(arabic ? QStringLiteral("_ar") : QString());
                for (const char* key : {"signinact", "regnewact"}) {
                    open(QString::fromLatin1(key), size.width(), size.height(), dark);
                    click(QLatin1String(key) == QLatin1String("signinact") ? QStringLiteral("signinbutton")
                                                                           : QStringLiteral("buttoncreateaccount"));
                    advance(100);
                    EXPECT_EQ(box().section(QLatin1Char('|'), 1),
                              arabic ? QString::fromUtf8("لا يوجد خادم حسابات في هذا التثبيت.")
                                     : QStringLiteral("This installation has no account server."));
                    save_png(QLatin1String(key) + QStringLiteral("_no_server_") + tail);
                    close_box();
                    click(QStringLiteral("btnback"));
                    advance(500);
                }
            }
        }
    }
    set_arabic(false);
}

TEST_F(account_pages_test, focus_scrolls_the_registration_form_to_the_field)
{
    // Landscape leaves a height of 375, too little for the form, so there is something to scroll.
    open(QStringLiteral("regnewact"), 667, 375);
    regnewact& r = regnewact::get();
    r.edittextpassword->requestfocusandshowkeyboard();
    advance(300);
    // The field's top, as far as the content scrolls.
    const int end = int(r.scrollview1->content_height() - r.scrollview1->height());
    EXPECT_GT(r.scrollview1->offset_y(), 0);
    // A field near the bottom cannot be brought to the top of the view. With content 600 high in a
    // view of 300 the offset ends at 300, so a field at 400 stops there while one at 200 is
    // reached exactly.
    EXPECT_EQ(r.scrollview1->offset_y(), qMin(int(r.edittextpassword->mbase->top()), end));
    r.edittextusername->requestfocusandshowkeyboard();
    advance(300);
    EXPECT_EQ(r.scrollview1->offset_y(), 0);  // the nickname has no handler: the others' loss of focus
}

TEST_F(account_pages_test, pictures_of_both_pages)
{
    // Eight combinations of language, theme and orientation with six pictures each make
    // forty-eight. Each round closes its box and leaves each page, so the next one starts from a
    // page built with its own settings.
    for (const bool arabic : {false, true}) {
        set_arabic(arabic);
        for (const bool dark : {false, true}) {
            for (const bool portrait : {true, false}) {
                const QString tail = QStringLiteral("%1_%2%3.png")
                                         .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                              portrait ? QStringLiteral("portrait") : QStringLiteral("landscape"),
                                              arabic ? QStringLiteral("_ar") : QString());
                const int w = portrait ? 375 : 667, h = portrait ? 667 : 375;
                open(QStringLiteral("signinact"), w, h, dark);
                save_png(QStringLiteral("signin_empty_") + tail);
                signinact& s = signinact::get();
                s.emailxpfloattextfield->settext(QStringLiteral("ann@example.com"));
                s.passwordxpfloattextfield->settext(QStringLiteral("secret1"));
                advance(300);
                save_png(QStringLiteral("signin_filled_") + tail);
                // Only the address is spoiled. The password stays valid, so the picture shows the
                // box with a single message, and the form is not sent.
                s.emailxpfloattextfield->settext(QStringLiteral("bad"));
                click(QStringLiteral("signinbutton"));
                save_png(QStringLiteral("signin_error_") + tail);
                close_box();
                click(QStringLiteral("btnback"));
                advance(500);

                open(QStringLiteral("regnewact"), w, h, dark);
                save_png(QStringLiteral("register_empty_") + tail);
                regnewact& r = regnewact::get();
                r.edittextusername->settext(QStringLiteral("Zoe"));
                r.edittextemail->settext(QStringLiteral("zoe@example.com"));
                r.edittextyob->settext(QStringLiteral("1986"));
                r.edittextpassword->settext(QStringLiteral("secret1"));
                // Differs from the first password in its last character, so the press below brings
                // up the error box instead of a registration.
                r.edittextpasswordreentry->settext(QStringLiteral("secret2"));
                advance(300);
                save_png(QStringLiteral("register_filled_") + tail);
                click(QStringLiteral("buttoncreateaccount"));
                save_png(QStringLiteral("register_error_") + tail);
                close_box();
                click(QStringLiteral("btnback"));
                advance(500);
            }
        }
    }
    set_arabic(false);
}

// Sign-in and registration while the writes after the exchange are refused: the settings file
// held by another program past the store's wait, gamedb.db or the settings file on a full disk,
// an I/O error on every file. The account is kept for the run, the person is told once about each
// file that did not take it, and the page goes on.
using condition = qv::test::write_condition;
using qv::test::name_of;

// The parameters are whether the flow is a registration, or else a sign-in, and which write
// condition it meets. The order in SetUp and TearDown matters here, because a connection belongs
// to the disk layer that was installed when it was opened.
class write_walk_accounts_test : public account_pages_test,
                                 public ::testing::WithParamInterface<std::tuple<bool, condition>> {
protected:
    void SetUp() override
    {
        failing_disk::install();  // every connection opened from here goes through it
        account_pages_test::SetUp();
        // The server's own file stays on the ordinary disk.
        failing_disk::uninstall();
        // Replaces the server that the base set-up made while the failing disk was in place.
        server = std::make_unique<loopback_server>();
        failing_disk::install();
        // The second server has an address of its own, so the configuration and the account object
        // are pointed at it again. The address saved by the base is not touched and is still the
        // one restored at the end.
        server_config::get().weburl = server->base_url();
        account().initialize(QStringLiteral("gamedb.db"), nullptr, server->base_url(), true);
    }
    void TearDown() override
    {
        // Disk faults and the hold on a file end before the base tears down, so that its own work
        // on the files is not refused as well.
        failing_disk::disarm();
        qv::test::let_go(holder);
        // Both callbacks refer to local variables of the test body, which no longer exist at this
        // point, so they are taken off before the remaining steps could call them.
        appstate::get().links.tell_kept_in_memory = nullptr;
        appstate::get().globalkvs.on_refused_writes(nullptr);
        account_pages_test::TearDown();
        // Removed after the base has torn down, so the layer is still there for the connections
        // that were opened through it.
        failing_disk::uninstall();
    }
    void fail(condition c) { qv::test::refuse_writes(c, rt::folders::documents(), holder); }
    // Passed to refuse_writes(), which can leave here the connection that holds a file as another
    // program would. let_go() ends that hold and can be called again in TearDown after a test has
    // already done so.
    std::unique_ptr<SQLite::Database> holder;
};

TEST_P(write_walk_accounts_test, the_account_is_kept_for_the_run_and_a_refused_write_told_once)
{
    const bool registers = std::get<0>(GetParam());
    const condition c = std::get<1>(GetParam());
    // Kept apart from the other refusals, because a held data file takes even the in-memory way
    // out from the sign-in and needs a second attempt below.
    const bool held = qv::test::info_of(c).data_held;
    QStringList kept_in_memory;
    appstate::get().links.tell_kept_in_memory = [&](const dbclass::setup_problem& p) { kept_in_memory << p.file; };
    int reported = 0;
    appstate::get().globalkvs.on_refused_writes([&] { ++reported; });
    log_capture log;
    const QString page = registers ? QStringLiteral("regnewact") : QStringLiteral("signinact");
    // A sign-in needs an account to find and scores to bring down. A registration starts with
    // neither, since it would be refused if the address were taken.
    if (!registers) {
        server->add_account(QStringLiteral("zoe@example.com"), QStringLiteral("secret1"), QStringLiteral("Zoe"), 1986);
        server->add_scores(server->account_id(QStringLiteral("zoe@example.com")), 20,
                           {QStringLiteral("Attention Training")}, {QStringLiteral("Zoe")});
    }
    open(page);
    // The refusal starts once the page is open, so it meets the writes of the flow and not those
    // of setting up.
    fail(c);
    if (registers) {
        regnewact& reg = regnewact::get();
        type(reg.edittextusername, QStringLiteral("Zoe"));
        type(reg.edittextemail, QStringLiteral("zoe@example.com"));
        type(reg.edittextyob, QStringLiteral("1986"));
        type(reg.edittextpassword, QStringLiteral("secret1"));
        type(reg.edittextpasswordreentry, QStringLiteral("secret1"));
        key(Qt::Key_Return);
    } else {
        signinact& s = signinact::get();
        type(s.emailxpfloattextfield, QStringLiteral("zoe@example.com"));
        type(s.passwordxpfloattextfield, QStringLiteral("secret1"));
        key(Qt::Key_Return);
        if (held) {
            // Nothing of the account could be stored, not even in memory: the sign-in says so and
            // the page stays; once the other program lets go, signing in again keeps it.
            ASSERT_TRUE(wait_for([&] { return box().contains(QLatin1String("The sign-in did not complete")); }))
                << box().toStdString();
            EXPECT_TRUE(showing(page));
            // The failed sign-in must not leave a half-made user behind, or the second attempt
            // would start from an account without data.
            EXPECT_TRUE(account().currentuser.AccountId.isEmpty());
            close_box();
            qv::test::let_go(holder);
            type(s.passwordxpfloattextfield, QStringLiteral("secret1"));
            key(Qt::Key_Return);
        }
    }
    // An account the data file did not take, or whose keys the settings file did not, is told over
    // its page before the page goes: kept until Quorvel closes, and why (the first file refusing).
    const bool data_refused = qv::test::info_of(c).data_refused && (registers || !held);
    // A held data file counts as refusing, in the line above, only for a registration. The sign-in
    // has been repeated after the hold ended, so by now its data has been stored and no box about
    // it is due.
    const bool settings_refused = qv::test::info_of(c).settings_refused;
    const QString session = QStringLiteral("Signed in for this session only|");
    // Ends on either outcome, the page left or the box showing. Which of the two was right is
    // decided by the next check.
    ASSERT_TRUE(wait_for([&] { return !showing(page) || box().startsWith(session); })) << box().toStdString();
    EXPECT_EQ(box().startsWith(session), data_refused || settings_refused) << box().toStdString();
    if (data_refused || settings_refused) {
        EXPECT_TRUE(showing(page));
        // The held conditions come first and io_error next, so what remains are the two full
        // disks. A registration under gamedb_held gives "held", and gamedb_full gives "full".
        const rt::failure_cause cause = held || c == condition::settings_held ? rt::failure_cause::held
                                        : c == condition::io_error            ? rt::failure_cause::disk
                                                                              : rt::failure_cause::full;
        // When both files refuse, as with an I/O error on every file, the box names the data file.
        const QString file = data_refused ? QStringLiteral("/gamedb.db") : QStringLiteral("/qvsettings.txt");
        // The advice differs because a registration has just created the account, while a sign-in
        // concerns one that the person already knows.
        EXPECT_TRUE(
            box().contains(registers ? QStringLiteral("sign in again with your e-mail address and password.")
                                     : QStringLiteral("the next time Quorvel starts, you will need to sign in again.")))
            << box().toStdString();
        EXPECT_TRUE(box().contains(cause_words::told(cause, misc::shown_path(rt::folders::documents() + file))))
            << box().toStdString();
        // The flow's other writes the data file refused for the same cause are told in the same box.
        EXPECT_EQ(box().contains(QStringLiteral("From now on Quorvel keeps your changes only until it closes.")),
                  data_refused && !held)
            << box().toStdString();
        save_png(QStringLiteral("kept_for_this_run_%1_%2.png").arg(page, QString::fromLatin1(name_of(c))));
        close_box();
    }
    // The flow reaches its next page.
    ASSERT_TRUE(wait_for([&] { return !showing(page); })) << box().toStdString();
    advance(500);
    // The checks below read the data file and the settings, so the hold ends before them.
    qv::test::let_go(holder);

    // What the run keeps: the account, its row and its scores.
    const QString id = QString::number(server->account_id(QStringLiteral("zoe@example.com")));
    EXPECT_EQ(account().currentuser.AccountId, id);
    // A registration under a held file keeps the account for the run only: its row was not saved
    // (told), and the settings do not name an account the data lacks.
    const bool stored = !(held && registers);
    // With no row in the table the query has no value and the text is empty, which is what an
    // account kept for the run only must give.
    EXPECT_EQ(rt::to_text(scalar(QStringLiteral("SELECT NAME || '/' || ACCOUNTID FROM USERS"))),
              stored ? "Zoe/" + id : QString());
    // The key is expected even under settings_held and settings_full: the store keeps in memory
    // what its file did not take. It is absent just for the registration under a held data file.
    EXPECT_EQ(appstate::get().globalkvs.containskey(QStringLiteral("ServerAccountID")), stored);
    if (stored) {
        EXPECT_EQ(rt::to_text(appstate::get().globalkvs.get(QStringLiteral("ServerAccountID"))), id);
    }
    if (!registers) {
        // Holds under the refusing conditions too, so the twenty scores are there for the run even
        // when gamedb.db did not take them.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES")).toInt(), 20);
    }
    // Told once about each file that did not take it (a refused data file with its account, a held one
    // in its own box).
    EXPECT_EQ(reported, settings_refused ? 1 : 0);
    EXPECT_EQ(kept_in_memory.size(), data_refused && held ? 1 : 0) << kept_in_memory.join('\n').toStdString();
    // A refused write has to be dealt with inside the flow. An exception that got away from it
    // would show up in the log under these words.
    EXPECT_FALSE(log.has(QStringLiteral("Unhandled exception"))) << log.lines.join('\n').toStdString();
}

// Two flows under five conditions make ten tests.
INSTANTIATE_TEST_SUITE_P(both_flows_under_every_condition, write_walk_accounts_test,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(condition::settings_held, condition::gamedb_full,
                                                              condition::settings_full, condition::io_error,
                                                              condition::gamedb_held)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, condition>>& info) {
                             // GoogleTest needs a unique name of letters, digits and underscores
                             // for each parameter. The flow and the condition together give one,
                             // such as the prefix "registration_" followed by the name of the
                             // condition.
                             return std::string(std::get<0>(info.param) ? "registration_" : "sign_in_") +
                                    name_of(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace qv::test
