/*
 * Checks how the data object reads the test catalogue: which games it offers, how it finds names,
 * ids, settings and colours, and which norms row it picks for a player. Before each test a player
 * of 25-30 years is stored, and the norms lookup starts from that age. The filter tests go through
 * one helper that sets the language, reloads the games and returns their keys in list order, so
 * selection and sorting are compared together. Lookups report a miss in different ways (-1, the
 * text "null", a null value or an empty optional), and the tests pin down which one applies.
 */
#include <gtest/gtest.h>

#include "db_fixture.h"

using namespace qv;

class dbclass_catalogue_test : public test::db_test {
protected:
    void SetUp() override
    {
        db_test::SetUp();
        start_with_player();
    }
    static QStringList keys(const rowlist& rows)
    {
        QStringList out;
        for (const rowmap& r : rows)
            out << r.value(QStringLiteral("topscore")).toString();
        return out;
    }
    // The language number has to be assigned before loadgames(), which filters by it. It stays in
    // force after the call, so later checks in the same test run in the language of the last
    // offered().
    QStringList offered(int langno)
    {
        db().langno = langno;
        db().loadgames();
        return keys(db().gameslist2);
    }
};

TEST_F(dbclass_catalogue_test, filter_follows_language_flags_and_test_mode)
{
    const QStringList en = offered(1);
    EXPECT_EQ(en, (QStringList{"WORDMEMORY2", "REACTIONSEQUENCE", "MENTALROTATION", "MEMORYSPAN", "SPEEDTRIVIA",
                               "TENONLY", "PUZZLEGAME"}));
    // 11 rows against the seven offered above: the filter shapes gameslist2 and leaves
    // fullgameslist complete.
    EXPECT_EQ(db().fullgameslist.size(), 11);

    const QStringList fr = offered(4);
    EXPECT_FALSE(fr.contains("SPEEDTRIVIA"));
    EXPECT_FALSE(fr.contains("TENONLY"));
    EXPECT_TRUE(fr.contains("MENTALROTATION"));
    EXPECT_TRUE(offered(10).contains("TENONLY"));

    globalvars::get().beta = true;
    EXPECT_TRUE(offered(1).contains("BETAGAME"));
    globalvars::get().beta = false;
    // langno is still 1 from the last offered(), so the clause excludes OLDGAME alone. With 4 it
    // also names TENONLY but not SPEEDTRIVIA, so French loses that game by another condition.
    EXPECT_TRUE(db().getwherestringforplatformgames().contains(" and topscore not in ('OLDGAME') "));
    db().langno = 4;
    EXPECT_TRUE(db().getwherestringforplatformgames().contains(" and topscore not in ('TENONLY','OLDGAME') "));
}

TEST_F(dbclass_catalogue_test, retired_game_stays_listed_for_a_player_who_played_it)
{
    EXPECT_FALSE(offered(1).contains("OLDGAME"));
    // One saved score is enough to bring the retired game back, but the list shows it only after
    // the reload inside the next offered().
    db().save_top_score(QStringLiteral("OLDGAME"), QStringLiteral("5"), QString(), QStringLiteral("1"),
                        QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("0"),
                        QStringLiteral("1"));
    EXPECT_TRUE(offered(1).contains("OLDGAME"));
    globalvars::get().showdeprecatedgames = true;
    EXPECT_TRUE(db().getwherestringforplatformgames().contains(" and topscore not in ('') "));
}

TEST_F(dbclass_catalogue_test, popularity_order_only_until_rated)
{
    globalvars::get().remotecfgdata.SortGamesByPopularity = true;
    // PUZZLEGAME comes last in the normal order and first by popularity. Once "rated" is "yes" the
    // normal order returns, although the remote setting is still on.
    EXPECT_EQ(offered(1).mid(0, 3), (QStringList{"PUZZLEGAME", "REACTIONSEQUENCE", "MENTALROTATION"}));
    kvs().put(QStringLiteral("rated"), QStringLiteral("yes"));
    EXPECT_EQ(offered(1).first(), "WORDMEMORY2");
}

