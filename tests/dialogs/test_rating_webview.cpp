// The star rating dialog, the two-step rating prompt and the web-view dialog (local pages only).
#include <QWebEngineView>

#include "dialogs/ratingbar.h"
#include "dialogs_fixture.h"
#include "platform_ui/desktop.h"
#include "platform_ui/label.h"
#include "platform_ui/web_engine.h"
#include "platform_ui/web_view.h"

using namespace qv;

namespace {

// Plays the star dialog, the rating screener and the web-view dialog through taps on named views
// and through keys, then reads the answer from the returned handle. The screener runs up to two
// dialogs behind a single handle: the number of stars decides whether it ends at once or asks a
// second question first. The web-view tests show either a text, which becomes a page, or an
// address, which may be refused or passed to the browser. The rules for text sizes and addresses
// are also checked on their own, without a dialog.
class rating_test : public test::dialogs_test {
protected:
    // The star dialog answered with stars (taps) and the button.
    void answer_stars(int stars, const QString& button)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on to its own next check.
        ASSERT_NE(dlg->ratingbar1, nullptr);
        // Zero taps no star, so the dialog is answered by the button alone.
        if (stars > 0)
            click(QStringLiteral("star%1").arg(stars));
        click(button);
    }
};

}  // namespace

TEST_F(rating_test, the_star_dialog_returns_the_tapped_stars_and_the_button)
{
    rt::handle<ratingdialogresult> h = dlg->showratingdialog("How do you like it?", 5, "Done", "", "Not now");
    settle();
    EXPECT_TRUE(dlg->showing);
    EXPECT_EQ(dlg->titlelabel->text(), "How do you like it?");
    EXPECT_EQ(dlg->titlelabel->text_color(), 0xFFFFFFFFu);
    EXPECT_EQ(dlg->ratingbar1->stars(), 5);
    // stars() is how many the bar offers, rating() how many are chosen; nothing is chosen on
    // opening.
    EXPECT_EQ(dlg->ratingbar1->rating(), 0);
    answer_stars(3, "btnpositive");
    ASSERT_TRUE(h.done());
    // The stars come back as text. ButtonResponse tells which button was used, while ButtonValue
    // holds the caption passed for it.
    EXPECT_EQ(h.result().StarResponse, "3");
    EXPECT_EQ(h.result().ButtonResponse, rt::dialog_host::positive);
    EXPECT_EQ(h.result().ButtonValue.toString(), "Done");
}

TEST_F(rating_test, the_keyboard_sets_the_stars)
{
    auto h = dlg->showratingdialog("Rate", 5, "Done", "", "Not now");
    settle();
    key(Qt::Key_Tab);  // the bar takes the focus
    // The digit and arrow keys below count only if the bar has the focus, so the test stops here
    // without it.
    ASSERT_EQ(QApplication::focusWidget(), dlg->ratingbar1->base());
    // The rating goes 4, then 5, stays at 5 on the second Right, and Left brings it back to 4,
    // which Return confirms.
    key(Qt::Key_4);
    key(Qt::Key_Right);
    key(Qt::Key_Right);  // no more than five
    EXPECT_EQ(dlg->ratingbar1->rating(), 5);
    key(Qt::Key_Left);
    key(Qt::Key_Return);
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result().StarResponse, "4");
}

TEST_F(rating_test, fewer_than_five_stars_end_the_screener_at_once)
{
    rt::handle<ratingscreeneranddialogresult> h = dlg->askratingquestions_with_screener2(
        "Rate us", "Done", "Later", "Rate in the store?", "Thanks", "Rate", "Remind me", "Never");
    settle();
    answer_stars(4, "btnpositive");
    ASSERT_TRUE(h.done());
    EXPECT_EQ(h.result().StarResponse, "4");
    // With no second question asked, the button fields describe the star dialog's own button.
    EXPECT_EQ(h.result().ButtonResponse, rt::dialog_host::positive);
    EXPECT_EQ(h.result().ButtonValue.toString(), "Done");
    EXPECT_FALSE(h.result().ShouldRate);
    EXPECT_EQ(find("msgboxtext"), nullptr);
    EXPECT_TRUE(logged("DialogResult.StarResponse = 4"));
}

