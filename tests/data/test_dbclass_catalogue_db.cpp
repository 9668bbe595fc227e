// The data object over the catalogue database that the build makes.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "support/build_paths.h"

using namespace qv;

// Swaps the small test catalogue for the built one, so these tests check the shipped data as well
// as the code that reads it.
class built_catalogue_test : public test::db_test {
protected:
    void SetUp() override
    {
        db_test::SetUp();
        const QString built = test::built_assets_dir();
        // GTEST_SKIP() returns from SetUp() and the test body does not run, so a missing catalogue
        // is not a failure.
        if (!rt::files::exists(built, QStringLiteral("norms.db")))
            GTEST_SKIP() << "the built catalogue is not available";
        // The variable has to be set before the folders are reset, and both before
        // start_with_player(), which opens the databases.
        qputenv("QUORVEL_ASSETS", built.toUtf8());
        rt::folders::reset();
        start_with_player();
    }
};

TEST_F(built_catalogue_test, every_language_loads_games_translations_and_summaries)
{
    EXPECT_EQ(db().getlanguages().size(), 13);
    for (int lang = 1; lang <= 13; ++lang) {
        db().langno = lang;
        db().update_language();
        db().loadgames();
        EXPECT_FALSE(db().gameslist2.isEmpty()) << lang;
        db().get_score_data();
        // If get_score_data() switches to another language, the checks below would describe the
        // wrong one, so langno is compared first.
        EXPECT_EQ(db().langno, lang) << "the area column of language " << lang << " is missing";
        EXPECT_FALSE(db().areas.empty()) << lang;
        EXPECT_EQ(db().areasandgameslistmxp.count(), db().areas.size()) << lang;
        EXPECT_NE(db().translate(QStringLiteral("Skip")), QString()) << lang;
        for (const rowmap& row : db().gameslist2)
            EXPECT_GE(db().getgameid(row.value(QStringLiteral("topscore")).toString()), 0);
    }
    EXPECT_GT(db().percentiles.count(), 90);
}

TEST_F(built_catalogue_test, norms_exist_for_every_offered_game_and_norms_range)
{
    db().loadgames();
    for (int i = 0; i < db().agelist2.size(); ++i) {
        // The player's own range is made useless on purpose: the lookup then has to succeed
        // through age2 alone, for each norms range in agelist2.
        db().age = QStringLiteral("none");
        db().age2 = db().agelist2.get(i).toString();
        for (const rowmap& row : db().gameslist2) {
            const QString game = row.value(QStringLiteral("topscore")).toString();
            EXPECT_TRUE(db().get_game_norms(game, QString()).has_value())
                << game.toStdString() << " " << db().age2.toStdString();
        }
    }
}

TEST_F(built_catalogue_test, saving_a_score_uses_the_server_name)
{
    db().loadgames();
    const QString game = db().gameslist2.first().value(QStringLiteral("topscore")).toString();
    db().save_top_score(game, QStringLiteral("10"), QString(), QStringLiteral("1"), QString(), QString(),
                        QStringLiteral("1"), QStringLiteral("0"), QString());
    // SCORES holds the server name while bestscores is keyed by the local key, so the save has to
    // translate for the table only.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GAMENAME FROM SCORES")).toString(), db().get_game_crosswalk(game, true));
    EXPECT_TRUE(db().bestscores.containskey(game));
}
