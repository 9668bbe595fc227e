// What the account page promises about a later start rests on what the files hold: a deletion's
// mark the data file refused, and the year of birth a start sends again.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>

#include "accounts/account_deletion.h"
#include "login_fixture.h"
#include "misc/cause_words.h"
#include "misc/misc.h"
#include "support/failing_disk.h"
#include "support/log_capture.h"

using namespace qv;
using qv::test::login_test;

namespace {

class login_kept_test : public login_test {
protected:
    void TearDown() override
    {
        test::failing_disk::disarm();
        login_test::TearDown();
        test::failing_disk::uninstall();
    }
    // Answers the boxes over the page (OK) until one shows that text; false when none comes.
    bool answer_until(const QString& part)
    {
        return wait_for([&] {
            const QString shown = message();
            if (shown.contains(part))
                return true;
            if (!shown.isEmpty())
                press(QStringLiteral("btnpositive"));
            return false;
        });
    }
    qsizetype deletions() const { return server->requests_to(QStringLiteral("_delete_account.php")).size(); }
};

// The data file fails its writes and the deletion's answer does not come: the mark is not on
// file, so no later start can finish the deletion. The box says so, with the file's cause,
// and offers to send it again now: Enter (Cancel) sends nothing more; Try Again sends it, and a
// refusal then (the request before deleted the account) asks whether to clear the data.
TEST_F(login_kept_test, a_deletion_whose_mark_the_disk_refused_promises_no_later_start_and_can_be_sent_again)
{
    using fault = test::loopback_server::fault;
    test::failing_disk::install();  // the stores open through it
    start();
    sign_in_with_provider();
    open_from_settings();
    test::failing_disk::arm(QStringLiteral("/gamedb.db"), SQLITE_IOERR_WRITE, true);
    const QString unkept = QString::fromUtf8(account_deletion::unkept_text);
    const QString cause = cause_words::told(rt::failure_cause::disk, misc::shown_path(home() + "/gamedb.db"));
    const struct {
        const char* name;
        fault server;
        bool again;
    } cases[] = {{"no answer, then Cancel", fault::hold, false}, {"the answer cut, then Try Again", fault::drop, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype sent = deletions();
        server->inject(c.server, 1, QStringLiteral("_delete_account.php"));
        press(QStringLiteral("btndeleteaccount"));
        press(QStringLiteral("btnpositive"));
        if (c.server == fault::hold) {
            ASSERT_TRUE(wait_for([&] { return server->held_count() == 1; }));
            test::wait_until([] { return false; }, 300);  // the request's end of sending reaches the job
            advance(http_job::default_timeout_ms + 1);
        }
        ASSERT_TRUE(answer_until(unkept)) << message().toStdString();
        const QString shown = message();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("The server did not answer. ") + unkept)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(cause)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8(account_deletion::try_again_text))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("the next time Quorvel starts, unless"))) << shown.toStdString();
        EXPECT_EQ(deletions(), sent + 1);
        EXPECT_FALSE(dbuseraccount::deletion_mark_on_file());
        if (!c.again) {
            save_png(QStringLiteral("deletion_mark_not_kept.png"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // Enter keeps the account
            advance(300);
            EXPECT_EQ(message(), "");
            EXPECT_EQ(deletions(), sent + 1);
            EXPECT_FALSE(users().isEmpty());
            continue;
        }
        press(QStringLiteral("btnpositive"));
        ASSERT_TRUE(answer_until(QString::fromUtf8(account_deletion::refused_text))) << message().toStdString();
        EXPECT_EQ(deletions(), sent + 2);
        press(QStringLiteral("btnnegative"));  // Clear Data
        ASSERT_TRUE(wait_for([&] { return top_key() == QLatin1String("Login") && users().isEmpty(); }));
    }
    server->release();
}

