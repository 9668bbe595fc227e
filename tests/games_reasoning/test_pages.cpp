// Every reasoning game opens its own page by the name the catalogue gives it, with its trial
// engine behind it.
#include <gtest/gtest.h>

#include "engine/game_callbacks.h"
#include "pages/activityclass.h"
#include "reasoning_fixture.h"

namespace qv::test {

TEST_F(reasoning_test, each_page_name_opens_the_game_of_its_score_key)
{
    const char* keys[] = {"MATHFLOW",         "MATHSTAR",        "MATHOPERATIONS", "ALTEREDSTATES",
                          "MENTALCATEGORIES", "MENTALROTATION2", "MIRRORIMAGES"};
    for (const char* k : keys) {
        const QString key = QString::fromLatin1(k);
        const QString page = open_catalogue_page(key);
        ASSERT_FALSE(page.isEmpty()) << k;
        ASSERT_NE(pagestack::get().current(), nullptr);
        auto* game = current_module<stepgame_page>();
        ASSERT_NE(game, nullptr) << page.toStdString();
        ASSERT_TRUE(game->game);
        EXPECT_EQ(game->game->configdata->TopScoresString, key);
        close_page(page);
    }
}

}  // namespace qv::test
