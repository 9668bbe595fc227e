// The four games open by the page names the catalogue gives them; they play right to left in
// Arabic without mirroring their stimuli, and their prompts read on their strips.
#include <gtest/gtest.h>

#include "engine/game_callbacks.h"
#include "flex_fixture.h"
#include "games/flexibility/changingfocus.h"
#include "games/flexibility/changingfocus2.h"
#include "games/flexibility/mentalflex1.h"
#include "games/flexibility/mentalflex2.h"
#include "pages/activityclass.h"

namespace qv::test {

namespace {

// Runs the four games through the same page checks from one table. A row pairs a score key with a
// function that fetches the game and with the wait before its first trial. The catalogue turns the
// key into a page name, then the page is opened, the game started and time advanced past the
// opening. Dark mode, language and window size are set before a page opens, and the loops close
// each page before the next game.
struct flex_game {
    const char* score_key;
    // The tests call this only after opening the page, so the reference is to the game now on it
    // and not to one from an earlier page.
    stepgame& (*game)();
    int reference_ms;  // the opening picture and its gap
};

const flex_game games[] = {
    {"CHANGINGFOCUS", []() -> stepgame& { return *changingfocus::get().game; }, 4100},
    {"CHANGINGFOCUS2", []() -> stepgame& { return *changingfocus2::get().game; }, 1200},
    {"MENTALFLEX1", []() -> stepgame& { return *mentalflex1::get().game; }, 0},
    {"MENTALFLEX", []() -> stepgame& { return *mentalflex2::get().game; }, 0},
};

class flex_pages_test : public flex_test {
protected:
    // Score key and page name can differ: the key MENTALFLEX belongs to mentalflex2, which the
    // Arabic test opens as MENTALFLEX2.
    static QString page_of(const char* score_key) { return catalogue_page(QString::fromLatin1(score_key)); }
};

}  // namespace

TEST_F(flex_pages_test, each_page_name_opens_the_game_of_its_score_key)
{
    for (const flex_game& f : games) {
        const QString page = open_catalogue_page(QString::fromLatin1(f.score_key));
        ASSERT_FALSE(page.isEmpty()) << f.score_key;
        ASSERT_NE(pagestack::get().current(), nullptr);
        EXPECT_NE(current_module<game_callbacks>(), nullptr) << page.toStdString();
        EXPECT_EQ(f.game().configdata->TopScoresString, QString::fromLatin1(f.score_key));
        close_pages();
    }
}

TEST_F(flex_pages_test, the_prompts_read_on_their_strips)
{
    for (const bool dark : {false, true}) {
        globalvars::get().darkmode = dark;
        for (const flex_game& f : games) {
            open(page_of(f.score_key));
            stepgame& g = f.game();
            start(g);
            advance(f.reference_ms + 100);
            // A game without a visible message strip has no prompt to measure and is passed over.
            if (g.messagelbl && g.panels.MessagePanel && g.panels.MessagePanel->isVisible()) {
                EXPECT_GE(contrast(g.messagelbl->text_color(), g.panels.MessagePanel->color()), 4.5) << f.score_key;
            }
            close_pages();
        }
    }
}

TEST_F(flex_pages_test, right_to_left_in_arabic)
{
    use_language(6, true);
    for (const flex_game& f : games) {
        open(page_of(f.score_key));
        stepgame& g = f.game();
        start(g);
        advance(f.reference_ms + 100);
        // The button number is mapped to its widget by hand: 1 is response1 and 2 is response2,
        // whatever the reading direction.
        click(correct_button(g) == 1 ? g.response1.data() : g.response2.data());
        advance(700);
        save_png(QString::fromLatin1(f.score_key).toLower() + QStringLiteral("_rtl.png"));
        EXPECT_FALSE(results_opened()) << f.score_key;
        close_pages();
    }
    // The left picture stays on the left and button 1 answers it.
    open(QStringLiteral("MENTALFLEX2"));
    start(*mentalflex2::get().game);
    // A mirrored panel would turn this comparison round.
    EXPECT_LT(mentalflex2::get().stimuli->left(), mentalflex2::get().stimuli2->left());
    use_language(1, false);
}

TEST_F(flex_pages_test, landscape_mid_trial)
{
    resize_window(800, 480);
    globalvars::get().darkmode = true;
    for (const flex_game& f : games) {
        open(page_of(f.score_key));
        stepgame& g = f.game();
        start(g);
        advance(f.reference_ms + 100);
        answer(g, true);
        advance(700);
        // A single right answer is worth one point in all four games.
        EXPECT_EQ(g.ongoinggameinfo.currentscore, 1) << f.score_key;
        save_png(QString::fromLatin1(f.score_key).toLower() + QStringLiteral("_landscape_dark.png"));
        close_pages();
    }
    globalvars::get().darkmode = false;
}

}  // namespace qv::test
