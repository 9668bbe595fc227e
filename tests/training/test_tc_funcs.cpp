// The Training Center's game choice (unplayed games first, then the deck of thirds with its
// rotation, exclusions, the second attempt) and the composite score over a list of games.
#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "accounts/server_config.h"
#include "platform/folders.h"
#include "platform_ui/toast.h"
#include "training_fixture.h"

using namespace qv;
using qv::test::all_keys;
using qv::test::only;
using qv::test::store_list;
using qv::test::stored;
using qv::test::tc_deck_test;
using qv::test::tc_test;

namespace {

// Holds the texts "0" to "n-1" in order. Each differs from the others, so comparing a joined list
// with it shows a lost, doubled or moved element. n = 0 gives an empty list.
rt::list numbers(int n)
{
    rt::list l = rt::list::make();
    for (int i = 0; i < n; ++i)
        l.add(QString::number(i));
    return l;
}

}  // namespace

TEST(tc_thirds, the_thirds_follow_each_other_with_the_given_sizes)
{
    // In each row the top is n/3 rounded up and the three sizes add up to n. The rest is not split
    // steadily: the bottom is empty up to n = 5, has 1 at 6 and 7, none again at 8 and 2 at 9, so
    // a change of rounding shows in some row.
    const struct {
        int n, top, middle, bottom;
    } cases[] = {{0, 0, 0, 0},  {1, 1, 0, 0},  {2, 1, 1, 0},  {3, 1, 2, 0},  {4, 2, 2, 0},    {5, 2, 3, 0},
                 {6, 2, 3, 1},  {7, 3, 3, 1},  {8, 3, 5, 0},  {9, 3, 4, 2},  {10, 4, 4, 2},   {11, 4, 6, 1},
                 {12, 4, 5, 3}, {13, 5, 5, 3}, {14, 5, 7, 2}, {20, 7, 9, 4}, {30, 10, 11, 9}, {41, 14, 16, 11}};
    tc_funcs& tc = tc_funcs::get();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const rt::list sorted = numbers(c.n);
        // Starts as the top third and takes in the other two below, so its size has to be checked
        // before add_all().
        rt::list all = tc.gettopthird(sorted);
        EXPECT_EQ(all.size(), c.top);
        const rt::list middle = tc.getmiddlethird(sorted), bottom = tc.getbottomthird(sorted);
        EXPECT_EQ(middle.size(), c.middle);
        EXPECT_EQ(bottom.size(), c.bottom);
        all.add_all(middle);
        all.add_all(bottom);
        EXPECT_EQ(all.items(), sorted.items());  // in order, no gap, no overlap
    }
}

TEST(tc_thirds, lead_zeros_go_before_the_sign)
{
    // -5 at length 3 is two characters long, so one zero goes in front of the sign: "0-5". 1234 is
    // longer than 3 and comes back uncut. "0-5,A" and "000,B" differ first at the second
    // character, where '-' has a lower code than '0'.
    const struct {
        int value, length;
        const char* text;
    } cases[] = {{7, 3, "007"}, {112, 3, "112"}, {1234, 3, "1234"}, {-5, 3, "0-5"}, {0, 3, "000"}};
    for (const auto& c : cases)
        EXPECT_EQ(tc_funcs::add_lead_zeros(c.value, c.length), QString::fromLatin1(c.text));
    // Such a text sorts after every score from 0 up.
    EXPECT_LT(QStringLiteral("0-5,A"), QStringLiteral("000,B"));
}

TEST(tc_thirds, listsubtract_removes_one_occurrence_per_element)
{
    const rt::list a = rt::list::of({"A", "B", "A", "C"});
    EXPECT_EQ(tc_funcs::listsubtract(a, rt::list::make()).items(), a.items());
    // The first A goes for the A, X has no match and changes nothing, C goes for the C. The second
    // A stays, which leaves B, A in their old order; a set difference would have taken both.
    const rt::list r = tc_funcs::listsubtract(rt::list::of({"A", "B", "A", "C"}), rt::list::of({"A", "X", "C"}));
    EXPECT_EQ(r.items(), rt::list::of({"B", "A"}).items());
}