TEST_F(rating_test, five_stars_ask_whether_to_rate_whichever_button_closed_the_stars)
{
    // star_button closes the star dialog and box_button answers the question after it; code, value
    // and rate belong to the second. The middle row leaves the stars by cancel and is still asked,
    // because five stars were chosen.
    const struct {
        const char* star_button;
        const char* box_button;
        int code;
        const char* value;
        bool rate;
        const char* logged;
    } cases[] = {
        {"btnpositive", "btnpositive", -1, "Rate", true, "Will rate 5 stars"},
        {"btncancel", "btnnegative", -2, "Remind me", false, "Later"},
        {"btnpositive", "btncancel", -3, "Never", false, "Never"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box_button);
        // Emptied for each row, so that a line logged by an earlier row cannot satisfy the
        // logged() check at the end.
        log_lines.clear();
        auto h = dlg->askratingquestions_with_screener2("Rate us", "Done", "Later", "Rate in the store?", "Thanks",
                                                        "Rate", "Remind me", "Never");
        settle();
        answer_stars(5, c.star_button);
        // Closing the stars does not complete the handle: it waits for the answer to the box.
        EXPECT_FALSE(h.done());
        ASSERT_NE(find("msgboxtext"), nullptr);
        EXPECT_EQ(find("msgboxtext")->text(), "Rate in the store?");
        EXPECT_NE(find("msgboxicon"), nullptr);  // icon72.png
        // The flag is already off while the box is open, so it does not tell that the screener has
        // ended; h.done() does.
        EXPECT_FALSE(dlg->showing);
        click(c.box_button);
        ASSERT_TRUE(h.done());
        // The result joins both steps: the stars from the first dialog, the button from the
        // second.
        EXPECT_EQ(h.result().StarResponse, "5");
        EXPECT_EQ(h.result().ButtonResponse, c.code);
        EXPECT_EQ(h.result().ButtonValue.toString(), c.value);
        EXPECT_EQ(h.result().ShouldRate, c.rate);
        EXPECT_TRUE(logged(c.logged));
    }
}

namespace {

class webview_dialog_test : public test::dialogs_test {
protected:
    // Waits (real time) for the web view's page to finish; false when it does not.
    bool page_loaded(rt::web_view* wv)
    {
        bool done = false;
        // Only a finish after this connection counts, so call it while the page is still loading;
        // for a page already done it would wait the full 15 seconds and return false. The signal's
        // arguments are ignored, so true says that loading ended, not how.
        QObject::connect(wv, &rt::web_view::page_finished, wv, [&done](bool, const QString&) { done = true; });
        return test::wait_until([&] { return done; }, 15000);
    }
};

}  // namespace

TEST_F(webview_dialog_test, a_text_is_shown_escaped_in_white_at_its_size)
{
    // The text carries markup and a script that would set the title to "x" if the page took it as
    // HTML. The true after the title marks it as a text; the tests that pass an address give false
    // there.
    rt::handle<dialogresult> h =
        dlg->showwebviewdialog("Fish & <b>chips</b><script>document.title='x'</script>", "News", true, "OK", "",
                               "Close", 300, "14px", 0xFF000000, 0xFF224466);
    settle();
    ASSERT_NE(dlg->webview1, nullptr);
    EXPECT_EQ(dlg->titlelabel->text(), "News");
    EXPECT_EQ(dlg->titlelabel->text_size(), 20);
    // The view starts 40 down and is 260 high, which together make the 300 passed as the height.
    EXPECT_EQ(dlg->webview1->frame(), QRectF(10, 40, base_width() - 30 - 20, 260));
    EXPECT_EQ(dlg->webview1->color(), 0xFF224466u);
    EXPECT_TRUE(dlg->webview1->transparent());
    ASSERT_TRUE(page_loaded(dlg->webview1));
    QString text, size, title;
    bool got = false;
    // All three scripts answer through this one signal and are told apart by their tag. The title
    // is asked for last and its answer alone sets got, so the wait relies on the answers coming in
    // the order of the calls.
    QObject::connect(dlg->webview1.data(), &rt::web_view::script_done, dlg->webview1.data(),
                     [&](bool, const QVariant& tag, const QString& result) {
                         if (tag == "text")
                             text = result;
                         else if (tag == "size")
                             size = result;
                         else
                             title = result, got = true;
                     });
    dlg->webview1->run_script("text", "document.body.innerText");
    dlg->webview1->run_script("size", "getComputedStyle(document.querySelector('font')).fontSize");
    dlg->webview1->run_script("title", "document.title");
    ASSERT_TRUE(test::wait_until([&] { return got; }, 10000));
    // innerText is what a reader sees, so finding the tags in it proves that they were shown as
    // characters.
    EXPECT_EQ(text, "Fish & <b>chips</b><script>document.title='x'</script>");
    EXPECT_EQ(size, "14px");
    EXPECT_NE(title, "x");  // the script was text, not run
    save_png("dialog_webview_text.png");
    click("btncancel");
    EXPECT_EQ(h.result().ButtonValue.toString(), "Close");
}

