// The survey page: the survey's address loaded under the "Quick Survey" title bar, the survey's
// own pages kept in the view while other links go to the desktop's browser, only https (or a
// loopback host) loaded, a rotation loading the survey from its start, Back returning to the page
// below, and the page closing itself when reached without the start.
#include <gtest/gtest.h>
#include <memory>

#include "info_fixture.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/label.h"
#include "platform_ui/web_engine.h"
#include "settings/surveyactivity.h"
#include "support/loopback_server.h"

namespace qv::test {
namespace {

surveyactivity& page() { return surveyactivity::get(); }

class survey_test : public info_test {
protected:
    void SetUp() override
    {
        info_test::SetUp();
        server = std::make_unique<loopback_server>();
        server->set_page("/survey.html",
                         "<!DOCTYPE html><html><body><h1>Survey one</h1><a id=\"next\" href=\"survey2.html\">Next</a> "
                         "<a id=\"out\" href=\"https://example.com/more?x=1\">More</a></body></html>");
        server->set_page("/survey2.html", "<!DOCTYPE html><html><body><h1>Survey two</h1></body></html>");
        link = server->base_url() + "/survey.html";
    }
    void TearDown() override
    {
        page().surveylink.clear();
        info_test::TearDown();
        server.reset();
    }
    // As the results page opens it.
    void open_survey(int w = 375, int h = 667, bool dark = false)
    {
        open_with(QStringLiteral("SurveyActivity"), surveydata{link}, w, h, dark);
    }
    void click_link(const char* id)
    {
        run(page().wkwebview1, QStringLiteral("document.getElementById('%1').click(); 1").arg(id));
    }

    std::unique_ptr<loopback_server> server;
    QString link;
};

TEST_F(survey_test, the_survey_shows_under_its_title_bar_in_every_look_and_direction)
{
    const look cases[] = {
        {1, false, 375, 667, "survey_light.png", "Quick Survey"},
        {1, true, 375, 667, "survey_dark.png", "Quick Survey"},
        {1, false, 667, 375, "survey_landscape.png", "Quick Survey"},
        {6, true, 375, 667, "survey_arabic_dark.png", "استبيان سريع"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        language(c.langno);
        open_survey(c.w, c.h, c.dark);
        ASSERT_TRUE(showing("SurveyActivity"));
        surveyactivity& s = page();
        EXPECT_EQ(s.title.titlelbl->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(s.title.panel->color(), qRgb(0x03, 0x78, 0x7c));
        EXPECT_EQ(s.title.titlelbl->text_color(), qRgb(255, 255, 255));
        EXPECT_FALSE(s.title.btninfo->bitmap().isNull());
        EXPECT_EQ(s.wkwebview1->height(), c.h - 60 - 5);
        EXPECT_EQ(s.bottompanel->height(), 5);
        EXPECT_FALSE(s.wkwebview1->transparent());
        EXPECT_EQ(s.activity->getcolor(), c.dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        EXPECT_EQ(s.title.btnback->left() > c.w / 2, c.langno == 6);
        EXPECT_TRUE(page_text(s.wkwebview1, "Survey one").contains("Survey one"));
        picture(QString::fromLatin1(c.png));
        click("btnback");
        advance(300);
        EXPECT_FALSE(showing("SurveyActivity"));
    }
}

TEST_F(survey_test, the_survey_s_own_pages_stay_in_the_view_and_other_links_go_to_the_browser)
{
    open_survey();
    rt::web_view* view = page().wkwebview1;
    ASSERT_TRUE(page_text(view, "Survey one").contains("Survey one"));
    click_link("out");
    ASSERT_TRUE(wait_until([&] { return !opened.isEmpty(); }, 30000));
    EXPECT_EQ(opened, QStringList{"https://example.com/more?x=1"});
    EXPECT_TRUE(run(view, "document.body.innerText").contains("Survey one"));
    click_link("next");
    EXPECT_TRUE(page_text(view, "Survey two").contains("Survey two"));
    EXPECT_EQ(opened.size(), 1);
    // A rotation builds the page again and loads the survey from its start.
    resize_window(667, 375);
    ASSERT_TRUE(showing("SurveyActivity"));
    EXPECT_TRUE(page_text(page().wkwebview1, "Survey one").contains("Survey one"));
}

TEST_F(survey_test, only_an_https_address_or_a_loopback_one_is_loaded)
{
    const struct {
        const char* link;
        bool loaded;
    } cases[] = {
        {"https://survey.example.com/q?id=7", true},
        {"http://127.0.0.1:8080/s", true},
        {"http://survey.example.com/q", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://user:pw@survey.example.com/", false},
        {"https:///nohost", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(surveyactivity::loadable(QString::fromLatin1(c.link)), c.loaded) << c.link;
    link = "file:///etc/passwd";
    open_survey();
    ASSERT_TRUE(showing("SurveyActivity"));
    EXPECT_TRUE(page().wkwebview1->url().isEmpty() || page().wkwebview1->url() == "about:blank");
}

// Started as root, the engine runs without its sandbox and shows only the application's own
// pages: the survey's address goes to the browser, the view fetches nothing, and the page closes
// to the one below.
TEST_F(survey_test, without_the_engine_sandbox_the_survey_is_answered_in_the_browser)
{
    struct local_only {
        local_only() { rt::web_engine::set_local_pages_only(true); }
        ~local_only() { rt::web_engine::set_local_pages_only(false); }
    } scope;
    open("About");
    open_survey();
    ASSERT_TRUE(wait_until([&] { return !opened.isEmpty(); }, 30000));
    EXPECT_EQ(opened, QStringList{link});
    advance(300);
    EXPECT_FALSE(showing("SurveyActivity"));
    EXPECT_TRUE(showing("About"));
    wait_until([] { return false; }, 300);
    EXPECT_EQ(server->request_count(), 0);
}

TEST_F(survey_test, back_closes_the_survey_and_the_page_below_comes_back)
{
    open("About");
    open_survey();
    ASSERT_TRUE(showing("SurveyActivity"));
    click("btnback");
    advance(300);
    EXPECT_TRUE(showing("About"));
}

TEST_F(survey_test, reached_without_the_start_the_page_closes_itself_and_loads_nothing)
{
    globalvars::get().runcount = 0;
    open_survey();
    EXPECT_FALSE(showing("SurveyActivity"));
    wait_until([] { return false; }, 300);
    EXPECT_EQ(server->request_count(), 0);
}

}  // namespace
}  // namespace qv::test