// play() writes a score that stands for the given standard score, and only() excludes every game
// but the named ones, so the choice here is between one played and two unplayed games.
TEST_F(tc_test, unplayed_games_come_first_and_reset_the_rotation)
{
    play(QStringLiteral("MATHFLOW"), 110);
    db().get_score_data();
    only({"MATHFLOW", "MATHOPERATIONS", "UNSCRAMBLE"});
    // Starts at 2 so that the 0 checked at the end has to come from the deals.
    set_lastthird(2);
    QStringList dealt;
    // No play is recorded between the two deals, so both games stay unplayed and the same one may
    // come twice. That is why the loop checks each deal by itself and not the pair.
    dealt << next() << next();
    std::sort(dealt.begin(), dealt.end());
    // Both unplayed games (each deal is one of them), never the played one while they wait.
    for (const QString& d : dealt)
        EXPECT_TRUE(d == "MATHOPERATIONS" || d == "UNSCRAMBLE") << d.toStdString();
    EXPECT_EQ(lastthird().toInt(), 0);
    EXPECT_TRUE(stored("topthird").isEmpty());
}

TEST_F(tc_test, the_ranking_is_by_the_latest_standard_score_with_missing_scores_last)
{
    play(QStringLiteral("MATHFLOW"), 130, 0);
    // If the first or the best play counted, MATHFLOW would lead with 130. With 70 it falls behind
    // UNSCRAMBLE (100) and ALTEREDSTATES (85).
    play(QStringLiteral("MATHFLOW"), 70, 5);  // the latest play counts
    play(QStringLiteral("UNSCRAMBLE"), 100);
    play(QStringLiteral("ALTEREDSTATES"), 85);
    add_score(QStringLiteral("MIRRORIMAGES"), 10);
    // Without norms the raw score of 10 cannot be turned into a standard score, so the game ranks
    // as one with a missing score: still in the list, at its end.
    db().sqlnorms.exec(QStringLiteral("DELETE FROM normsdata WHERE game='MIRRORIMAGES'"));
    db().get_score_data();
    only({"MATHFLOW", "UNSCRAMBLE", "ALTEREDSTATES", "MIRRORIMAGES"});
    EXPECT_EQ(tc().getlastplayedsorted().items(),
              rt::list::of({"UNSCRAMBLE", "ALTEREDSTATES", "MATHFLOW", "MIRRORIMAGES"}).items());
    // Comparison scores off: every game scores -1000 and the keys decide, descending.
    appstate::get().globalkvs.put(db().uniqueid + QStringLiteral("scoreson"), false);
    EXPECT_EQ(tc().getlastplayedsorted().items(),
              rt::list::of({"UNSCRAMBLE", "MIRRORIMAGES", "MATHFLOW", "ALTEREDSTATES"}).items());
}

// Three games split into 1, 2 and 0, as in the table of sizes above. From 0 the rotation goes to
// the top (1), then the middle (2); bottom and top are empty now, so the middle comes again (2).
// That uses the deck up, a new one is built, and after 2 its empty bottom is passed over for the
// top (1).
TEST_F(tc_deck_test, a_three_game_deck_deals_top_then_both_middle_games_then_builds_again)
{
    set_lastthird(0);  // as after a game from the unplayed ones
    QStringList dealt, rotation;
    for (int i = 0; i < 4; ++i) {
        dealt << next();
        rotation << lastthird().toString();
    }
    EXPECT_EQ(dealt[0], "MATHFLOW");
    // Compared as a set, since the order of the two games within the middle third is left open
    // here.
    EXPECT_EQ(QSet<QString>({dealt[1], dealt[2]}), QSet<QString>({"MATHOPERATIONS", "UNSCRAMBLE"}));
    EXPECT_EQ(dealt[3], "MATHFLOW");
    EXPECT_EQ(rotation, QStringList({"1", "2", "2", "1"}));
    EXPECT_EQ(stored("middlethird").size(), 2);  // the new deck waits
}

