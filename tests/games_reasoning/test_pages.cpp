// Every reasoning game opens its own page by the name the catalogue gives it, with its trial
// engine behind it and a how-to text of its own.
#include <gtest/gtest.h>

#include "data/appstate.h"
#include "engine/game_callbacks.h"
#include "engine/stepgame_page.h"
#include "pages/activityclass.h"
#include "reasoning_fixture.h"

namespace qv::test {

TEST_F(reasoning_test, each_page_name_opens_the_game_of_its_score_key)
{
    const char* keys[] = {"MATHFLOW",         "MATHSTAR",        "MATHOPERATIONS", "ALTEREDSTATES",
                          "MENTALCATEGORIES", "MENTALROTATION2", "MIRRORIMAGES"};
    for (const char* k : keys) {
        const QString key = QString::fromLatin1(k);
        ASSERT_NO_FATAL_FAILURE(expect_catalogue_page_opens_the_game(key)) << k;
        close_page(catalogue_page(key));
    }
}

TEST_F(reasoning_test, the_two_picture_games_explain_themselves_not_the_list_memory_game)
{
    // The engine's how-to text is the game's own catalogue text (HOWTO + game id) in every
    // language, never the list-memory game's text 6.
    const struct {
        const char* page;
        int gameid;
    } cases[] = {{"MENTALROTATION", 111}, {"MIRRORIMAGES", 113}};
    dbclass& db = appstate::get().db;
    for (int langno : {1, 6, 8}) {
        use_language(langno, langno == 6);
        for (const auto& c : cases) {
            open(QString::fromLatin1(c.page));
            auto* game = current_module<stepgame_page>();
            ASSERT_NE(game, nullptr) << c.page;
            const QString howto = game->game->configdata->HowToText;
            EXPECT_EQ(howto, db.getvalhowto(c.gameid)) << c.page << " " << langno;
            EXPECT_NE(howto, db.getvalhowto(6)) << c.page << " " << langno;
            EXPECT_FALSE(howto.isEmpty()) << c.page << " " << langno;
            close_pages();
        }
    }
    use_language(1, false);
}

}  // namespace qv::test
