// Every reasoning game opens its own page by the name the catalogue gives it, with its trial
// engine behind it.
#include <gtest/gtest.h>

#include "engine/game_callbacks.h"
#include "pages/activityclass.h"
#include "reasoning_fixture.h"

namespace qv::test {

TEST_F(reasoning_test, each_page_name_opens_the_game_of_its_score_key)
{
    dbclass& db = appstate::get().db;
    const char* keys[] = {"MATHFLOW",         "MATHSTAR",        "MATHOPERATIONS", "ALTEREDSTATES",
                          "MENTALCATEGORIES", "MENTALROTATION2", "MIRRORIMAGES"};
    for (const char* k : keys) {
        const QString key = QString::fromLatin1(k);
        const QString page =
            db.sqlnorms.exec_query_single_result(QStringLiteral("SELECT acttxt FROM gameseq WHERE topscore=?"), {key})
                .toString();
        ASSERT_FALSE(page.isEmpty()) << k;
        EXPECT_FALSE(pagestack::is_standin(page)) << page.toStdString();
        open(page);
        activityclass* a = pagestack::get().current();
        ASSERT_NE(a, nullptr);
        auto* game = dynamic_cast<stepgame_page*>(a->parentmodule.data());
        ASSERT_NE(game, nullptr) << page.toStdString();
        ASSERT_TRUE(game->game);
        EXPECT_EQ(game->game->configdata->TopScoresString, key);
        pagestack::get().goback(page);
        settle();
    }
}

}  // namespace qv::test
