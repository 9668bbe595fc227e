// The results page's actions: the delayed bottom bar, Back and Play Again with the survey, the
// score-history tab and the return to the last tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "misc/misc.h"
#include "platform_ui/dialog_host.h"
#include "platform_ui/web_view.h"
#include "results_fixture.h"
#include "support/web_page.h"

namespace qv::test {

// Checks the delay from both sides: 20 ms from opening plus 1470 makes 1490 ms, where the bar must
// still be hidden, and 20 more makes 1510 ms, where it must show. A changed delay or a slower
// opening moves both checks.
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
    // Puts a page underneath first, so that closing the results has somewhere to return to and the
    // last key can prove which page came up.
    pagestack::get().startactivity(QStringLiteral("Main2"));
    settle();
    open_results(record(62));
    advance(1500);
    click(page().swiftbutton_back.data());
    settle();
    EXPECT_FALSE(results_opened());
    EXPECT_EQ(pagestack::get().keys().last(), QStringLiteral("Main2"));
}

// Each row runs twice. The first round may ask the question, the second must not, because the
// answer left a 1 in globalkvs under the survey's address. The store keeps that mark between rows,
// so each row that expects a question needs an address of its own. No and cancel count as answers
// too.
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
            // Goes in after the page is open and before Play Again is clicked, in both rounds, so
            // the second round stays silent because of the stored mark and not for want of an
            // address.
            page().settingsmap.insert(rt::vkey(QStringLiteral("survey")), c.survey);
            advance(1500);
            click(page().swiftbutton_playagain.data());
            settle();
            const bool asked = find(QStringLiteral("btnpositive")) != nullptr;
            // An empty answer starts with the terminating zero, so *c.answer is false and no
            // question is expected in either round.
            EXPECT_EQ(asked, round == 0 && *c.answer) << round;
            if (asked)
                click(QString::fromLatin1(c.answer));
            settle();
            // Only a yes in the first round keeps the results open and holds the game back. In
            // every other round, the second one after a yes included, Play Again must start
            // TestGame and close the results.
            const bool surveyed = round == 0 && c.survey_page;
            EXPECT_EQ(pagestack::get().contains(QStringLiteral("TestGame")), !surveyed) << round;
            EXPECT_EQ(results_opened(), surveyed) << round;
            if (*c.answer) {
                EXPECT_EQ(appstate::get().globalkvs.getdefault(c.survey, 0).toInt(), 1);
            }
            // Clears the pages this round left, or the next round's checks for TestGame and open
            // results would see the old ones.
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
    // Opaque white: the web view above is transparent, so the panel's colour is what lies behind
    // the chart.
    EXPECT_EQ(page().easytabber1->gettabpanel(1)->color(), 0xFFFFFFFF);
    save_png(QStringLiteral("results_history.png"));
}

TEST_F(results_test, the_score_history_page_gets_its_alignment_whole_without_a_stray_star)
{
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl);
        use_arabic(rtl);
        open_results(record(62));
        // Joins three findings into one string: the attribute, the alignment the browser computed
        // from it, and the place of a leftover "*align", where indexOf gives -1 for none.
        const QString result = history_tab_says(
            QStringLiteral("document.body.getAttribute('data-align') + '|' + getComputedStyle(document.body).textAlign "
                           "+ '|' + document.documentElement.outerHTML.indexOf('*align')"));
        EXPECT_EQ(result, rtl ? QStringLiteral("right|right|-1") : QStringLiteral("left|left|-1"));
        page().activity->finish();
        settle();
    }
    use_arabic(false);
}

// Plays that cannot be read: the tab says so in the player's language, and no placeholder of the
// template reaches the page.
TEST_F(results_test, a_score_history_that_cannot_be_read_says_so_in_words)
{
    dbclass& db = appstate::get().db;
    for (const bool rtl : {false, true}) {
        SCOPED_TRACE(rtl);
        use_arabic(rtl);
        open_results(record(62));
        // Renamed only once the results page is open, so just the history's reading fails. The
        // callback handed to history_tab_says gives the table its name back for the next round.
        db.sql1.exec(QStringLiteral("ALTER TABLE SCORES RENAME TO SCORES_AWAY"));
        const QString result = history_tab_says(
            QStringLiteral("document.body.innerText.trim() + '|' + getComputedStyle(document.body).textAlign + '|' + "
                           "document.documentElement.outerHTML.indexOf('*')"),
            [&] { db.sql1.exec(QStringLiteral("ALTER TABLE SCORES_AWAY RENAME TO SCORES")); });
        EXPECT_EQ(result, db.translate(QString::fromLatin1(misc::unreadable_text)) +
                              (rtl ? QStringLiteral("|right|-1") : QStringLiteral("|left|-1")));
        // The condition is never true, so this simply waits out the full 300 before the picture is
        // taken.
        wait_until([] { return false; }, 300);
        save_png(QStringLiteral("results_history_unreadable_%1.png").arg(rtl ? "arabic" : "light"));
        page().activity->finish();
        settle();
    }
    use_arabic(false);
}

