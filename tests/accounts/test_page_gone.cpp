// The person leaves the page while its server call runs, and the call then fails: the failure is
// no longer taken by the page that waited, so it is told once over the page now showing. Walked
// for the sign-in, the password change, the year of birth's update and the deletion's request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "accounts/signinact.h"
#include "dialogs/floattextfield2.h"
#include "login_fixture.h"
#include "platform/log.h"
#include "platform_ui/failure_notice.h"
#include "support/last_resort_witness.h"

using namespace qv;
using qv::test::login_test;

namespace {

class page_gone_test : public login_test {
protected:
    void TearDown() override
    {
        rt::set_log_sink(nullptr);
        login_test::TearDown();
    }
    // The call fails where it logs `line` (after the server's reply, inside the call): an
    // exception the call does not catch, once.
    static void fail_at(const QString& line)
    {
        rt::set_log_sink([line, armed = true](int, const QString& text, QRgb) mutable {
            if (armed && text.contains(line)) {
                armed = false;
                throw std::runtime_error("the reply could not be read");
            }
        });
    }
    // Types into the focused field (replacing its text) and presses Enter.
    void enter(const QString& text)
    {
        advance(20);
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
        advance(10);
    }
    void fill_signin(const QString& email, const QString& password)
    {
        click(QStringLiteral("btnsigninemail"));
        advance(500);
        ASSERT_EQ(top_key(), "signinact");
        signinact::get().emailxpfloattextfield->settext(email);
        signinact::get().passwordxpfloattextfield->settext(password);
        settle();
    }
};

}  // namespace

TEST_F(page_gone_test, a_call_that_fails_after_its_page_went_is_told_once_over_the_page_now_showing)
{
    const struct {
        const char* flow;
        const char* script;
        const char* reply;  // what the server answers once released
        const char* fails_at;
        std::function<void()> begin;  // up to the request on its way
    } flows[] = {
        {"sign-in", "_login.php", "{}", "Login: the reply lacks \"status\"",
         [&] {
             start();
             fill_signin(QStringLiteral("ann@example.com"), QStringLiteral("secret1"));
             click(QStringLiteral("signinbutton"));
         }},
        {"password change", "_forgotpassword.php", "{}", "reply lacks \"status\"",
         [&] {
             start();
             fill_signin(QStringLiteral("ann@example.com"), QString());
             click(QStringLiteral("remindbutton"));
         }},
        // A stored player without a year: choosing him asks for it, and the age goes to the server.
        {"year of birth", "_update_yob_guest.php", "not json", "a background request failed",
         [&] {
             store("AccountSkip", 1);
             store("playername", QStringLiteral("Bea"));
             store("uniqueid", QStringLiteral("ID-B"));
             store("age", QStringLiteral("25-30"));
             store("yob", 1999);
             start();
             advance(10);
             db().sql1.exec(QStringLiteral("INSERT INTO GAMERS (NAME, UNIQUEID, AGE) VALUES ('Cal', 'ID-C', '25-30')"));
             click(QStringLiteral("pnlback2"));
             advance(300);
             ASSERT_EQ(top_key(), "SettingsPage");
             click(QStringLiteral("btnchangeplayer"));
             advance(50);
             choose_action(QStringLiteral("Cal"), 10);
             enter(QStringLiteral("1980"));
         }},
        {"deletion", "_delete_account.php", "{}", "DeleteAccount: the reply lacks \"status\"",
         [&] {
             start();
             sign_in_with_provider();
             open_from_settings();
             press(QStringLiteral("btndeleteaccount"));
             press(QStringLiteral("btnpositive"));
         }},
    };
    for (const auto& f : flows) {
        SCOPED_TRACE(f.flow);
        const QString script = QString::fromLatin1(f.script);
        server->set_reply(script, QByteArray(f.reply));
        server->inject(test::loopback_server::fault::hold, 1, script);
        test::expect_last_resort expected;
        f.begin();
        ASSERT_TRUE(wait_for([&] { return server->held_count() == 1; }));
        const QString page = top_key();
        pagestack::get().goback(page);  // closed as Back closes it (the progress display keeps taps off)
        advance(300);
        ASSERT_NE(top_key(), page);
        fail_at(QString::fromLatin1(f.fails_at));
        server->release();
        ASSERT_TRUE(wait_for([&] { return expected.count() > 0; })) << f.fails_at;
        advance(300);
        EXPECT_EQ(expected.reports(), QStringList{"a coroutine: the reply could not be read"});
        EXPECT_TRUE(rt::failure_notice::showing());
        EXPECT_FALSE(message().isEmpty());
        save_png(QStringLiteral("page_gone_%1.png").arg(QString::fromLatin1(f.script).mid(1).section('.', 0, 0)));
        rt::set_log_sink(nullptr);
        rt::hud::hide();  // a page's progress display outlives a page closed under it
        start_over();
    }
}
