// The web view in CI: offscreen, local content only.
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/coro.h"
#include "platform/files.h"
#include "platform/ui/web_view.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

class web_test : public ui_test {
protected:
    void SetUp() override
    {
        // Run directly (not through ctest) as root, the engine needs this before it starts.
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        ui_test::SetUp();
        root = push_page()->root();
        web = new rt::web_view;
        web->set_name("wkwebview1");
        web->set_event(&owner, "wkwebview1");
        root->add_view(web, 0, 0, 375, 600);
        owner.def("wkwebview1_pagefinished", [this](bool ok, QString url) {
            finished << QStringLiteral("%1 %2").arg(ok ? "true" : "false", url);
        });
    }
    // Real time: the engine works in its own process.
    bool wait_for(const std::function<bool()>& cond) { return qv::test::wait_until(cond, 30000); }

    rt::sub_host owner;
    QStringList finished;
    rt::view* root = nullptr;
    rt::web_view* web = nullptr;
};

}  // namespace

TEST_F(web_test, the_engine_is_created_on_first_use)
{
    EXPECT_EQ(web->engine(), nullptr);
    web->load_html("<p>x</p>");
    EXPECT_NE(web->engine(), nullptr);
}

TEST_F(web_test, loads_an_html_text_and_returns_script_results_under_their_tags)
{
    QList<QVariantList> results;
    owner.def("wkwebview1_jscomplete", [&](bool ok, QVariant tag, QString result) { results << QVariantList{ok, tag, result}; });
    rt::files::write_string(home(), "style.css", "body { color: red; }");
    web->set_transparent(true);
    web->load_html("<html><head><title>Scores</title><link rel=stylesheet href=style.css></head>"
                   "<body><p id=p>Hello</p></body></html>",
                   home());
    ASSERT_TRUE(wait_for([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(finished[0].startsWith("true "));
    web->run_script("GetTitle", "document.title + ':' + (1 + 2)");
    web->run_script(7, "getComputedStyle(document.getElementById('p')).color");
    web->run_script("Fails", "nosuchfunction()");
    web->run_script("Nothing", "undefined");
    web->run_script("Declare", "var qvtotal = 41; let qvlocal = 1;");
    web->run_script("Use", "qvtotal + 1");  // a script's globals stay for the next
    ASSERT_TRUE(wait_for([&] { return results.size() == 6; }));
    EXPECT_EQ(results[0], (QVariantList{true, "GetTitle", "Scores:3"}));
    EXPECT_EQ(results[1], (QVariantList{true, 7, "rgb(255, 0, 0)"}));  // the base folder served the style
    EXPECT_EQ(results[2][0], false);
    EXPECT_TRUE(results[2][2].toString().contains("nosuchfunction"));
    EXPECT_EQ(results[3], (QVariantList{true, "Nothing", "null"}));
    EXPECT_EQ(results[5], (QVariantList{true, "Use", "42"}));
}

TEST_F(web_test, a_coroutine_can_wait_for_the_completion_event)
{
    web->load_html("<html><body></body></html>");
    ASSERT_TRUE(wait_for([&] { return !finished.isEmpty(); }));
    QString got;
    auto waiter = [&]() -> QCoro::Task<void> {
        web->run_script("Sum", "[1, 2, 3].reduce((a, b) => a + b)");
        const QVariantList args = co_await rt::wait_for(&owner, "wkwebview1_jscomplete");
        got = args.value(2).toString();
    };
    auto h = rt::start(waiter());
    ASSERT_TRUE(wait_for([&] { return h.done(); }));
    EXPECT_EQ(got, "6");
}

TEST_F(web_test, local_files_load_and_cannot_reach_remote_addresses)
{
    rt::files::write_string(home(), "index.html", "<html><body>local</body></html>");
    web->load_file(home(), "index.html");
    ASSERT_TRUE(wait_for([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(finished[0].startsWith("true file://"));
    EXPECT_TRUE(finished[0].endsWith("/index.html"));
    const QWebEngineSettings* s = web->engine()->page()->settings();
    EXPECT_FALSE(s->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
    EXPECT_TRUE(web->engine()->page()->profile()->isOffTheRecord());
}
