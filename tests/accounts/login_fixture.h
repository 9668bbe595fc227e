#pragma once
// Account-page tests: the whole start in a temporary home (see startup_test), the loopback server
// as the scripts' host and as the sign-in provider ("google" and "apple" configured for it), and a
// browser that follows the provider's redirect as a person's browser would.
#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <memory>

#include "../app/app_fixture.h"
#include "accounts/appleauthbutton.h"
#include "accounts/login.h"
#include "accounts/oauth_signin.h"
#include "accounts/server_config.h"
#include "misc/pagerecords.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/desktop.h"
#include "platform_ui/hud.h"
#include "platform_ui/label.h"
#include "support/loopback_server.h"

namespace qv::test {

class login_test : public startup_test {
protected:
    void SetUp() override
    {
        startup_test::SetUp();
        server = std::make_unique<loopback_server>();
        server_config::get().weburl = server->base_url();
        server->set_provider_user(
            {QStringLiteral("sub-1"), QStringLiteral("ann@example.com"), QStringLiteral("Ann Lee"), QString()});
        saved_providers_ = oauth_config::get().providers;
        // The page's process globals outlive a restart; each test starts its own process.
        page().lastloggedin = 0;
        page().lastsceenwidth = 0;
        page().darkmodechanging = false;
        set_providers(true);
        rt::desktop::set_url_opener([this](const QString& url) {
            opened << url;
            QNetworkReply* r = browser_.get(QNetworkRequest(QUrl(url)));
            QObject::connect(r, &QNetworkReply::finished, r, &QObject::deleteLater);
            return true;
        });
    }
    void TearDown() override
    {
        rt::desktop::set_url_opener(nullptr);
        oauth_config::get().providers = saved_providers_;
        startup_test::TearDown();
        server.reset();
    }

    void set_providers(bool on)
    {
        oauth_config::get().providers.clear();
        if (!on)
            return;
        for (const char* name : {"google", "apple"}) {
            oauth_provider p;
            p.name = QString::fromLatin1(name);
            p.client_id = QStringLiteral("quorvel-desktop");
            p.authorization_url = server->authorization_url();
            p.token_url = server->token_url();
            p.issuer = server->provider_issuer();
            oauth_config::get().providers.insert(p.name, p);
        }
    }
    static login& page() { return login::get(); }
    static dbuseraccount& account() { return dbuseraccount::instance(); }
    static dbclass& db() { return starter::get().db; }
    bool shows(const QString& name) const
    {
        rt::view* v = find(name);
        return v && v->isVisible();
    }
    // The text of the message dialog or box showing ("" when none).
    QString message() const
    {
        for (const char* name : {"messagelabel", "msgboxtext"})
            if (rt::view* text = find(QString::fromLatin1(name)); text && text->isVisible())
                return text->text();
        return {};
    }
    void press(const QString& name)
    {
        click(name);
        advance(10);
    }
    // Opens the account page as the settings page does.
    // Starts the application dark or light, in Arabic or English, at that size.
    void start_looking(bool dark, bool arabic, QSize size)
    {
        store("DarkMode", dark);
        if (arabic) {
            store("languageoverride", 1);
            store("lang", 6);
        }
        resize_window(size.width(), size.height());
        start();
    }
    // Closes the application and removes its database and settings, for another first start.
    void start_over()
    {
        pagestack::get().restart = nullptr;
        window().nav()->set_pages({});
        settle();
        rt::run_all_globals();
        settle();
        QFile::remove(home() + QStringLiteral("/gamedb.db"));
        QFile::remove(home() + QStringLiteral("/qvsettings.txt"));
        account().auth.reset();
    }
    void open_from_settings()
    {
        pagestack::get().open(QStringLiteral("Login"), logindata{true, QStringLiteral("iconpro100.png")});
        advance(300);
    }
    // The rows of USERS as "name|email|accountid".
    QStringList users() const
    {
        QStringList out;
        const bool table = rt::read_int(db().sql1.exec_query_single_result(
                               QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='USERS'"))) > 0;
        if (!table)
            return out;  // a fresh database: the account object makes the table at its start
        rt::resultset rs = db().sql1.exec_query(QStringLiteral("SELECT NAME, EMAIL, ACCOUNTID FROM USERS"));
        while (rs.next())
            out << QStringList{rt::to_text(rs.value(0)), rt::to_text(rs.value(1)), rt::to_text(rs.value(2))}.join(
                QLatin1Char('|'));
        return out;
    }
    // Whether an account deletion's mark is kept (gamedb.db's, or an earlier edition's in the settings).
    static bool deletion_marked() { return dbuseraccount::read_deletion_mark().has_value(); }
    // A provider sign-in from the page's button, up to the page's signed-in refresh (a person
    // takes longer than the page's 5000 ms between two refreshes).
    void sign_in_with_provider()
    {
        advance(6000);
        const int before = int(server->requests_to(QStringLiteral("_oath_login.php")).size());
        click(QStringLiteral("btnsigningoogle"));
        ASSERT_TRUE(wait_for([&] {
            // The account id comes before the handlers of a new account have run; the stored
            // sign-in comes last.
            return server->requests_to(QStringLiteral("_oath_login.php")).size() > before && !rt::hud::showing() &&
                   account().currentuser.AccountId.toInt() > 0 &&
                   st().globalkvs.get_bool(QStringLiteral("ServerAccountLoggedIn"), false);
        }));
        advance(300);
    }

    std::unique_ptr<loopback_server> server;
    QStringList opened;  // addresses handed to the browser

private:
    QNetworkAccessManager browser_;
    QMap<QString, oauth_provider> saved_providers_;
};

}  // namespace qv::test