TEST_F(dbclass_catalogue_test, crosswalk_maps)
{
    db().loadgames();
    EXPECT_EQ(db().crosswalkmap.get(QStringLiteral("MentalRot")).toString(), "MENTALROTATION");
    EXPECT_EQ(db().gamenametotopscorestrmap.get(QStringLiteral("Word Memory")).toString(), "WORDMEMORY2");
    EXPECT_EQ(db().fieldcrosswalkmap_localtoremote.get(QStringLiteral("GAMEDATE")).toString(), "date_played");
    EXPECT_EQ(db().fieldcrosswalkmap_remotetolocal.get(QStringLiteral("score")).toString(), "SCORE1");

    // The flag picks the direction: true goes from the local key to the server name, false from
    // the server name to the key. A miss gives the text "null", so callers compare text and not a
    // null value.
    EXPECT_EQ(db().get_game_crosswalk(QStringLiteral("MENTALROTATION"), true), "MentalRot");
    EXPECT_EQ(db().get_game_crosswalk(QStringLiteral("WORDMEMORY2"), true), "Word Memory");  // empty crosswalk
    EXPECT_EQ(db().get_game_crosswalk(QStringLiteral("ReactSeq"), false), "REACTIONSEQUENCE");
    EXPECT_EQ(db().get_game_crosswalk(QStringLiteral("NoSuchServerName"), false), "null");
}

TEST_F(dbclass_catalogue_test, lookups_by_key_page_and_id)
{
    db().loadlanguagemaps();
    EXPECT_EQ(db().getgameid(QStringLiteral("null")), -1);
    // The key is stored in capitals, so this lookup ignores letter case, as does getgamedata()
    // below.
    EXPECT_EQ(db().getgameid(QStringLiteral("mentalrotation")), 1);
    EXPECT_EQ(db().getgameid(QStringLiteral("NOPE")), -1);
    // A catalogue that cannot be read is never a game without an id.
    db().sqlnorms.exec(QStringLiteral("ALTER TABLE gameseq RENAME TO gameseq_away"));
    EXPECT_THROW(db().getgameid(QStringLiteral("mentalrotation")), rt::error);
    db().sqlnorms.exec(QStringLiteral("ALTER TABLE gameseq_away RENAME TO gameseq"));
    // The apostrophe has to stay part of the value. If it ended the SQL literal, the statement
    // would fail and throw instead of giving -1.
    EXPECT_EQ(db().getgameid(QStringLiteral("O'NEIL")), -1);
    ASSERT_TRUE(db().getgamedata(QStringLiteral("wordmemory2")).has_value());
    EXPECT_EQ(db().getgamedata(QStringLiteral("wordmemory2"))->value(QStringLiteral("topscore")).toString(),
              "WORDMEMORY2");
    EXPECT_FALSE(db().getgamedata(QStringLiteral("nope")).has_value());
    EXPECT_FALSE(db().getgamedatabytopscorestring(QStringLiteral("mentalrotation")).has_value());  // exact match
    EXPECT_EQ(db().get_game_settings(QStringLiteral("MEMORYSPAN"))->value(QStringLiteral("gameid")).toString(), "4");
    EXPECT_EQ(db().geticon(QStringLiteral("MEMORYSPAN")).toString(), "memoryspan.png");
    EXPECT_TRUE(rt::is_null(db().geticon(QStringLiteral("NOPE"))));
    db().langno = 4;
    // The name follows langno at once, without a reload of the language maps.
    EXPECT_EQ(db().get_game_name(QStringLiteral("MENTALROTATION")).toString(), "Rotation mentale");
    EXPECT_TRUE(rt::is_null(db().get_game_name(QStringLiteral("NOPE"))));
    EXPECT_EQ(db().getgamearea(1), "Visual");  // the maps still hold English until reloaded
    db().loadlanguagemaps();
    EXPECT_EQ(db().getgamearea(1), "Visuel");
    EXPECT_EQ(db().getgamearea(99), "null");
    EXPECT_EQ(db().getvalset(QStringLiteral("gametime")).toString(), "120");
}

