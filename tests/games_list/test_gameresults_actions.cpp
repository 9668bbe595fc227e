// The results page's actions: the delayed bottom bar, Back and Play Again with the survey, the
// score-history tab and the return to the last tab.
#include <gtest/gtest.h>

#include "misc/misc.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/web_view.h"
#include "results_fixture.h"

namespace qv::test {

TEST_F(results_test, back_and_play_again_appear_after_1_5_seconds)
{
    open_results(record(62));  // 20 ms already passed
    EXPECT_FALSE(page().bottompanel->is_visible());
    advance(1470);
    EXPECT_FALSE(page().bottompanel->is_visible());
    advance(20);
    EXPECT_TRUE(page().bottompanel->is_visible());
}

TEST_F(results_test, back_closes_the_page)
{
    pagestack::get().startactivity(QStringLiteral("Main2"));
    settle();
    open_results(record(62));
    advance(1500);
    click(page().swiftbutton_back.data());
    settle();
    EXPECT_FALSE(results_opened());
    EXPECT_EQ(pagestack::get().keys().last(), QStringLiteral("Main2"));
}

TEST_F(results_test, the_survey_is_offered_once_per_https_address_in_language_1_only)
{
    const struct {
        int langno;
        QString survey;
        const char* answer;  // "" no question expected
        bool survey_page;
    } cases[] = {
        {1, "https://survey.example.com/attention", "btnpositive", true},
        {1, "https://survey.example.com/attention2", "btnnegative", false},
        {1, "https://survey.example.com/attention3", "btncancel", false},
        {2, "https://survey.example.com/attention4", "", false},
        {1, "http://survey.example.com/plain", "", false},
        {1, "javascript:alert('https')", "", false},
        {1, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.survey.toStdString());
        appstate::get().db.langno = c.langno;
        for (int round = 0; round < 2; ++round) {
            open_results(record(62));
            page().settingsmap.insert(rt::vkey(QStringLiteral("survey")), c.survey);
            advance(1500);
            click(page().swiftbutton_playagain.data());
            settle();
            const bool asked = find(QStringLiteral("btnpositive")) != nullptr;
            EXPECT_EQ(asked, round == 0 && *c.answer) << round;
            if (asked)
                click(QString::fromLatin1(c.answer));
            settle();
            const bool surveyed = round == 0 && c.survey_page;
            EXPECT_EQ(pagestack::get().contains(QStringLiteral("TestGame")), !surveyed) << round;
            EXPECT_EQ(results_opened(), surveyed) << round;
            if (*c.answer) {
                EXPECT_EQ(appstate::get().globalkvs.getdefault(c.survey, 0).toInt(), 1);
            }
            pagestack::get().cleanupactivities({});
            settle();
        }
    }
    appstate::get().db.langno = 1;
}

TEST_F(results_test, the_score_history_tab_loads_the_history_with_its_colour_and_alignment)
{
    open_results(record(62));
    click(page().easytabber1->gettabtitlelabel(1));
    settle();
    advance(1500);
    EXPECT_EQ(page().lasttab, 1);
    ASSERT_TRUE(page().wkwebview1);
    EXPECT_TRUE(page().wkwebview1->transparent());
    EXPECT_EQ(page().easytabber1->gettabpanel(1)->color(), 0xFFFFFFFF);
    save_png(QStringLiteral("results_history.png"));
}

TEST_F(results_test, the_score_history_page_gets_its_alignment_whole_without_a_stray_star)
{
    dbclass& db = appstate::get().db;
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl);
        db.langno = rtl ? 6 : 1;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = rtl;
        open_results(record(62));
        bool loaded = false;
        const auto finished =
            QObject::connect(page().wkwebview1.data(), &rt::web_view::page_finished, [&](bool ok) { loaded = ok; });
        click(page().easytabber1->gettabtitlelabel(1));
        settle();
        ASSERT_TRUE(wait_until([&] { return loaded; }, 30000));
        QObject::disconnect(finished);
        QString result;
        const auto done = QObject::connect(page().wkwebview1.data(), &rt::web_view::script_done,
                                           [&](bool ok, const QVariant&, const QString& text) {
                                               result = ok ? text : QStringLiteral("failed: ") + text;
                                           });
        page().wkwebview1->run_script(
            QStringLiteral("align"),
            QStringLiteral("document.body.getAttribute('data-align') + '|' + getComputedStyle(document.body).textAlign "
                           "+ '|' + document.documentElement.outerHTML.indexOf('*align')"));
        ASSERT_TRUE(wait_until([&] { return !result.isEmpty(); }, 30000));
        QObject::disconnect(done);
        EXPECT_EQ(result, rtl ? QStringLiteral("right|right|-1") : QStringLiteral("left|left|-1"));
        page().activity->finish();
        settle();
    }
    db.langno = 1;
    db.loadlanguagemaps();
    globalvars::get().righttoleft = false;
}

