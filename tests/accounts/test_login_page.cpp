// The account page: its layouts' numbers, the provider sign-in through the system browser, a
// person signing in, renaming, signing out and deleting the account, the keys and the pictures.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include "accounts/appleauthbutton.h"
#include "login_fixture.h"
#include "platform_ui/layout.h"
#include "platform_ui/switch_view.h"

using namespace qv;
using qv::test::login_test;

TEST(login_layout, the_landscape_row_height_follows_the_scripts)
{
    struct row_case {
        bool providers;
        double H, label1_bottom, height;
        int row;
    };
    const row_case cases[] = {{true, 260, 60, 42.375, 42}, {false, 260, 60, 57.5, 57}, {false, 260, 0, 57.5, 57}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(login::rowheight(c.H, c.label1_bottom, c.providers), c.height);
        EXPECT_EQ(int(login::rowheight(c.H, c.label1_bottom, c.providers)), c.row);
    }
}

TEST(login_nonce, nonces_are_32_characters_of_the_alphabet_without_w_and_hash_to_64_hex_digits)
{
    const QRegularExpression alphabet(QStringLiteral("^[0-9A-VX-Za-z._-]{32}$"));
    QStringList seen;
    for (int i = 0; i < 200; ++i) {
        const QString nonce = appleauthbutton::randomNonce(32);
        EXPECT_TRUE(alphabet.match(nonce).hasMatch()) << nonce.toStdString();
        EXPECT_FALSE(nonce.contains(QLatin1Char('W')));
        EXPECT_FALSE(seen.contains(nonce));
        seen << nonce;
        const QString hash = appleauthbutton::stringBySha256HashingString(nonce);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(hash).hasMatch());
    }
    EXPECT_EQ(appleauthbutton::stringBySha256HashingString(QStringLiteral("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(appleauthbutton::randomNonce(0), "");
    EXPECT_EQ(appleauthbutton::randomNonce(100).size(), 100);
}

TEST(login_yobcheck, the_year_check_of_2024)
{
    const std::pair<const char*, bool> cases[] = {{"1909", true}, {"2019", true},  {"1908", false}, {"2020", false},
                                                  {"199", false}, {"abcd", false}, {"", false}};
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(login::yobcheck(QString::fromLatin1(text), 2024), ok) << text;
}

TEST(login_token, an_id_token_is_taken_only_from_its_issuer_for_this_client_unexpired_with_the_nonce)
{
    oauth_provider p;
    p.name = QStringLiteral("google");
    p.client_id = QStringLiteral("client");
    p.issuer = QStringLiteral("https://issuer.example");
    const auto token = [](QJsonObject claims) {
        const auto b64 = [](const QJsonObject& o) {
            return QJsonDocument(o)
                .toJson(QJsonDocument::Compact)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        };
        return QString::fromLatin1(b64({{QStringLiteral("alg"), QStringLiteral("none")}}) + '.' + b64(claims) + ".sig");
    };
    const qint64 now_ms = 1'800'000'000'000;
    const QJsonObject good{{"iss", p.issuer},      {"aud", p.client_id},
                           {"exp", 1'800'000'100}, {"nonce", "n1"},
                           {"sub", "42"},          {"email", "ann@example.com"},
                           {"name", "Ann"},        {"picture", "https://pics.example/a.png"}};
    const auto user = oauth::verified_user(token(good), p, QStringLiteral("n1"), now_ms);
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->Email, "ann@example.com");
    EXPECT_EQ(user->Uid, "42");
    EXPECT_EQ(user->DisplayName, "Ann");
    EXPECT_EQ(user->IdToken, token(good));

    struct bad_case {
        const char* key;
        QJsonValue value;
        const char* why;
    };
    const bad_case cases[] = {{"iss", "https://other.example", "another issuer"},
                              {"aud", "other-client", "meant for another client"},
                              {"exp", 1'799'999'900, "expired"},
                              {"nonce", "n2", "another nonce"},
                              {"email", "", "no user"}};
    for (const auto& c : cases) {
        QJsonObject claims = good;
        claims.insert(QLatin1String(c.key), c.value);
        QString why;
        EXPECT_FALSE(oauth::verified_user(token(claims), p, QStringLiteral("n1"), now_ms, &why)) << c.key;
        EXPECT_EQ(why, QLatin1String(c.why)) << c.key;
    }
    QJsonObject listed = good;
    listed.insert(QStringLiteral("aud"), QJsonArray{"x", p.client_id});
    EXPECT_TRUE(oauth::verified_user(token(listed), p, QStringLiteral("n1"), now_ms));
    EXPECT_FALSE(oauth::verified_user(QStringLiteral("not.a-token"), p, QStringLiteral("n1"), now_ms));
}

TEST_F(login_test, landscape_rows_follow_the_scripts_in_both_layouts)
{
    for (const bool providers : {true, false}) {
        set_providers(providers);
        resize_window(568, 320);
        start();
        ASSERT_EQ(top_key(), "Login");
        EXPECT_EQ(login::layoutname(), providers ? "Welcome" : "Welcome_No_Oauth");
        const double H = page().holderpanel->height();
        EXPECT_EQ(H, 260);
        const double expected = login::rowheight(H, page().label1->bottom(), providers);
        if (providers) {
            EXPECT_EQ(page().label1->bottom(), 60);
        }
        EXPECT_EQ(page().btnsigninemail->height(), int(expected));
        EXPECT_EQ(page().btncreateaccount->height(), int(expected));
        EXPECT_EQ(page().btnskip->height(), int(expected));
        EXPECT_EQ(page().btnskip->top(), page().btnsignout->top());
        EXPECT_EQ(page().btndeleteaccount->frame(), page().btnsigninemail->frame());
        EXPECT_EQ(page().btnsigninemail->left(), 568 / 2 + 5);
        EXPECT_EQ(page().btnsigninemail->right(), 568 - 5);
        if (providers) {
            EXPECT_EQ(page().btnsigningoogle->height(), 42);
            EXPECT_EQ(page().btnsigningoogle->top(), page().label1->bottom() + 5);
            EXPECT_EQ(page().btnsigningoogle->left(), page().appleauthbutton1->base()->right() + 5);
        } else {
            EXPECT_EQ(page().btnsigninemail->height(), 57);
        }
        pagestack::get().restart = nullptr;
        window().nav()->set_pages({});
        settle();
        rt::run_all_globals();
        settle();
    }
}

TEST_F(login_test, portrait_centres_the_column_and_the_two_sign_in_buttons_span_the_provider_button)
{
    start();
    const double W = page().holderpanel->width();
    rt::view* apple = page().appleauthbutton1->base();
    EXPECT_NEAR(apple->left() + apple->width() / 2, W / 2, 1);
    EXPECT_EQ(page().btnsigningoogle->left(), apple->left());
    EXPECT_EQ(page().btnsigningoogle->right(), int(W / 2 - 5));
    EXPECT_EQ(page().btnsigninemail->left(), int(W / 2 + 5));
    EXPECT_EQ(page().btnsigninemail->right(), apple->right());
    EXPECT_EQ(page().btnskip->width(), int(0.45 * W));
    EXPECT_NEAR(page().btnskip->left() + page().btnskip->width() / 2, W / 2, 1);
    EXPECT_NEAR(page().btnsignout->left() + page().btnsignout->width() / 2, W / 2, 1);
    EXPECT_FALSE(shows(QStringLiteral("btnsignout")));
    EXPECT_FALSE(shows(QStringLiteral("btndeleteaccount")));
}

TEST_F(login_test, without_a_configured_provider_the_page_has_no_provider_buttons)
{
    set_providers(false);
    start();
    EXPECT_EQ(login::layoutname(), "Welcome_No_Oauth");
    EXPECT_EQ(page().btnsigningoogle, nullptr);
    EXPECT_EQ(page().appleauthbutton1, nullptr);
    EXPECT_TRUE(shows(QStringLiteral("btnsigninemail")));
    EXPECT_TRUE(shows(QStringLiteral("btnskip")));
}

TEST_F(login_test, the_provider_button_sends_the_hash_of_its_nonce_and_the_token_carries_it)
{
    page().userrequestedopen = true;
    start();
    ASSERT_TRUE(page().appleauthbutton1);
    click(page().appleauthbutton1->btn);
    ASSERT_TRUE(wait_for([&] { return !server->requests_to(QStringLiteral("_oath_login.php")).isEmpty(); }));
    const QString raw = page().appleauthbutton1->non_ce;
    EXPECT_EQ(raw.size(), 32);
    const auto authorize = server->requests_to(QStringLiteral("/oauth/authorize"));
    ASSERT_EQ(authorize.size(), 1);
    EXPECT_EQ(authorize[0].field(QStringLiteral("nonce")), appleauthbutton::stringBySha256HashingString(raw));
    EXPECT_EQ(authorize[0].field(QStringLiteral("code_challenge_method")), "S256");
    EXPECT_TRUE(authorize[0].field(QStringLiteral("redirect_uri")).startsWith(QStringLiteral("http://127.0.0.1:")));
    const auto token = server->requests_to(QStringLiteral("/oauth/token"));
    ASSERT_EQ(token.size(), 1);
    EXPECT_EQ(oauth::pkce_challenge(QUrlQuery(QString::fromUtf8(token[0].body))
                                        .queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded)),
              authorize[0].field(QStringLiteral("code_challenge")));
    EXPECT_EQ(account().appuser.Email, "ann@example.com");
}

TEST_F(login_test, a_refused_or_tampered_sign_in_signs_nobody_in)
{
    start();
    QStringList failures;
    account().auth.sign_in_failed = [&](const QString& why) { failures << why; };
    server->deny_next_authorization();
    click(QStringLiteral("btnsigningoogle"));
    ASSERT_TRUE(wait_for([&] { return failures.size() == 1; }));
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("refused"))) << failures[0].toStdString();
    server->set_next_token_nonce(QStringLiteral("someone-elses-nonce"));
    click(QStringLiteral("btnsigningoogle"));
    ASSERT_TRUE(wait_for([&] { return failures.size() == 2; }));
    EXPECT_EQ(failures[1], "ID token refused: another nonce");
    EXPECT_EQ(server->issued_tokens().size(), 1);
    advance(100);
    EXPECT_FALSE(account().appuser.IsInitialized);
    EXPECT_FALSE(account().currentuser.IsInitialized);
    EXPECT_TRUE(server->requests_to(QStringLiteral("_oath_login.php")).isEmpty());
    EXPECT_EQ(top_key(), "Login");
    EXPECT_TRUE(shows(QStringLiteral("btnskip")));
}

TEST_F(login_test, the_id_token_goes_only_in_the_header_and_never_over_plain_http_to_another_host)
{
    store("AccountSkip", 1);
    start();
    account().appuser = auth_user{true,      QStringLiteral("Ann"), QStringLiteral("ann@example.com"),
                                  QString(), QStringLiteral("uid"), QStringLiteral("header.payload.signature")};
    for (const bool loopback : {true, false}) {
        account().urlstart =
            loopback ? server->base_url() : QStringLiteral("http://scores.example.invalid/qv_scripts/quorvel");
        const rt::handle<server_reply> h = rt::start(account().request_oauth_login());
        ASSERT_TRUE(wait_for([&] { return h.done(); }));
        EXPECT_EQ(h.result().success, loopback);  // the loopback server refuses the unsigned token: "failed"
    }
    const auto got = server->requests_to(QStringLiteral("_oath_login.php"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].authorization, "Bearer header.payload.signature");
    EXPECT_EQ(got[0].field_names(), (QStringList{"platform", "email", "accounttype", "photourl", "nickname"}));
    EXPECT_FALSE(got[0].target.contains(QStringLiteral("signature")));
}