// A provider sign-in on a first start while the disk fails every write, or only the settings file's
// writes (the account's row is in gamedb.db, but not the keys a later start signs in with): the
// account is kept until Quorvel closes, and the account page says so before it goes, naming the
// file that did not take it.
TEST_F(login_kept_test, a_provider_sign_in_kept_until_quorvel_closes_is_told_before_the_account_page_goes)
{
    const QString title = QStringLiteral("Signed in for this session only");
    for (const bool every_file : {true, false}) {
        SCOPED_TRACE(every_file ? "every file" : "the settings file");
        test::failing_disk::install();  // the stores open through it
        start();
        ASSERT_EQ(top_key(), "Login");
        if (every_file)
            test::failing_disk::arm_every_file(SQLITE_IOERR_WRITE);
        else
            test::failing_disk::arm(QStringLiteral("/qvsettings.txt"), SQLITE_IOERR_WRITE, true);
        sign_in_with_provider();
        const auto told = [&] {
            rt::view* t = find(QStringLiteral("dialogtitle"));
            return t && t->isVisible() && t->text() == title;
        };
        // The other boxes of the refusals come first; the account page stays until this one is answered.
        ASSERT_TRUE(wait_for([&] {
            if (told() || top_key() != QLatin1String("Login"))
                return true;
            if (!message().isEmpty())
                press(QStringLiteral("btnpositive"));
            return false;
        }));
        ASSERT_TRUE(told()) << message().toStdString();
        EXPECT_EQ(top_key(), "Login");
        EXPECT_TRUE(message().contains(QStringLiteral("you will need to sign in again"))) << message().toStdString();
        const QString file = every_file ? QStringLiteral("/gamedb.db") : QStringLiteral("/qvsettings.txt");
        EXPECT_TRUE(message().contains(cause_words::told(rt::failure_cause::disk, misc::shown_path(home() + file))))
            << message().toStdString();
        save_png(every_file ? QStringLiteral("provider_kept_for_this_run.png")
                            : QStringLiteral("provider_sign_in_not_on_the_settings_file.png"));
        press(QStringLiteral("btnpositive"));
        advance(300);
        ASSERT_TRUE(wait_for([&] { return top_key() == QLatin1String("Main2"); })) << message().toStdString();
        test::failing_disk::disarm();
        test::failing_disk::uninstall();
        start_over();
    }
}

// Signing out on a disk that cannot make the settings file again: the data is cleared, the run goes
// on with its settings in memory, and the start that follows says that what is set now is not
// kept, and why.
TEST_F(login_kept_test, a_sign_out_whose_settings_file_cannot_be_made_again_goes_on_and_tells_it)
{
    test::log_capture log;
    test::failing_disk::install();  // the stores open through it
    start();
    sign_in_with_provider();
    open_from_settings();
    ASSERT_EQ(top_key(), "Login");
    test::failing_disk::arm_opens(QStringLiteral("/qvsettings.txt"), SQLITE_IOERR);
    press(QStringLiteral("btnsignout"));
    press(QStringLiteral("btnpositive"));
    const QString cause = cause_words::told(rt::failure_cause::disk, misc::shown_path(home() + "/qvsettings.txt"));
    ASSERT_TRUE(wait_for([&] { return message().contains(cause); })) << message().toStdString();
    save_png(QStringLiteral("sign_out_settings_not_made_again.png"));
    EXPECT_TRUE(st().globalkvs.in_memory());
    EXPECT_EQ(users(), QStringList());
    EXPECT_FALSE(log.has(QStringLiteral("Unhandled exception"))) << log.lines.join('\n').toStdString();
    EXPECT_FALSE(message().contains(QStringLiteral("could not complete"))) << message().toStdString();
}

// A signed-in player born in 1975 whose year is still to be sent (the flag in gamedb.db, or an
// earlier edition's in the settings): the start sends the stored year and range (not the values of
// a player not read yet), and the flag clears once the server took them.
TEST_F(login_kept_test, the_start_sends_the_stored_year_of_birth_and_range)
{
    for (const bool earlier_edition : {false, true}) {
        SCOPED_TRACE(earlier_edition ? "the settings' flag" : "the data file's flag");
        start();
        sign_in_with_provider();
        const QString name = db().playername;
        ASSERT_FALSE(name.isEmpty());
        st().globalkvs.put(QStringLiteral("playername"), name);
        st().globalkvs.put(QStringLiteral("yob"), 1975);
        st().globalkvs.put(QStringLiteral("age"), db().calcagerangefromyob(1975));
        if (earlier_edition) {
            db().sql1.exec(QStringLiteral("DELETE FROM MARKS WHERE MARK=?"),
                           {name + QStringLiteral("YOBUpdateNeeded")});
            st().globalkvs.put(name + QStringLiteral("YOBUpdateNeeded"), 1);
        } else {
            ASSERT_TRUE(db().set_yob_update_needed(name, true));
        }
        const QString range = db().calcagerangefromyob(1975);
        ASSERT_FALSE(range.isEmpty());
        const qsizetype sent = server->requests_to(QStringLiteral("_update_yob.php")).size();
        pagestack::get().exitapplication();  // the next start
        settle();
        advance(300);
        ASSERT_TRUE(wait_for([&] {
            return server->requests_to(QStringLiteral("_update_yob.php")).size() > sent &&
                   db().yob_update_needed(name) == false;
        }));
        EXPECT_FALSE(st().globalkvs.containskey(name + QStringLiteral("YOBUpdateNeeded")));
        const auto request = server->requests_to(QStringLiteral("_update_yob.php")).last();
        EXPECT_EQ(request.field(QStringLiteral("yob")), QStringLiteral("1975"));
        EXPECT_EQ(request.field(QStringLiteral("age_range")), range);
        EXPECT_EQ(request.field(QStringLiteral("nickname")), name);
        start_over();
    }
}

}  // namespace
