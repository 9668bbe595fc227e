#include <gtest/gtest.h>

#include "account_fixture.h"
#include "accounts/accounts_wiring.h"
#include "misc/misc.h"
#include "misc/misc_wiring.h"

using namespace qv;

namespace {
// The module that start-up would be: counts the events it receives by name.
class parent_module : public rt::sub_host {
public:
    parent_module()
    {
        def(QStringLiteral("DbUserAccount_NoAccountFound"), [this] { events << QStringLiteral("NoAccountFound"); });
        def(QStringLiteral("SignedIn"), [this] { events << QStringLiteral("SignedIn"); });
    }
    QStringList events;
};
}  // namespace

class account_start_test : public test::account_test {
protected:
    void start()
    {
        account().initialize(QStringLiteral("gamedb.db"), &parent, server->base_url(), false);
        account().urlstart = server->base_url();
    }
    void add_user(const QString& name, const QVariant& accountid,
                  const QString& email = QStringLiteral("u@example.com"))
    {
        account().localuserdatabase.exec(QStringLiteral("INSERT INTO USERS (NAME, EMAIL, UNIQUEID, PHOTOURL, "
                                                        "ACCOUNTID, YOB) VALUES (?, ?, 'U-1', 'pic', ?, 1990)"),
                                         {name, email, accountid});
    }
    parent_module parent;
};

TEST_F(account_start_test, first_run_raises_no_account_found_once_after_returning)
{
    start();
    EXPECT_TRUE(parent.events.isEmpty());  // delayed: after initialize returned
    clock_->run_pending();
    EXPECT_EQ(parent.events, QStringList{"NoAccountFound"});
    EXPECT_FALSE(account().currentuser.IsInitialized);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='USERS'")).toString(), "1");
}

TEST_F(account_start_test, a_stored_account_is_found_by_the_first_users_row)
{
    account().initialize(QStringLiteral("gamedb.db"), &parent, server->base_url(), true);  // creates USERS only
    add_user(QStringLiteral("Ann"), 123);
    start();
    clock_->run_pending();
    EXPECT_EQ(parent.events, QStringList{"SignedIn"});
    const userrecord& u = account().currentuser;
    EXPECT_TRUE(u.IsInitialized);
    EXPECT_EQ(u.UserName, "Ann");
    EXPECT_EQ(u.UserEmail, "u@example.com");
    EXPECT_EQ(u.PhotoURL, "pic");
    EXPECT_EQ(u.AccountId, "123");
    EXPECT_EQ(server->request_count(), 0);
}

TEST_F(account_start_test, rows_without_account_id_are_no_account)
{
    account().initialize(QStringLiteral("gamedb.db"), &parent, server->base_url(), true);
    add_user(QStringLiteral("Ann"), QVariant());
    start();
    clock_->run_pending();
    EXPECT_EQ(parent.events, QStringList{"NoAccountFound"});

    // The same rows are found by the stored upper-case unique id.
    kvs().put(QStringLiteral("UNIQUEID"), QStringLiteral("U-1"));
    parent.events.clear();
    start();
    clock_->run_pending();
    EXPECT_EQ(parent.events, QStringList{"SignedIn"});
    EXPECT_EQ(account().currentuser.AccountId, "null");
}

TEST_F(account_start_test, a_stored_name_with_an_apostrophe_is_read_without_it_and_the_server_is_told)
{
    server->add_account(QStringLiteral("u@example.com"), QStringLiteral("pw1234"), QStringLiteral("O'Neil"), 1990);
    account().initialize(QStringLiteral("gamedb.db"), &parent, server->base_url(), true);
    add_user(QStringLiteral("O'Neil"), 1);
    start();
    EXPECT_EQ(account().currentuser.UserName, "ONeil");
    ASSERT_TRUE(wait([this] { return server->requests_to(QStringLiteral("_update_name.php")).size() == 1; }));
    const test::server_request r = server->requests_to(QStringLiteral("_update_name.php"))[0];
    EXPECT_EQ(r.field_names(), (QStringList{"platform", "id", "oldnickname", "newnickname"}));
    EXPECT_EQ(r.field(QStringLiteral("oldnickname")), "O'Neil");
    EXPECT_EQ(r.field(QStringLiteral("newnickname")), "ONeil");
    ASSERT_TRUE(wait([this] { return server->account(1).value(1) == QLatin1String("ONeil"); }));
}

