// The web view in CI: offscreen, local content only.
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/coro.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform_ui/desktop.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/msgbox.h"
#include "platform_ui/web_view.h"
#include "support/ui_fixture.h"
#include "support/web_page.h"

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

TEST_F(web_test, the_engine_and_its_library_are_loaded_on_first_use)
{
    web->set_transparent(true);
    web->set_scroll_bars(false);
    EXPECT_EQ(web->title(), "");
    EXPECT_FALSE(web->can_go_back());
    EXPECT_EQ(web->engine(), nullptr);
    EXPECT_FALSE(rt::web_engine::loaded());
    web->load_html("<title>T</title><p>x</p>");
    EXPECT_TRUE(rt::web_engine::loaded());
    ASSERT_NE(web->engine(), nullptr);
    EXPECT_EQ(web->engine()->parentWidget(), web);
    ASSERT_TRUE(wait_for([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(web->title(), "T");
}

TEST_F(web_test, loads_an_html_text_and_returns_script_results_under_their_tags)
{
    QList<QVariantList> results;
    owner.def("wkwebview1_jscomplete", [&](bool ok, QVariant tag, QString result) {
        results << QVariantList{ok, tag, result};
    });
    rt::files::write_string(home(), "style.css", "body { color: red; }");
    web->set_transparent(true);
    web->load_html(
        "<html><head><title>Scores</title><link rel=stylesheet href=style.css></head>"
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

TEST_F(web_test, links_are_offered_to_the_owner_which_can_cancel_them_and_open_the_browser)
{
    QStringList opened;
    rt::desktop::set_url_opener([&](const QString& url) {
        opened << url;
        return true;
    });
    QStringList offered;
    owner.def("wkwebview1_overrideurl", [&](QString url) {
        offered << url;
        // External links go to the browser and stay out of the view; local pages load here.
        return rt::web_view::open_in_browser(url);
    });
    rt::files::write_string(home(), "second.html", "<html><body id=second>second</body></html>");
    rt::files::write_string(home(), "index.html",
                            "<html><body><a id=ext href='https://example.org/help?x=1'>help</a>"
                            "<a id=local href='second.html'>next</a></body></html>");
    web->load_file(home(), "index.html");  // asked for in code: not offered
    ASSERT_TRUE(wait_for([&] { return finished.size() == 1; }));
    EXPECT_TRUE(offered.isEmpty());

    web->run_script("ext", "document.getElementById('ext').click()");
    ASSERT_TRUE(wait_for([&] { return offered.size() == 1; }));
    EXPECT_EQ(offered[0], "https://example.org/help?x=1");
    EXPECT_EQ(opened, QStringList{"https://example.org/help?x=1"});
    EXPECT_TRUE(web->url().endsWith("/index.html"));  // cancelled: the page stays

    web->run_script("local", "document.getElementById('local').click()");
    ASSERT_TRUE(wait_for([&] { return !finished.filter("second.html").isEmpty(); }))
        << finished.join("|").toStdString();
    EXPECT_EQ(offered.size(), 2);
    EXPECT_TRUE(web->url().endsWith("/second.html"));
    EXPECT_EQ(opened.size(), 1);  // a file address never goes to the browser
    EXPECT_TRUE(finished.filter("false").isEmpty()) << finished.join("|").toStdString();  // no failure for a cancel

    web->load_html("<html><body>text</body></html>", home());
    ASSERT_TRUE(wait_for([&] {
        return finished.last().startsWith("true file://") && !finished.last().contains(".html");
    })) << finished.join("|").toStdString();
    EXPECT_EQ(offered.size(), 2);

    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "https://", "ftp://x.org/"})
        EXPECT_FALSE(rt::web_view::open_in_browser(refused)) << refused;
    EXPECT_EQ(opened.size(), 1);
    rt::desktop::set_url_opener(nullptr);
}

TEST_F(web_test, a_persistent_view_keeps_web_storage_in_the_documents_folder)
{
    auto* keeper = new rt::web_view;
    keeper->set_persistent(true);
    root->add_view(keeper, 0, 0, 100, 100);
    QStringList done;
    QObject::connect(keeper, &rt::web_view::page_finished, [&](bool ok, QString) { done << (ok ? "ok" : "failed"); });
    QString stored;
    QObject::connect(keeper, &rt::web_view::script_done, [&](bool, QVariant, QString r) { stored = r; });
    rt::files::write_string(rt::folders::temporary(), "index.html", "<html><body>old edition</body></html>");
    keeper->load_file(rt::folders::temporary(), "index.html");
    ASSERT_TRUE(wait_for([&] { return done.size() == 1; }));
    QWebEngineProfile* p = keeper->engine()->page()->profile();
    EXPECT_FALSE(p->isOffTheRecord());
    EXPECT_TRUE(p->persistentStoragePath().startsWith(rt::folders::documents()));
    EXPECT_EQ(p, rt::web_view::persistent_profile());
    keeper->run_script("put", "localStorage.setItem('userData', 'u1,u2'); 'stored'");
    ASSERT_TRUE(wait_for([&] { return stored == "stored"; }));

    // Another persistent view of the same page reads it; an in-memory one does not.
    auto* reader = new rt::web_view;
    reader->set_persistent(true);
    root->add_view(reader, 0, 0, 100, 100);
    QString read;
    QObject::connect(reader, &rt::web_view::page_finished,
                     [&](bool, QString) { reader->run_script("get", "localStorage.getItem('userData')"); });
    QObject::connect(reader, &rt::web_view::script_done, [&](bool, QVariant, QString r) { read = r; });
    keeper->remove_view();
    reader->load_file(rt::folders::temporary(), "index.html");
    ASSERT_TRUE(wait_for([&] { return !read.isEmpty(); }));
    EXPECT_EQ(read, "u1,u2");

    QString other;
    QObject::connect(web, &rt::web_view::page_finished,
                     [&](bool, QString) { web->run_script("get", "localStorage.getItem('userData')"); });
    QObject::connect(web, &rt::web_view::script_done, [&](bool, QVariant, QString r) { other = r; });
    web->load_file(rt::folders::temporary(), "index.html");
    ASSERT_TRUE(wait_for([&] { return !other.isEmpty(); }));
    EXPECT_EQ(other, "null");
    EXPECT_TRUE(web->engine()->page()->profile()->isOffTheRecord());
}

TEST_F(web_test, a_confined_view_fetches_only_the_page_it_was_asked_to_load)
{
    // The page tries a picture beside it, a file elsewhere by script, and a move to another page.
    rt::files::write_bytes(home(), "pic.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>");
    rt::files::write_string(home(), "other.html", "<html><body>other</body></html>");
    rt::files::write_string(home(), "index.html",
                            "<html><body><img id=pic src='pic.svg' "
                            "onload=\"document.title+='pic loaded;'\" onerror=\"document.title+='pic refused;'\">"
                            "<script>var x = new XMLHttpRequest(); x.open('GET', 'other.html');"
                            "x.onload = function(){document.title+='read;';};"
                            "x.onerror = function(){document.title+='read refused;';}; x.send();</script>"
                            "</body></html>");
    struct confine_case {
        bool confined;
        QStringList marks;
    };
    for (const confine_case& c :
         {confine_case{true, {"pic refused;", "read refused;"}}, confine_case{false, {"pic loaded;", "read;"}}}) {
        auto* v = new rt::web_view;
        v->set_confined(c.confined);
        root->add_view(v, 0, 0, 100, 100);
        int loads = 0;
        QString title;
        QObject::connect(v, &rt::web_view::page_finished, [&](bool, QString) { ++loads; });
        QObject::connect(v, &rt::web_view::script_done, [&](bool, QVariant, QString r) { title = r; });
        v->load_file(home(), "index.html");
        ASSERT_TRUE(wait_for([&] { return loads == 1; }));
        ASSERT_TRUE(wait_for([&] {
            v->run_script("t", "document.title");
            qv::test::wait_until([] { return false; }, 50);
            return std::all_of(c.marks.cbegin(), c.marks.cend(), [&](const QString& m) { return title.contains(m); });
        })) << title.toStdString();
        EXPECT_EQ(v->engine()->page()->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls),
                  !c.confined);
        if (c.confined) {
            v->run_script("go", "location.href = 'other.html'");
            qv::test::wait_until([] { return false; }, 500);
            EXPECT_TRUE(v->url().endsWith("/index.html")) << v->url().toStdString();
        }
        v->remove_view();
    }
}

// The engine composes a translucent view's page above the window's other widgets; it unstacks
// the page whenever the document reports a background of its own, and then the panels behind
// the view paint over it: on a screen the page showed nothing. The view stacks it again before
// the page is painted.
TEST_F(web_test, a_translucent_view_stays_above_the_window_s_widgets_when_its_page_has_a_background)
{
    web->set_transparent(true);
    web->load_html("<html><body bgcolor=white><p>Shown</p></body></html>");
    ASSERT_TRUE(wait_for([&] { return !finished.isEmpty(); }));
    EXPECT_TRUE(test::page_text(web, "Shown").contains("Shown"));
    QWidget* page = test::render_widget(web);
    ASSERT_NE(page, nullptr);
    // The engine has taken the document's white background.
    ASSERT_TRUE(wait_for([&] { return page->testAttribute(Qt::WA_OpaquePaintEvent); }));
    page->repaint();
    EXPECT_TRUE(page->testAttribute(Qt::WA_AlwaysStackOnTop));
}

// Links to the browser: only a person's click on a link (or Enter on it) opens it, each once;
// what the page's scripts start (a navigation, a new window, a click) reaches nothing, a file
// address never goes to the browser, and the view keeps its page.
TEST_F(web_test, links_to_the_browser_open_on_a_person_s_click_only)
{
    QStringList opened;
    rt::desktop::set_url_opener([&](const QString& url) {
        opened << url;
        return true;
    });
    rt::files::write_string(home(), "second.html", "<html><body>second</body></html>");
    web->set_links_to_browser(true);
    web->load_html(
        "<html><body style='font-size:30px'>"
        "<p><a id=same href='https://example.org/same?x=1'>same window</a></p>"
        "<p><a id=blank target=_blank href='https://example.org/new'>new window</a></p>"
        "<p><a id=local href='second.html'>local page</a></p></body></html>",
        home());
    ASSERT_TRUE(wait_for([&] { return finished.size() == 1; }));
    ASSERT_TRUE(test::page_text(web, "local page").contains("local page"));
    const QString page_url = web->url();

    for (const char* script :
         {"location.href = 'https://example.org/script'", "window.open('https://example.org/open')",
          "document.getElementById('same').click()", "document.getElementById('blank').click()"})
        test::run(web, QString::fromLatin1(script) + "; 1");
    EXPECT_FALSE(web->navigation_allowed("https://example.org/same?x=1"));
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();

    const auto opens = [&](int count) { return wait_for([&] { return opened.size() >= count; }); };
    ASSERT_TRUE(test::click_element(web, "#same"));
    ASSERT_TRUE(opens(1));
    ASSERT_TRUE(test::click_element(web, "#blank"));
    ASSERT_TRUE(opens(2));
    ASSERT_TRUE(test::click_element(web, "#local"));  // a file address: refused
    ASSERT_EQ(test::run(web, "document.getElementById('same').focus(); document.activeElement.id"), "same");
    ASSERT_TRUE(test::press_key(web, Qt::Key_Return));
    ASSERT_TRUE(opens(3));
    EXPECT_EQ(opened,
              QStringList({"https://example.org/same?x=1", "https://example.org/new", "https://example.org/same?x=1"}));
    EXPECT_EQ(web->url(), page_url);
    EXPECT_TRUE(test::run(web, "document.body.innerText").contains("local page"));
    rt::desktop::set_url_opener(nullptr);
}

// Enter on the link that the page focuses as it loads, pressed as soon as the load is reported.
TEST_F(web_test, enter_on_a_focused_link_opens_it_right_after_the_page_loads)
{
    QStringList opened;
    rt::desktop::set_url_opener([&](const QString& url) {
        opened << url;
        return true;
    });
    web->set_links_to_browser(true);
    web->load_html(
        "<html><body><a id=help href='https://example.org/help'>help</a>"
        "<script>document.getElementById('help').focus();</script></body></html>");
    ASSERT_TRUE(wait_for([&] { return finished.size() == 1; }));
    ASSERT_TRUE(test::press_key(web, Qt::Key_Return));
    ASSERT_TRUE(wait_for([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{"https://example.org/help"});
    rt::desktop::set_url_opener(nullptr);
}

// A translucent page is composed above every widget of the window: while a dialog's cover lies over
// the view, the page shows on the colour behind it, composed below the widgets (the cover dims it,
// the dialog stands above it; the screen itself in boxes_on_a_display), and translucent again once
// the dialog closes. A view inside a dialog stays above its own dialog's cover.
TEST_F(web_test, a_translucent_view_goes_below_a_dialog_over_it_and_comes_back_after)
{
    root->set_color(0xFF204060);
    web->set_transparent(true);
    web->load_html("<html><body><p>Shown</p></body></html>");
    ASSERT_TRUE(wait_for([&] { return !finished.isEmpty(); }));
    ASSERT_TRUE(test::page_text(web, "Shown").contains("Shown"));
    QWidget* page = test::render_widget(web);
    ASSERT_NE(page, nullptr);
    auto above = [&] {
        return page->testAttribute(Qt::WA_AlwaysStackOnTop) &&
               web->engine()->page()->backgroundColor() == QColor(Qt::transparent);
    };
    auto below = [&] {
        return !page->testAttribute(Qt::WA_AlwaysStackOnTop) &&
               web->engine()->page()->backgroundColor() == QColor(0xFF204060);
    };
    ASSERT_TRUE(wait_for(above));

    rt::handle<int> told = rt::msgbox::show("Not kept", "", "OK", "", "");
    settle();
    EXPECT_TRUE(below());
    click("btnpositive");
    ASSERT_TRUE(told.done());
    settle();
    EXPECT_TRUE(wait_for(above));

    // A view inside a dialog of its own: above that dialog's cover, below a box over it.
    rt::dialog_host host(root);
    auto* content = new rt::view;
    content->set_frame(0, 0, 300, 200);
    auto* inner = new rt::web_view;
    inner->set_transparent(true);
    content->add_view(inner, 0, 0, 300, 200);
    rt::handle<int> holding = host.show(content, "OK", "", "");
    inner->load_html("<html><body><p>Inside</p></body></html>");
    ASSERT_TRUE(test::page_text(inner, "Inside").contains("Inside"));
    QWidget* inner_page = test::render_widget(inner);
    ASSERT_NE(inner_page, nullptr);
    EXPECT_TRUE(wait_for([&] { return inner_page->testAttribute(Qt::WA_AlwaysStackOnTop); }));
    rt::handle<int> over_it = rt::msgbox::show("Not kept", "", "OK", "", "", {}, nullptr, root);
    settle();
    EXPECT_FALSE(inner_page->testAttribute(Qt::WA_AlwaysStackOnTop));
    host.close(rt::dialog_host::cancel);
    settle();
}