TEST_F(tc_deck_test, the_rotation_starts_after_the_stored_third_and_passes_over_empty_ones)
{
    // A row gives the stored third, the three lists, the game dealt and the third stored
    // afterwards. The search begins one after the stored third and goes round: 2 with an empty
    // bottom goes on to the top, and 2 with just a middle game comes back to 2. Nothing stored
    // acts like 1 and deals from the middle, unlike a stored 0, which deals from the top.
    const struct {
        QVariant stored;
        QStringList top, middle, bottom;
        const char* dealt;
        int after;
    } cases[] = {
        {QVariant(), {"MATHFLOW"}, {"MATHOPERATIONS"}, {"UNSCRAMBLE"}, "MATHOPERATIONS", 2},
        {0, {"MATHFLOW"}, {"MATHOPERATIONS"}, {"UNSCRAMBLE"}, "MATHFLOW", 1},
        {1, {"MATHFLOW"}, {"MATHOPERATIONS"}, {"UNSCRAMBLE"}, "MATHOPERATIONS", 2},
        {2, {"MATHFLOW"}, {"MATHOPERATIONS"}, {"UNSCRAMBLE"}, "UNSCRAMBLE", 3},
        {3, {"MATHFLOW"}, {"MATHOPERATIONS"}, {"UNSCRAMBLE"}, "MATHFLOW", 1},
        {2, {"MATHFLOW"}, {"MATHOPERATIONS"}, {}, "MATHFLOW", 1},
        {2, {}, {"MATHOPERATIONS"}, {}, "MATHOPERATIONS", 2},
        {7, {}, {}, {"UNSCRAMBLE"}, "UNSCRAMBLE", 3},  // a value out of range starts at the top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dealt + (" after " + c.stored.toString().toStdString()));
        // Written anew for each case, because next() changes both the stored third and the lists.
        set_lastthird(c.stored);
        store_list(c.top, "topthird");
        store_list(c.middle, "middlethird");
        store_list(c.bottom, "bottomthird");
        EXPECT_EQ(next(), c.dealt);
        EXPECT_EQ(lastthird().toInt(), c.after);
        // One deal takes exactly one entry out of the deck. In the rows with a single game that
        // leaves 0: the deck stays empty after its last game and is not built again until the next
        // game is asked for.
        const int left = stored("topthird").size() + stored("middlethird").size() + stored("bottomthird").size();
        EXPECT_EQ(left, c.top.size() + c.middle.size() + c.bottom.size() - 1);
    }
}

TEST_F(tc_deck_test, a_deck_entry_without_a_catalogue_row_is_dropped_and_the_deck_dealt_again)
{
    const QStringList excluded = stored("USER_EXCLUDE");
    // 0 makes the top third, which holds the unknown name, the first to be tried.
    set_lastthird(0);
    store_list({"NOSUCHGAME"}, "topthird");
    store_list({}, "middlethird");
    store_list({"UNSCRAMBLE"}, "bottomthird");
    const howtodata rec = tc().getnexttcgame(false);
    ASSERT_TRUE(rec.IsInitialized);
    EXPECT_EQ(rt::to_text(rec.PlayActivity), "UNSCRAMBLE");
    // After the unknown game the rotation went on past the empty middle to the bottom.
    EXPECT_EQ(lastthird().toInt(), 3);
    EXPECT_TRUE(stored("topthird").isEmpty());
    EXPECT_TRUE(stored("bottomthird").isEmpty());
    EXPECT_EQ(stored("USER_EXCLUDE"), excluded);
    // Dealing again within the deck does not count as a second attempt; that one, tested below,
    // leaves a 1 here.
    EXPECT_EQ(tc().recursioncount, 0);
}

TEST_F(tc_test, a_played_retired_game_leaves_the_deck_by_its_game_key)
{
    // ATTENTION's page is ATTENTIONLEVEL1: the two identifiers differ.
    db().sqlnorms.exec(QStringLiteral("UPDATE gameseq SET deprecated=1 WHERE topscore='ATTENTION'"));
    // At 140 the retired game would stand above MATHFLOW's 100 if it were still ranked. Its play
    // is stored under the game key, while the lists below are searched for its page name.
    play(QStringLiteral("ATTENTION"), 140);
    play(QStringLiteral("MATHFLOW"), 100);
    db().get_score_data();
    only({"ATTENTION", "MATHFLOW"});
    // A one-game deck is used up by each deal, so every round has to build it anew.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(next(), "MATHFLOW");
        for (const char* third : {"topthird", "middlethird", "bottomthird"})
            EXPECT_FALSE(stored(third).contains("ATTENTIONLEVEL1"));
    }
}