TEST_F(account_start_test, an_authentication_user_skips_the_no_account_event_and_counts_once)
{
    account().auth.set_current_user(auth_user{true, QStringLiteral("Gail"), QStringLiteral("g@example.com"),
                                              QStringLiteral("pic"), QStringLiteral("uid-1")});
    kvs().put(QStringLiteral("ServerAccountLoggedIn"), true);
    kvs().put(QStringLiteral("ServerAccountID"), QStringLiteral("55"));
    start();
    clock_->run_pending();
    EXPECT_TRUE(parent.events.isEmpty());
    EXPECT_TRUE(account().appuser.IsInitialized);
    EXPECT_EQ(account().currentuser.UserName, "Gail");
    EXPECT_EQ(account().currentuser.AccountId, "55");
    EXPECT_EQ(account().currentuser.YOB, -1);
    EXPECT_EQ(db().playername, "Gail");
    EXPECT_TRUE(kvs().get_bool(QStringLiteral("SignedIn"), false));

    account().auth_signedin(auth_user{true, QStringLiteral("Other"), QStringLiteral("o@example.com"), {}, {}});
    EXPECT_EQ(account().currentuser.UserName, "Gail");
}

TEST_F(account_start_test, saving_the_account_writes_one_row_per_address_and_the_stored_player_id)
{
    account().initialize(QStringLiteral("gamedb.db"), &parent, server->base_url(), true);
    userrecord& u = account().currentuser;
    u.Initialize();
    u.UserName = QStringLiteral("Ann");
    u.UserEmail = QStringLiteral("Ann@Example.com");
    u.AccountId = QStringLiteral("42");
    u.LocalUniqueId = QStringLiteral("L-1");
    u.YOB = 1990;
    account().local_saveuserafterlogin();
    u.UserEmail = QStringLiteral("ann@example.COM");
    u.LocalUniqueId = QStringLiteral("L-2");
    account().local_saveuserafterlogin();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM USERS")).toString(), "1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(ACCOUNTID) || NAME || UNIQUEID FROM USERS")).toString(),
              "integerAnnL-1");
    EXPECT_EQ(kvs().get(QStringLiteral("uniqueid")).toString(), "L-2");

    u.UserName = QString();
    u.UserEmail = QStringLiteral("b@example.com");
    account().local_saveuserafterlogin();
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAME FROM USERS WHERE EMAIL='b@example.com'")).toString(), "Default user");

    const rowlist players = account().createplayerfromaccount();
    ASSERT_EQ(players.size(), 2);
    EXPECT_EQ(players[0].value(QStringLiteral("name")).toString(), "Ann");
    EXPECT_EQ(players[0].value(QStringLiteral("age")).toString(), db().calcagerangefromyob(1990));
}

TEST_F(account_start_test, server_texts_go_into_users_as_values)
{
    account().initialize(QStringLiteral("gamedb.db"), &parent, server->base_url(), true);
    userrecord& u = account().currentuser;
    u.Initialize();
    u.UserName = QStringLiteral("x'); DROP TABLE USERS; --");
    u.UserEmail = QStringLiteral("o'hara@example.com' OR '1'='1");
    u.PhotoURL = QStringLiteral("'");
    u.AccountId = QStringLiteral("1 OR 1=1");
    account().local_saveuserafterlogin();
    account().local_saveuserafterlogin();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM USERS")).toString(), "1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAME || '|' || EMAIL || '|' || PHOTOURL || '|' || ACCOUNTID FROM USERS"))
                  .toString(),
              u.UserName + QLatin1Char('|') + u.UserEmail + QStringLiteral("|'|1 OR 1=1"));
}

TEST_F(account_start_test, clearing_all_data_closes_the_account_connection_with_the_data_objects)
{
    start();
    connect_accounts_layer();
    ASSERT_TRUE(account().localuserdatabase.is_initialized());
    EXPECT_TRUE(misc::get().clearthedatanow());
    clear_layer_links();
    EXPECT_FALSE(account().localuserdatabase.is_initialized());
    EXPECT_TRUE(db().sql1.is_initialized());  // the data object's fresh database
}