TEST_F(dbclass_catalogue_test, colours)
{
    EXPECT_EQ(db().get_area_color(QStringLiteral("Visual")), 0xFFFF8800u);
    EXPECT_EQ(db().get_area_color(QStringLiteral("Memory")), 0xFF00AA00u);  // no "#" in the catalogue
    // An area that is not in the catalogue gets this default colour. All results carry a full
    // alpha byte, FF, in front of the RGB value.
    EXPECT_EQ(db().get_area_color(QStringLiteral("Nowhere")), 0xFF0000CCu);
    EXPECT_EQ(db().get_area_color(QStringLiteral("Solver's Corner")), 0xFF884422u);

    // get_game_colors() accepts a type declared here, so it depends on these field names. The
    // start values 1, 2 and 3 are marks that show whether a colour was written; for an unknown
    // game TextColor keeps its 1.
    struct record {
        QString TopScoresString;
        QRgb TextColor = 1, BackColor = 2, ButtonColor = 3;
    };
    const record r = db().get_game_colors(record{QStringLiteral("MENTALROTATION")});
    EXPECT_EQ(r.TextColor, 0xFF445566u);
    EXPECT_EQ(r.BackColor, 0xFF112233u);
    EXPECT_EQ(r.ButtonColor, 0xFF778899u);
    EXPECT_EQ(db().get_game_colors(record{QStringLiteral("NOPE")}).TextColor, 1u);
}

TEST_F(dbclass_catalogue_test, norms_fall_back_to_the_norms_range_and_ignore_small_groups)
{
    struct norms_case {
        const char* game;
        const char* level;
        const char* mean;  // nullptr: no norms
    };
    // The player has age 25-30 and age2 21-30, tried in that order, and a group needs at least 8
    // people. An empty level or "null" takes any level, while a given one must match: MEMORYSPAN
    // gives 6 for 4, 7 for 5 and nothing for 9.
    const norms_case cases[] = {
        {"MENTALROTATION", "", "55"},       // own range has N 7: the norms range (with a leading blank) is used
        {"WORDMEMORY2", "", "30"},          // age with a leading blank in the catalogue
        {"REACTIONSEQUENCE", "", nullptr},  // both groups below 8
        {"MEMORYSPAN", "", "6"},            // any level
        {"MEMORYSPAN", "null", "6"},       {"MEMORYSPAN", "4", "6"},  // level with a leading blank
        {"MEMORYSPAN", "5", "7"},          {"MEMORYSPAN", "9", nullptr}, {"NOPE", "", nullptr},
    };
    for (const auto& c : cases) {
        const auto n = db().get_game_norms(QString::fromLatin1(c.game), QString::fromLatin1(c.level));
        EXPECT_EQ(n.has_value(), c.mean != nullptr) << c.game << " " << c.level;
        // The line above has already reported a mismatch; this guard keeps the loop from reading
        // an empty optional, so the other cases still run.
        if (n && c.mean) {
            EXPECT_EQ(n->value(QStringLiteral("mean")).toString(), c.mean) << c.game << " " << c.level;
            EXPECT_TRUE(n->contains(QStringLiteral("sd")));
            EXPECT_TRUE(n->contains(QStringLiteral("n")));
        }
    }
    // This age matches no group, so the mean of 55 comes from age2, which is still 21-30.
    db().age = QStringLiteral("O'Neil");
    EXPECT_EQ(db().get_game_norms(QStringLiteral("MENTALROTATION"), {})->value(QStringLiteral("mean")).toString(),
              "55");
}
