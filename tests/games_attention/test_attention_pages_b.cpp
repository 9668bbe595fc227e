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
        ASSERT_NO_FATAL_FAILURE(expect_catalogue_page_opens_the_game(key)) << score_key;
        close_page(catalogue_page(key));
    }
}

}  // namespace qv::test