TEST_F(tc_test, the_second_attempt_leaves_the_exclusions_out_and_keeps_them)
{
    play(QStringLiteral("MATHFLOW"), 100);
    db().get_score_data();
    only({});  // every game excluded: nothing unplayed, nothing to rank
    const QStringList excluded = stored("USER_EXCLUDE");
    // Makes sure that the first attempt has nothing to find: the list holds as many games as there
    // are keys.
    ASSERT_EQ(excluded.size(), all_keys().size());
    const howtodata rec = tc().getnexttcgame(false);
    ASSERT_TRUE(rec.IsInitialized);
    EXPECT_NE(rt::to_text(rec.PlayActivity), "MATHFLOW");  // an unplayed game again
    // 1 says that the game came from the second attempt. That attempt disregards the player's list
    // without emptying it, and a game found this way brings no message.
    EXPECT_EQ(tc().recursioncount, 1);
    EXPECT_EQ(stored("USER_EXCLUDE"), excluded);
    EXPECT_FALSE(rt::toast::showing());
}

TEST_F(tc_test, nothing_to_propose_tells_the_player_and_keeps_the_exclusions)
{
    server_config::get().helpdeskemail = QStringLiteral("help@example.com");
    // This mark lies in the catalogue and not in the player's list, so leaving the exclusions out
    // on the second attempt brings no game back.
    db().sqlnorms.exec(QStringLiteral("UPDATE gameseq SET tc_exclude=1"));
    // One exclusion is stored so that an emptied or rewritten list would show at the end.
    store_list({"MATHFLOW"}, "USER_EXCLUDE");
    const howtodata rec = tc().getnexttcgame(false);
    EXPECT_FALSE(rec.IsInitialized);
    EXPECT_TRUE(rec.GameTitle.isEmpty());
    // A second attempt that succeeds leaves 1; here it came to nothing as well.
    EXPECT_EQ(tc().recursioncount, 2);
    EXPECT_TRUE(rt::toast::showing());
    EXPECT_EQ(stored("USER_EXCLUDE"), QStringList({"MATHFLOW"}));
}

// Without a help address (the shipped installation names none) the sentence ends without one; a
// configured address ends it. In every language, from both ways of asking for a game.
TEST_F(tc_test, nothing_to_propose_names_the_help_address_only_where_one_is_configured)
{
    // Loads the shipped configuration, so the first case uses its real address setting. The value
    // is kept to be put back at the end.
    ASSERT_TRUE(server_config::get().load(rt::folders::assets() + QStringLiteral("/config/server.json")));
    const QString shipped = server_config::get().helpdeskemail;
    const QString alone =
        QStringLiteral("We were unable to create your training program at this time due to an error.");
    // The last row has an address made of spaces, which counts as none.
    const struct {
        const char* name;
        QString address;
        bool named;
    } cases[] = {{"shipped", shipped, false},
                 {"configured", QStringLiteral("help@example.com"), true},
                 {"blank", QStringLiteral("  "), false}};
    // With every row marked, each of the 3 x 13 x 2 = 78 rounds has to end in the message.
    db().sqlnorms.exec(QStringLiteral("UPDATE gameseq SET tc_exclude=1"));
    for (const auto& c : cases)
        for (int lang = 1; lang <= 13; ++lang)
            for (bool start : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << ", language " << lang << (start ? ", start" : ", get"));
                server_config::get().helpdeskemail = c.address;
                db().langno = lang;
                // Follows each change of langno, so that the message and translate() below use the
                // same language.
                db().loadlanguagemaps();
                // Without this the message of the round before could satisfy the check that one is
                // showing.
                rt::toast::hide();
                if (start)
                    tc().startnexttcgame();
                else
                    EXPECT_FALSE(tc().getnexttcgame(false).IsInitialized);
                ASSERT_TRUE(rt::toast::showing());
                const QString said = rt::toast::text();
                if (c.named) {
                    EXPECT_TRUE(said.endsWith(QStringLiteral("help@example.com."))) << said.toStdString();
                } else {
                    EXPECT_FALSE(said.contains(QLatin1Char('@'))) << said.toStdString();
                    EXPECT_EQ(said, db().translate(alone));
                    // If translate() handed back the English text, the comparison above would
                    // still pass. The difference proves that the language has a sentence of its
                    // own.
                    if (lang != 1) {
                        EXPECT_NE(said, alone);  // translated
                    }
                }
            }
    // Undoes what the loop changed in the shared objects: the address, the language and its maps.
    server_config::get().helpdeskemail = shipped;
    db().langno = 1;
    db().loadlanguagemaps();
}

