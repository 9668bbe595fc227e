// Every game of the group opens its own page by the name the catalogue gives it, with its
// trial engine behind it.
#include <gtest/gtest.h>

#include "engine/game_callbacks.h"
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

}  // namespace qv::test