TEST(webview_dialog_rules, the_text_size_must_read_as_pixels)
{
    // Only whole digits followed by px are used; anything else falls back to 16px. The size is
    // written into a quoted style, where "14px;color:red" would add a rule of its own and a quote
    // would end the attribute.
    const struct {
        const char* size;
        const char* used;
    } cases[] = {{"14px", "14px"},
                 {"120px", "120px"},
                 {"14", "16px"},
                 {"14pt", "16px"},
                 {"1.5px", "16px"},
                 {"14px;color:red", "16px"},
                 {"14px'><script>alert(1)</script>", "16px"},
                 {"", "16px"}};
    for (const auto& c : cases) {
        const QString page = easydialogs::webview_text_page("hi", QString::fromUtf8(c.size));
        EXPECT_TRUE(page.contains(QStringLiteral("font-size:%1;'>hi</font>").arg(c.used))) << c.size;
        EXPECT_FALSE(page.contains("<script")) << c.size;
    }
}

TEST(webview_dialog_rules, only_https_addresses_load)
{
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.org/help", true},
        {"HTTPS://example.org", true},
        {"http://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"https://", false},
        {"example.org", false},
        {"", false},
        {"ftp://example.org", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(easydialogs::webview_address_allowed(QString::fromUtf8(c.url)), c.allowed) << c.url;
}

TEST_F(webview_dialog_test, an_address_that_is_not_https_is_not_loaded)
{
    auto h = dlg->showwebviewdialog("file:///etc/hostname", "Help", false, "OK", "", "", 300, "14px", 0, 0xFF000000);
    settle();
    ASSERT_NE(dlg->webview1, nullptr);
    EXPECT_EQ(dlg->webview1->engine(), nullptr);  // nothing was loaded
    EXPECT_TRUE(logged("address refused"));
    // A refused address does not close the dialog, which still answers to its button.
    key(Qt::Key_Return);
    EXPECT_EQ(h.result().ButtonResponse, rt::dialog_host::positive);
}

// Started as root, the engine runs without its sandbox: the dialog's https address opens in the
// browser and its view loads nothing; the dialog still answers with its button.
TEST_F(webview_dialog_test, without_the_engine_sandbox_the_address_opens_in_the_browser)
{
    QStringList opened;
    // Records the address instead of starting a browser, and returns true as an opener that
    // succeeded.
    rt::desktop::set_url_opener([&opened](const QString& url) {
        opened << url;
        return true;
    });
    rt::web_engine::set_local_pages_only(true);
    auto h = dlg->showwebviewdialog("https://news.example/today?id=3", "News", false, "OK", "", "", 300, "14px", 0,
                                    0xFF000000);
    settle();
    // Both settings outlive the dialog, so they are put back before the first ASSERT, which could
    // leave the test early and pass them on to later ones.
    rt::web_engine::set_local_pages_only(false);
    rt::desktop::set_url_opener(nullptr);
    ASSERT_NE(dlg->webview1, nullptr);
    EXPECT_EQ(dlg->webview1->engine(), nullptr);
    // Comparing the whole list proves that the address was opened exactly once, with its query
    // kept.
    EXPECT_EQ(opened, QStringList{"https://news.example/today?id=3"});
    EXPECT_TRUE(logged("opens in the browser"));
    key(Qt::Key_Return);
    EXPECT_EQ(h.result().ButtonResponse, rt::dialog_host::positive);
}
