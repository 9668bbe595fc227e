// The divided-attention games and Speed Trivia open their own pages by the names the catalogue
// gives them, with the trial engine behind them and the catalogue's score key.
#include <gtest/gtest.h>

#include "engine/game_callbacks.h"
#include "engine/stepgame_page.h"
#include "pages/activityclass.h"

#include "attention_fixture_b.h"

namespace qv::test {

class attention_pages_b_test : public attention_test {};

TEST_F(attention_pages_b_test, each_page_name_opens_the_game_of_its_score_key)
{
    for (const char* score_key : {"DIVIDEDATTENTIONI", "DIVIDEDATTENTION2", "SPEEDTRIVIA"}) {
        const QString key = QString::fromLatin1(score_key);
        const QString page = open_catalogue_page(key);
        ASSERT_FALSE(page.isEmpty()) << score_key;
        ASSERT_NE(pagestack::get().current(), nullptr);
        auto* sp = current_module<stepgame_page>();
        ASSERT_NE(sp, nullptr) << page.toStdString();
        ASSERT_TRUE(sp->game);
        EXPECT_EQ(sp->game->configdata->TopScoresString, key);
        close_page(page);
    }
}

}  // namespace qv::test