TEST_F(tc_test, the_record_carries_the_catalogue_row_in_the_current_language)
{
    only({"MATHOPERATIONS"});
    // Nothing is played, so the one game not excluded is proposed in both rounds. The column names
    // are put together from the language number: lang1 and area1, then lang3 and area3.
    for (int lang : {1, 3}) {
        db().langno = lang;
        const howtodata rec = tc().getnexttcgame(false);
        ASSERT_TRUE(rec.IsInitialized);
        const auto row = db().getgamedata(QStringLiteral("MATHOPERATIONS"));
        ASSERT_TRUE(row.has_value());
        const QString n = QString::number(lang);
        EXPECT_EQ(rec.GameTitle, rt::to_text(row->value(QStringLiteral("lang") + n)));
        EXPECT_EQ(rec.Area, rt::to_text(row->value(QStringLiteral("area") + n)));
        EXPECT_EQ(rec.TopScore, "MATHOPERATIONS");
        EXPECT_EQ(rec.InstructionFile, "mathoperations");
        EXPECT_EQ(rt::to_text(rec.PlayActivity), "MATHOPERATIONS");
        EXPECT_EQ(rec.Icon, rt::to_text(row->value(QStringLiteral("img"))));
        EXPECT_EQ(rec.ForeColor, qRgb(150, 99, 255));  // gamecolor "150,99,255"
        // Opaque white, written as 0xAARRGGBB.
        EXPECT_EQ(rec.BackgroundColor, 0xFFFFFFFFu);
        EXPECT_EQ(rec.HowToText, db().getvalhowto(row->value(QStringLiteral("gameid"))));
        // Two empty texts would pass the comparison above.
        EXPECT_FALSE(rec.HowToText.isEmpty());
    }
}

