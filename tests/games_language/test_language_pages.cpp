// Every language game opens its own page by the name the catalogue gives it, with its trial
// engine behind it, and shows its how-to text.
#include <gtest/gtest.h>

#include "engine/stepgame_page.h"
#include "language_fixture.h"
#include "pages/activityclass.h"

namespace qv::test {

class language_pages_test : public language_test {};

TEST_F(language_pages_test, each_page_name_opens_the_game_of_its_score_key)
{
    const char* keys[] = {"ABSTRACTION",    "SIMILARITIESSCRAMBLE", "UNSCRAMBLE",
                          "VERBALCONCEPTS", "VOCABULARYPOWER",      "VOCABULARYSTAR"};
    for (const char* k : keys) {
        const QString key = QString::fromLatin1(k);
        const QString page = open_catalogue_page(key);
        ASSERT_FALSE(page.isEmpty()) << k;
        ASSERT_NE(pagestack::get().current(), nullptr);
        auto* game = current_module<stepgame_page>();
        ASSERT_NE(game, nullptr) << page.toStdString();
        const gamedatainfo& c = *game->game->configdata;
        EXPECT_EQ(c.TopScoresString, key);
        EXPECT_EQ(c.CallingActivityName, page);
        // A how-to text of its own, never a missing one.
        EXPECT_FALSE(c.HowToText.isEmpty()) << k;
        EXPECT_NE(c.HowToText, QStringLiteral("null")) << k;
        close_page(page);
    }
    // Unscramble shows its own how-to text, not Abstraction's.
    open(QStringLiteral("UNSCRAMBLE"));
    auto* u = dynamic_cast<stepgame_page*>(pagestack::get().current()->parentmodule.data());
    EXPECT_NE(u->game->configdata->HowToText, appstate::get().db.getvalhowto(13));
}

}  // namespace qv::test
