// A person's way through the information pages on the whole application: the About tile of the
// main menu, the text's link and Rate, back to the menu; the survey as the results page opens it;
// the scores exported to a file from the menu's page.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../app/menu_fixture.h"
#include "accounts/dbuiclass.h"
#include "misc/pagerecords.h"
#include "pages/activityclass.h"
#include "platform_ui/button.h"
#include "platform_ui/desktop.h"
#include "platform_ui/web_view.h"
#include "settings/about.h"
#include "settings/surveyactivity.h"
#include "support/web_page.h"

namespace qv::test {
namespace {

QCoro::Task<QString> ready(QString path) { co_return path; }

class info_walk_test : public menu_test {
protected:
    void SetUp() override
    {
        menu_test::SetUp();
        rt::desktop::set_url_opener([this](const QString& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        dbuiclass::set_save_path_chooser(nullptr);
        rt::desktop::set_url_opener(nullptr);
        menu_test::TearDown();
    }
    QStringList opened;
};

TEST_F(info_walk_test, a_person_reads_about_rates_answers_the_survey_and_exports_the_scores)
{
    store_player();
    store("playcount", 9);
    store("love", "yes");
    start_menu();
    ASSERT_EQ(top_key(), "Main2");

    // About from its tile: the text, a link to the browser, Rate, Back.
    click("pnlback4");
    advance(10);
    ASSERT_EQ(top_key(), "About");
    about& a = about::get();
    EXPECT_TRUE(page_text(a.wkwebview1, "Quorvel Pro").contains("Quorvel Pro " + globalvars::get().version));
    run(a.wkwebview1, "document.querySelector('a').click(); 1");
    ASSERT_TRUE(wait_for([&] { return opened.size() == 1; }));
    EXPECT_TRUE(opened[0].startsWith("https://en.wikipedia.org/"));
    ASSERT_TRUE(a.button2->isVisible());
    click("button2");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].endsWith("?action=write-review"));
    EXPECT_FALSE(a.button2->isVisible());
    click("btnback");
    advance(300);
    ASSERT_EQ(top_key(), "Main2");

    // The survey, opened as the results page opens it, and Back.
    server->set_page("/survey.html", "<!DOCTYPE html><html><body><h1>How did you like it?</h1></body></html>");
    ASSERT_TRUE(
        pagestack::get().open(QStringLiteral("SurveyActivity"), surveydata{server->base_url() + "/survey.html"}));
    advance(10);
    ASSERT_EQ(top_key(), "SurveyActivity");
    EXPECT_TRUE(page_text(surveyactivity::get().wkwebview1, "How did you like it?").contains("How did you like it?"));
    click("btnback");
    advance(300);
    ASSERT_EQ(top_key(), "Main2");

    // The export from the menu's page to a file the person names.
    db().sql1.exec(
        "INSERT INTO SCORES (GAME, LEVEL, SCORE1, ACCURACY, UNIQUEID, NAME, GAMEDATE, SYNCED) "
        "VALUES ('OLDGAME', '', '5', '80', 'ID-1', 'Ann', '2026-02-01 09:00:00', 'YES')");
    QTemporaryDir out;
    const QString path = out.filePath("my scores.csv");
    dbuiclass::set_save_path_chooser([&](const QString&, QWidget*) { return rt::start(ready(path)); });
    activityclass* menu_page = pagestack::get().page("Main2");
    ASSERT_NE(menu_page, nullptr);
    auto* players = new dbuiclass(menu_page->root());
    players->initialize(menu_page->root(), &main2::get());
    rt::handle<void> h = players->sendscoredata(menu_page);
    advance(20);
    ASSERT_TRUE(h.done());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              "Player,Games,Date,Raw Score,Percent Accuracy,Standard Score,Percentile\n"
              "Ann,OLDGAME,2026-02-01 09:00:00,5,80,\"-1,000\",\n");
}

}  // namespace
}  // namespace qv::test