TEST_F(tc_test, outside_values_never_change_a_query_or_leave_the_data_folder)
{
    const QString documents = rt::folders::documents();
    const QStringList beside = QDir(documents + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The id holds a step up the folders and a closing quote followed by a statement of its own.
    // As plain data it has to work like another id: the play below is stored and found under it.
    db().uniqueid = QStringLiteral("../x'); DROP TABLE SCORES;--");
    db().langno = 99;  // never names a column
    play(QStringLiteral("MATHFLOW"), 100);
    db().get_score_data();
    only({"MATHFLOW", "UNSCRAMBLE"});
    const howtodata rec = tc().getnexttcgame(false);
    ASSERT_TRUE(rec.IsInitialized);
    // Shows that MATHFLOW's play was found under this id; otherwise MATHFLOW would be unplayed too
    // and could be proposed.
    EXPECT_EQ(rt::to_text(rec.PlayActivity), "UNSCRAMBLE");
    // The title falls back to the column of language 1.
    EXPECT_EQ(rec.GameTitle,
              rt::to_text(db().getgamedata(QStringLiteral("UNSCRAMBLE"))->value(QStringLiteral("lang1"))));
    EXPECT_EQ(tc().getunsupportedgames().size(), 0);
    EXPECT_EQ(tc().calccompositebygamelist(rt::list::of({"MATHFLOW"}), 1).get("raw").toInt(),
              int(raw_for("MATHFLOW", 100)));
    // The table is still there and holds the one play.
    EXPECT_EQ(scalar("SELECT count(*) FROM SCORES").toInt(), 1);
    // The folder beside the data folder is shared with other tests running at the same time: only
    // a name made from the id would be this test's.
    for (const QString& name : QDir(documents + "/..").entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (!beside.contains(name)) {
            EXPECT_FALSE(name.contains(QStringLiteral("DROP")) || name.contains(QLatin1Char('\'')))
                << name.toStdString();
        }
}

// ---- composite ----

TEST_F(tc_test, the_composite_sets_the_sum_against_the_summed_norms)
{
    // play_count picks one play of each game by its place in time and is not a number of plays to
    // add up: 1 takes 20 + 12 = 32, 2 takes 30 + 14 = 44. If the other player's 99 counted, it
    // would be MATHFLOW's first play and shift both sums.
    add_score(QStringLiteral("MATHFLOW"), 20, 0);
    add_score(QStringLiteral("MATHFLOW"), 30, 10);
    add_score(QStringLiteral("UNSCRAMBLE"), 12, 5);
    add_score(QStringLiteral("UNSCRAMBLE"), 14, 20);
    add_score(QStringLiteral("MATHFLOW"), 99, -10, QStringLiteral("OTHER"));  // another player's earlier play
    const rt::list games = rt::list::of({"MATHFLOW", "UNSCRAMBLE"});
    // The norms of both games are added up straight from the table for the age group 25-30, which
    // keeps the expected values apart from the code under test. trim() allows for padded names and
    // ages.
    const rowmap norms = dbutils2::get()
                             .executelistofmaps(db().sqlnorms,
                                                "SELECT sum(mean) AS m, sum(sd) AS s FROM normsdata WHERE "
                                                "trim(age)='25-30' AND trim(game) IN ('MATHFLOW','UNSCRAMBLE')")
                             .at(0);
    const float m = float(rt::read_double(norms.value(QStringLiteral("m")))),
                sd = float(rt::read_double(norms.value(QStringLiteral("s"))));
    for (int play_count : {1, 2}) {
        SCOPED_TRACE(play_count);
        const orderedmap c = tc().calccompositebygamelist(games, play_count);
        const int raw = play_count == 1 ? 32 : 44;
        EXPECT_EQ(c.get("raw").toInt(), raw);
        // The difference is taken in float and the division in double. EXPECT_DOUBLE_EQ accepts no
        // more than 4 units in the last place, so rounding in another order could fail.
        const double z = double(float(raw) - m) / double(sd);
        EXPECT_DOUBLE_EQ(c.get("z").toDouble(), z);
        // The scale has its mean at 100 and 15 points to a standard deviation: z = 1 gives 115.
        EXPECT_DOUBLE_EQ(c.get("ss").toDouble(), z * 15 + 100);
        EXPECT_EQ(c.get("percentile").toFloat(), misc::get().calc_percentile(float(z * 15 + 100)));
        EXPECT_EQ(c.get("classification").toString(), misc::get().classify_standard_score(float(z * 15 + 100)));
        // The order of the keys counts as well. "extra" is absent, since the list has no
        // vocabulary game.
        EXPECT_EQ(c.keys().items(), rt::list::of({"raw", "z", "ss", "percentile", "classification", "games"}).items());
    }
}

TEST_F(tc_test, the_vocabulary_ceiling_is_flagged_at_exactly_forty)
{
    const struct {
        int score;
        bool flagged;
    } cases[] = {{39, false}, {40, true}, {41, false}};
    // Moves on by one per case. The other player's 40 is written 100 earlier, so if players were
    // mixed up it would be the first play and raise the flag for 39 and 41 as well.
    int minutes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        // Leaves this player with a single play of the game, which is then play 1.
        db().sql1.exec(QStringLiteral("DELETE FROM SCORES"));
        add_score(QStringLiteral("VOCABULARYPOWER"), 40, minutes - 100, QStringLiteral("OTHER"));
        add_score(QStringLiteral("VOCABULARYPOWER"), c.score, minutes++);
        // MATHFLOW has no play here, which must not hold back the flag.
        const rt::list games = rt::list::of({"VOCABULARYPOWER", "MATHFLOW"});
        EXPECT_EQ(tc().checkvpmax(games, 1), c.flagged);
        const orderedmap composite = tc().calccompositebygamelist(games, 1);
        EXPECT_EQ(composite.containskey("extra"), c.flagged);
        if (c.flagged) {
            EXPECT_EQ(composite.get("extra").toString(), "VPMAX");
        }
        // Without the game in the list there is no flag.
        EXPECT_FALSE(tc().checkvpmax(rt::list::of({"MATHFLOW"}), 1));
    }
}

TEST_F(tc_test, standard_deviations_adding_up_to_zero_give_no_composite)
{
    add_score(QStringLiteral("MATHFLOW"), 20);
    // The divisor becomes 0, so z cannot be worked out and is left out. The raw sum is still
    // given, and ss takes the mark of a missing score, -1000, from which a finite percentile must
    // still come.
    db().sqlnorms.exec(QStringLiteral("UPDATE normsdata SET sd=0 WHERE trim(game)='MATHFLOW'"));
    const orderedmap c = tc().calccompositebygamelist(rt::list::of({"MATHFLOW"}), 1);
    EXPECT_EQ(c.get("raw").toInt(), 20);
    EXPECT_FALSE(c.containskey("z"));
    EXPECT_EQ(c.get("ss").toDouble(), -1000.0);
    EXPECT_TRUE(std::isfinite(c.get("percentile").toFloat()));
    // No play at that count: no composite either.
    EXPECT_EQ(tc().calccompositebygamelist(rt::list::of({"UNSCRAMBLE"}), 3).get("ss").toDouble(), -1000.0);
}