// The limit itself does not count: 30000 ms away still opens on tab 0, and 30001 opens on tab 1.
TEST_F(results_test, a_new_page_returns_to_the_last_tab_only_after_more_than_30_seconds)
{
    const struct {
        qint64 away;
        int tab;
    } cases[] = {{29000, 0}, {30000, 0}, {30001, 1}, {60000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        // Drops what the former case left behind, so the tab found at the end comes from this
        // case's own click.
        page().reset_run_state();
        open_results(record(62));
        click(page().easytabber1->gettabtitlelabel(1));
        settle();
        ASSERT_EQ(page().lasttab, 1);
        page().activity->finish();
        settle();
        // For the 30001 case this advances 29981 ms, and the build brings it to 30001. The cases
        // on either side of the limit lie 1 ms apart, so they depend on that build time staying
        // exact.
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
    // Thirty paragraphs make the text taller than its view; with a short text there would be no
    // end to scroll to.
    for (int i = 0; i < 30; ++i)
        extra += QStringLiteral("<p>Line %1 of a long description.</p>").arg(i);
    r.ExtraHtmlResults = extra;
    open_results(r);
    ASSERT_TRUE(page().bottombar.edge());
    EXPECT_FALSE(page().dividerpanelbottom->is_visible());
    // The whole content height lies beyond the last reachable offset, so this asks for the end
    // whatever the height of the view.
    page().sv->scroll_to(0, int(page().sv->content_height()));
    settle();
    EXPECT_TRUE(page().dividerpanelbottom->is_visible());
    EXPECT_FALSE(page().bottombar.edge()->is_visible());
    // Back at the top both must swap again, which shows that they follow the position and are not
    // switched just once.
    page().sv->scroll_to(0, 0);
    settle();
    EXPECT_FALSE(page().dividerpanelbottom->is_visible());
    EXPECT_TRUE(page().bottombar.edge()->is_visible());
}

// The results page a played game opens: Escape does what the back arrow does, before the arrow
// shows, on the results tab and on the score history tab, whichever widget has the keyboard.
TEST_F(results_test, escape_after_a_played_game_goes_back_as_the_back_arrow_does)
{
    // -1: at once, before the bar with the arrow shows; 0: the results tab; 1: the score history.
    for (const int tab : {-1, 0, 1}) {
        SCOPED_TRACE(tab);
        pagestack::get().startactivity(QStringLiteral("Main2"));
        settle();
        open_game();
        start();
        // Nine answers here and the tap below as the tenth end the game; the results page is then
        // expected within 1000 ms.
        for (int i = 0; i < 9; ++i)
            answer(true);
        tap(1);
        advance(1000);
        ASSERT_TRUE(results_opened());
        if (tab >= 0) {
            advance(1500);  // the back arrow shows
            ASSERT_TRUE(page().swiftbutton_back->isVisible());
        } else {
            ASSERT_FALSE(page().swiftbutton_back->isVisible());
        }
        if (tab == 1) {  // a click into the chart: the page has the keyboard
            // A non-empty reply shows that the page runs scripts, so the web view exists and is
            // loaded before it is given the focus.
            ASSERT_NE(history_tab_says(QStringLiteral("1")), QString());
            QWidget* web = test::render_widget(page().wkwebview1);
            ASSERT_NE(web, nullptr);
            web->setFocus(Qt::MouseFocusReason);
            advance(100);
        }
        // The key goes to whichever widget holds the focus at that moment, or to the window when
        // none does, as a real key press would.
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w ? w : &window(), Qt::Key_Escape);
        settle();
        advance(300);
        EXPECT_FALSE(results_opened()) << (w ? w->metaObject()->className() : "no focus");
        EXPECT_EQ(pagestack::get().keys().last(), QStringLiteral("Main2"));
        pagestack::get().cleanupactivities({});
        settle();
    }
}

}  // namespace qv::test