// Plays that cannot be read: the tab says so in the player's language, and no placeholder of the
// template reaches the page.
TEST_F(results_test, a_score_history_that_cannot_be_read_says_so_in_words)
{
    dbclass& db = appstate::get().db;
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl);
        db.langno = rtl ? 6 : 1;
        db.loadlanguagemaps();
        globalvars::get().righttoleft = rtl;
        open_results(record(62));
        db.sql1.exec(QStringLiteral("ALTER TABLE SCORES RENAME TO SCORES_AWAY"));
        bool loaded = false;
        const auto finished =
            QObject::connect(page().wkwebview1.data(), &rt::web_view::page_finished, [&](bool ok) { loaded = ok; });
        click(page().easytabber1->gettabtitlelabel(1));
        settle();
        db.sql1.exec(QStringLiteral("ALTER TABLE SCORES_AWAY RENAME TO SCORES"));
        ASSERT_TRUE(wait_until([&] { return loaded; }, 30000));
        QObject::disconnect(finished);
        QString result;
        const auto done = QObject::connect(page().wkwebview1.data(), &rt::web_view::script_done,
                                           [&](bool ok, const QVariant&, const QString& text) {
                                               result = ok ? text : QStringLiteral("failed: ") + text;
                                           });
        page().wkwebview1->run_script(
            QStringLiteral("said"),
            QStringLiteral("document.body.innerText.trim() + '|' + getComputedStyle(document.body).textAlign + '|' + "
                           "document.documentElement.outerHTML.indexOf('*')"));
        ASSERT_TRUE(wait_until([&] { return !result.isEmpty(); }, 30000));
        QObject::disconnect(done);
        EXPECT_EQ(result, db.translate(QString::fromLatin1(misc::unreadable_text)) +
                              (rtl ? QStringLiteral("|right|-1") : QStringLiteral("|left|-1")));
        wait_until([] { return false; }, 300);
        save_png(QStringLiteral("results_history_unreadable_%1.png").arg(rtl ? "arabic" : "light"));
        page().activity->finish();
        settle();
    }
    db.langno = 1;
    db.loadlanguagemaps();
    globalvars::get().righttoleft = false;
}

TEST_F(results_test, a_new_page_returns_to_the_last_tab_only_after_more_than_30_seconds)
{
    const struct {
        qint64 away;
        int tab;
    } cases[] = {{29000, 0}, {30000, 0}, {30001, 1}, {60000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        page().reset_run_state();
        open_results(record(62));
        click(page().easytabber1->gettabtitlelabel(1));
        settle();
        ASSERT_EQ(page().lasttab, 1);
        page().activity->finish();
        settle();
        advance(c.away - 20);  // the next page's build takes 20 ms more
        open_results(record(62));
        EXPECT_EQ(page().easytabber1->getcurrenttab(), c.tab);
        page().activity->finish();
        settle();
    }
}

TEST_F(results_test, scrolling_to_the_end_hides_the_torn_edge_and_shows_the_divider)
{
    resultsdata r = record(62);
    QString extra;
    for (int i = 0; i < 30; ++i)
        extra += QStringLiteral("<p>Line %1 of a long description.</p>").arg(i);
    r.ExtraHtmlResults = extra;
    open_results(r);
    ASSERT_TRUE(page().bottombar.edge());
    EXPECT_FALSE(page().dividerpanelbottom->is_visible());
    page().sv->scroll_to(0, int(page().sv->content_height()));
    settle();
    EXPECT_TRUE(page().dividerpanelbottom->is_visible());
    EXPECT_FALSE(page().bottombar.edge()->is_visible());
    page().sv->scroll_to(0, 0);
    settle();
    EXPECT_FALSE(page().dividerpanelbottom->is_visible());
    EXPECT_TRUE(page().bottombar.edge()->is_visible());
}

}  // namespace qv::test
