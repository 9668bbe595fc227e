// Every recall game opens its own page by the name the catalogue gives it, and Play Again on its
// results page starts it anew.
#include <gtest/gtest.h>

#include "engine/game_callbacks.h"
#include "games/memory/pathmemory.h"
#include "games/memory/spatialmemory2.h"
#include "games/memory/wordmemory.h"
#include "games_list/gameresults.h"
#include "pages/activityclass.h"
#include "platform_ui/depth_button.h"
#include "recall_fixture.h"

namespace qv::test {

// Drives the recall games through their pages instead of calling their rules directly: pages are
// opened by catalogue name, opened before start-up, and replayed from the results page. The replay
// test gives the same answer every round until the results appear, presses the replay button, and
// then needs the same page back, ready to be started.
class recall_pages_test : public recall_test {};

TEST_F(recall_pages_test, each_page_name_opens_the_game_of_its_score_key)
{
    for (const char* score_key : {"WORDMEMORY", "WORDMEMORY2", "SPATIALMEMORY2", "DOTS"}) {
        const QString key = QString::fromLatin1(score_key);
        // A fatal failure inside the helper returns only from the helper. The macro ends this test
        // as well, so close_page is not reached after a failed opening.
        ASSERT_NO_FATAL_FAILURE(expect_catalogue_page_opens_the_game(key)) << score_key;
        close_page(catalogue_page(key));
    }
}

TEST_F(recall_pages_test, a_page_built_before_start_up_closes_itself)
{
    for (const char* page : {"WORDMEMORY", "WORDMEMORY2", "SPATIALMEMORY2"})
        expect_closed_before_start(QString::fromLatin1(page));
}

TEST_F(recall_pages_test, play_again_starts_the_game_anew)
{
    struct case_ {
        const char* page;
        stepgame_page& (*module)();
    };
    // Captureless lambdas convert to plain function pointers, so each module() call fetches the
    // page object again instead of holding a reference across the replay.
    const case_ cases[] = {{"SPATIALMEMORY2", []() -> stepgame_page& { return spatialmemory2::get(); }},
                           {"PATHMEMORY", []() -> stepgame_page& { return pathmemory::get(); }}};
    for (const case_& c : cases) {
        pagestack::get().fill_titlemap();  // as the application's start does
        const bool spatial = QLatin1String(c.page) == QLatin1String("SPATIALMEMORY2");
        globalvars::get().beta = !spatial;  // two paths
        open(QString::fromLatin1(c.page));
        start(*c.module().game);
        // The limit of 30 rounds stops the test when a game does not end. For the spatial game the
        // wait of 4000 outlasts building (700) and display (3000), so the button press is an
        // answer without picks.
        for (int i = 0; i < 30 && !results_opened(); ++i) {
            advance(4000);
            if (spatial)
                click(spatialmemory2::get().game->response1.data());
            else
                pathmemory::get().dots_dotsconnected(2, 1);
            advance(1200);
        }
        advance(1000);
        ASSERT_TRUE(results_opened()) << c.page;
        advance(1500);
        click(gameresults::get().swiftbutton_playagain.data());
        settle();
        advance(300);
        EXPECT_FALSE(results_opened()) << c.page;
        EXPECT_TRUE(pagestack::get().contains(QString::fromLatin1(c.page))) << c.page;
        // No open() precedes this start, so it works only if the replay left the page waiting at
        // its start button.
        start(*c.module().game);
        EXPECT_TRUE(c.module().game->statusdata.Playing) << c.page;
        globalvars::get().beta = false;
        leave(c.module());
    }
}

}  // namespace qv::test
