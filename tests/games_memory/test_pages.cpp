// Every game of the group opens its own page by the name the catalogue gives it, with its
// trial engine behind it.
#include <gtest/gtest.h>

#include "engine/game_callbacks.h"
#include "games/memory/picturememory.h"
#include "games_fixture.h"
#include "pages/activityclass.h"

namespace qv::test {

class memory_pages_test : public games_test {};

TEST_F(memory_pages_test, each_page_name_opens_the_game_of_its_score_key)
{
    dbclass& db = appstate::get().db;
    const struct {
        const char* score_key;
    } games[] = {{"ANTICIPATION"}, {"ANTICIPATIONLEVEL2"}, {"VOVIZADEZIVE"}, {"RERODIZURED"},
                 {"ZOZORIDOVA1"},  {"ZOZORIDOVA2"},        {"VURIREVOVUD"},  {"VURIREVOVUDLEVEL2"}};
    for (const auto& g : games) {
        const QString key = QString::fromLatin1(g.score_key);
        const QString page =
            db.sqlnorms.exec_query_single_result(QStringLiteral("SELECT acttxt FROM gameseq WHERE topscore=?"), {key})
                .toString();
        ASSERT_FALSE(page.isEmpty()) << g.score_key;
        EXPECT_FALSE(pagestack::is_standin(page)) << page.toStdString();
        open(page);
        activityclass* a = pagestack::get().current();
        ASSERT_NE(a, nullptr);
        auto* game = dynamic_cast<game_callbacks*>(a->parentmodule.data());
        ASSERT_NE(game, nullptr) << page.toStdString();
        pagestack::get().goback(page);
        settle();
    }
}

TEST_F(memory_pages_test, the_picture_games_open_by_the_catalogues_page_names)
{
    dbclass& db = appstate::get().db;
    for (const char* score_key : {"FACEMEMORYLEVEL1", "FACEMEMORYLEVEL2", "OBJECTMEMORYLEVEL1", "OBJECTMEMORYLEVEL2",
                                  "SELFORDEREDLEARNINGOBJECTS"}) {
        const QString page =
            db.sqlnorms
                .exec_query_single_result(QStringLiteral("SELECT acttxt FROM gameseq WHERE topscore=?"),
                                          {QString::fromLatin1(score_key)})
                .toString();
        ASSERT_FALSE(page.isEmpty()) << score_key;
        EXPECT_FALSE(pagestack::is_standin(page)) << page.toStdString();
        open(page);
        activityclass* a = pagestack::get().current();
        ASSERT_NE(a, nullptr);
        auto* pictures = dynamic_cast<picturememory*>(a->parentmodule.data());
        auto* game = dynamic_cast<game_callbacks*>(a->parentmodule.data());
        ASSERT_TRUE(pictures || game) << page.toStdString();
        const stepgame* engine = pictures ? pictures->memorygame->game.get() : nullptr;
        if (engine)
            EXPECT_EQ(engine->configdata->TopScoresString, QString::fromLatin1(score_key));
        pagestack::get().goback(page);
        settle();
    }
}

}  // namespace qv::test
