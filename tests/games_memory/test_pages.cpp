// Every game of the group opens its own page by the name the catalogue gives it, with its
// trial engine behind it.
#include <gtest/gtest.h>

#include "engine/game_callbacks.h"
#include "games/memory/picturememory.h"
#include "games_fixture.h"
#include "pages/activityclass.h"

namespace qv::test {

// Adds nothing to games_test but a suite name for the two tests, which both go from a score key to
// a page and look at the module behind it.
class memory_pages_test : public games_test {};

TEST_F(memory_pages_test, each_page_name_opens_the_game_of_its_score_key)
{
    const struct {
        const char* score_key;
    } games[] = {{"ANTICIPATION"}, {"ANTICIPATIONLEVEL2"}, {"VOVIZADEZIVE"}, {"RERODIZURED"},
                 {"ZOZORIDOVA1"},  {"ZOZORIDOVA2"},        {"VURIREVOVUD"},  {"VURIREVOVUDLEVEL2"}};
    for (const auto& g : games) {
        const QString key = QString::fromLatin1(g.score_key);
        const QString page = open_catalogue_page(key);
        // An empty name means the catalogue led to no page. The assertion ends the whole test
        // there, because the steps below need an open page.
        ASSERT_FALSE(page.isEmpty()) << g.score_key;
        ASSERT_NE(pagestack::get().current(), nullptr);
        auto* game = current_module<game_callbacks>();
        ASSERT_NE(game, nullptr) << page.toStdString();
        close_page(page);
    }
}

TEST_F(memory_pages_test, the_picture_games_open_by_the_catalogues_page_names)
{
    for (const char* score_key : {"FACEMEMORYLEVEL1", "FACEMEMORYLEVEL2", "OBJECTMEMORYLEVEL1", "OBJECTMEMORYLEVEL2",
                                  "SELFORDEREDLEARNINGOBJECTS"}) {
        const QString page = open_catalogue_page(QString::fromLatin1(score_key));
        ASSERT_FALSE(page.isEmpty()) << score_key;
        activityclass* a = pagestack::get().current();
        ASSERT_NE(a, nullptr);
        // Two kinds of module are accepted: a picturememory, which holds its engine in a
        // memorygame, or a module that is itself a game_callbacks. A module that is neither fails
        // the test.
        auto* pictures = dynamic_cast<picturememory*>(a->parentmodule.data());
        auto* game = dynamic_cast<game_callbacks*>(a->parentmodule.data());
        ASSERT_TRUE(pictures || game) << page.toStdString();
        // The engine stays null when the module is not a picturememory, and the key comparison is
        // then skipped. Such a game is checked just for opening.
        const stepgame* engine = pictures ? pictures->memorygame->game.get() : nullptr;
        if (engine) {
            EXPECT_EQ(engine->configdata->TopScoresString, QString::fromLatin1(score_key));
        }
        close_page(page);
    }
}

}  // namespace qv::test
