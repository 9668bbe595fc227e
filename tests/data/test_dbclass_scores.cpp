/*
 * Checks how played scores are stored in the SCORES table and how the data layer turns those rows
 * into its in-memory summaries: best, today's and latest scores, areas, play counts and history.
 * Rows arrive in two ways. A play goes through save_top_score, which also refreshes the summaries
 * and starts an upload, while a raw insert only writes the table, so its effect shows after a
 * later play or an explicit get_score_data. Time comes from a test clock, so dates are exact and
 * queued work runs only when a test calls run_pending.
 */
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "platform/coro.h"
#include "platform/datetime.h"

using namespace qv;

class scores_test : public test::db_test {
protected:
    void SetUp() override
    {
        db_test::SetUp();
        start_with_player();
        db().loadgames();  // as start-up does: the cross-walk gives GAMENAME
        // Stands in for the real upload. The count is taken when the callback runs, so the list
        // shows whether the new row was already stored by the time the upload began.
        appstate::get().links.upload_scores = [this] { uploads << db().unsync_count(); };
    }
    // Saves a play now, then moves the clock on by one second.
    void play(const QString& game, const QString& score, const QString& level = QStringLiteral("1"),
              bool advance = true)
    {
        // The "20" and "5" are counts that the save adds up: the row ends with totalright 20 and
        // totalanswered 25.0. The "0" after the score lands in score2.
        db().save_top_score(game, score, QStringLiteral("0"), level, QStringLiteral("v"), QStringLiteral("0.8"),
                            QStringLiteral("20"), QStringLiteral("5"), QStringLiteral("1.5"));
        // GAMEDATE has a resolution of one second, and a second save of the same game by the same
        // player within that second replaces the first. Without this step, three plays in a row
        // would leave one row.
        if (advance)
            clock_->advance(1000);
    }
    // Writes a row past the save path, so no upload starts and no summary changes. The row is
    // already marked SYNCED='YES' and so stays out of unsync_count. The default id is the current
    // player's; pass another to make a row that belongs to someone else. The score is a QVariant
    // so that a real NULL can be stored.
    void insert_row(const QString& game, const QVariant& score, const QString& date,
                    const QString& id = QStringLiteral("ID-1"))
    {
        db().sql1.exec(QStringLiteral("INSERT INTO SCORES (GAME, SCORE1, GAMEDATE, UNIQUEID, NAME, SYNCED) "
                                      "VALUES (?, ?, ?, ?, 'Ann', 'YES')"),
                       {game, score, date, id});
    }
    // The key is passed on whole, so callers add the TODAY or level suffix themselves. Comparing
    // as text hides whether the map holds a number or a string.
    QString best(const char* key) { return rt::to_text(db().bestscores.get(QString::fromLatin1(key))); }
    // The condition is pasted into the statement as it stands, so it must be complete SQL; "1=1"
    // counts the whole table. The count comes back as text.
    QString rows_where(const QString& where)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM SCORES WHERE ") + where).toString();
    }

    QList<int> uploads;  // unsynced rows at each upload start
};

TEST_F(scores_test, saved_row_holds_every_column)
{
    play(QStringLiteral("MENTALROTATION"), QStringLiteral("9"));
    const rowlist rows = dbutils2::get().executelistofmaps(db().sql1, QStringLiteral("SELECT * FROM SCORES"));
    ASSERT_EQ(rows.size(), 1);
    const rowmap& r = rows[0];
    // Keys are lower case, as executelistofmaps delivers them. The 18 pairs match the 18 columns
    // of a freshly created SCORES table, so a new column needs a new pair here. Several values are
    // not arguments of play(): the name, id and year of birth belong to the player, and gamename
    // needs the cross-walk loaded in SetUp.
    const std::pair<const char*, const char*> expected[] = {{"game", "MENTALROTATION"},
                                                            {"level", "1"},
                                                            {"score1", "9"},
                                                            {"score2", "0"},
                                                            {"score3", "0"},
                                                            {"accuracy", "0.8"},
                                                            {"gamename", "MentalRot"},
                                                            {"os", "ios"},
                                                            {"reactiontime", "1.5"},
                                                            {"totalanswered", "25.0"},
                                                            {"totalright", "20"},
                                                            {"uniqueid", "ID-1"},
                                                            {"name", "Ann"},
                                                            {"gamedate", "2026-01-01 10:00:00"},
                                                            {"yob", "1999"},
                                                            {"version", "3.1.0ip"},
                                                            {"remotekey", "0"},
                                                            {"synced", "NO"}};
    for (const auto& [col, value] : expected)
        EXPECT_EQ(r.value(QString::fromLatin1(col)).toString(), value) << col;
    EXPECT_EQ(db().lastgame, "MENTALROTATION");
    EXPECT_EQ(db().lastgamever, "v");
    EXPECT_EQ(db().unsync_count(), 1);
    EXPECT_EQ(rt::datetime::date_format(), "yyyy-MM-dd");

    // The row was stored with accuracy 0.8 and SYNCED='NO'. Both changes are tested in one
    // condition, so a row with only one of them made would count 0.
    db().remote_score_saved();
    EXPECT_EQ(rows_where(QStringLiteral("SYNCED='YES' AND ACCURACY IS NULL")), "1");
}

TEST_F(scores_test, summaries_of_best_today_and_latest)
{
    // The raw rows are dated the day before the test clock's 2026-01-01, so they can feed a best
    // score but not a today score. They go in first because the plays below refresh the summaries.
    insert_row(QStringLiteral("WORDMEMORY2"), QStringLiteral("12"), QStringLiteral("2025-12-31 09:00:00"));
    // A NULL score must not create a best entry, and neither must the row without a game name that
    // follows.
    insert_row(QStringLiteral("SPEEDTRIVIA"), QVariant(), QStringLiteral("2025-12-31 09:00:00"));
    insert_row(QString(), QStringLiteral("5"), QStringLiteral("2025-12-31 09:00:00"));
    // Another player's 99 would beat every play below if the summaries did not filter by player
    // id.
    insert_row(QStringLiteral("MENTALROTATION"), QStringLiteral("99"), QStringLiteral("2025-12-31 09:00:00"),
               QStringLiteral("OTHER"));
    // As text "9" sorts above "10", so a best of 10 shows a numeric comparison. The last play, 8,
    // differs from the best, which keeps the latest score apart from it.
    for (const char* s : {"9", "10", "8"})
        play(QStringLiteral("MENTALROTATION"), QString::fromLatin1(s));
    for (const char* s : {"500", "400", "450"})
        play(QStringLiteral("REACTIONSEQUENCE"), QString::fromLatin1(s));
    // This game is summarised per level. Level 4 sees 5 and 6, so its best is 6 under MEMORYSPAN4;
    // level 5 has its own key. In the today key the level comes last, as in MEMORYSPANTODAY4, and
    // no entry exists under the bare name.
    play(QStringLiteral("MEMORYSPAN"), QStringLiteral("5"), QStringLiteral("4"));
    play(QStringLiteral("MEMORYSPAN"), QStringLiteral("6"), QStringLiteral("4"));
    play(QStringLiteral("MEMORYSPAN"), QStringLiteral("7"), QStringLiteral("5"));
    play(QStringLiteral("GHOSTGAME"), QStringLiteral("3"));
    play(QStringLiteral("PUZZLEGAME"), QStringLiteral("-1000"));

    EXPECT_EQ(best("MENTALROTATION"), "10");  // compared as numbers
    EXPECT_EQ(best("MENTALROTATIONTODAY"), "8");
    EXPECT_EQ(rt::to_text(db().lastscores.get(QStringLiteral("MENTALROTATION"))), "8");
    EXPECT_EQ(best("REACTIONSEQUENCE"), "400");  // lower is better
    EXPECT_EQ(rt::to_text(db().lastscores.get(QStringLiteral("REACTIONSEQUENCE"))), "450");
    EXPECT_EQ(best("WORDMEMORY2"), "12");
    // A game with a score but none today still has its TODAY key, holding null. Both checks are
    // needed, because a lookup alone would not prove that the key exists.
    EXPECT_TRUE(db().bestscores.containskey(QStringLiteral("WORDMEMORY2TODAY")));
    EXPECT_TRUE(rt::is_null(db().bestscores.get(QStringLiteral("WORDMEMORY2TODAY"))));
    EXPECT_EQ(best("MEMORYSPAN4"), "6");
    EXPECT_EQ(best("MEMORYSPANTODAY4"), "6");
    EXPECT_EQ(best("MEMORYSPAN5"), "7");
    EXPECT_FALSE(db().bestscores.containskey(QStringLiteral("MEMORYSPAN")));
    EXPECT_FALSE(db().lastscores.containskey(QStringLiteral("MEMORYSPAN")));
    EXPECT_FALSE(db().bestscores.containskey(QStringLiteral("SPEEDTRIVIA")));
    EXPECT_FALSE(db().bestscores.containskey(QString()));
    EXPECT_EQ(best("PUZZLEGAME"), "-1000");
    EXPECT_EQ(best("GHOSTGAME"), "3");
    EXPECT_EQ(rt::to_text(db().lastscores.get(QStringLiteral("GHOSTGAME"))), "3");

    // Higher-is-better games first, then lower-is-better ones.
    EXPECT_EQ(rt::to_text(db().lastscores.getkeyat(db().lastscores.count() - 1)), "REACTIONSEQUENCE");
    // Each entry checked here reads game, area, latest score. MENTALROTATION therefore shows 8,
    // the last play, and not its best of 10.
    const rt::list& lines = db().lastscoresandareas;
    EXPECT_TRUE(lines.contains(QStringLiteral("MENTALROTATION,Visual,8")));
    EXPECT_TRUE(lines.contains(QStringLiteral("REACTIONSEQUENCE,Speed,450")));
    EXPECT_TRUE(lines.contains(QStringLiteral("WORDMEMORY2,Memory,12")));
    // Only the start of each line is compared, so a line for these games fails whatever its area
    // or score. MEMORYSPAN is left out although it belongs to the Memory area.
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines.get(i).toString().startsWith(QLatin1String("GHOSTGAME"))) << i;
        EXPECT_FALSE(lines.get(i).toString().startsWith(QLatin1String("MEMORYSPAN"))) << i;
    }

    EXPECT_EQ(db().areas.size(), 4);
    EXPECT_TRUE(db().areas.contains(QStringLiteral("Solver's Corner")));
    EXPECT_EQ(rt::to_text(db().areasandgameslistmxp.get(QStringLiteral("Solver's Corner"))), "[PUZZLEGAME]");
    EXPECT_EQ(rt::to_text(db().areasandgameslistmxp.get(QStringLiteral("Memory"))), "[WORDMEMORY2, MEMORYSPAN]");
    EXPECT_EQ(db().percentiles.count(), 99);
    EXPECT_EQ(rt::to_text(db().percentiles.get(QStringLiteral("100"))), "50.0");
}

TEST_F(scores_test, same_second_duplicates_only_for_the_same_player_and_game)
{
    // With the clock held still, all four saves carry the same GAMEDATE. The second replaces the
    // first, while another game or another player adds a row, giving 3 in the end.
    play(QStringLiteral("MENTALROTATION"), QStringLiteral("9"), QStringLiteral("1"), false);
    play(QStringLiteral("MENTALROTATION"), QStringLiteral("10"), QStringLiteral("1"), false);
    EXPECT_EQ(rows_where(QStringLiteral("GAME='MENTALROTATION'")), "1");
    EXPECT_EQ(db().lastgamescore, "10");
    play(QStringLiteral("WORDMEMORY2"), QStringLiteral("3"), QStringLiteral("1"), false);
    db().playername = QStringLiteral("Bo");
    db().uniqueid = QStringLiteral("ID-2");
    play(QStringLiteral("MENTALROTATION"), QStringLiteral("11"), QStringLiteral("1"), false);
    EXPECT_EQ(rows_where(QStringLiteral("1=1")), "3");
    clock_->run_pending();
    // The counts trace the saves: 1 for the first, still 1 after the replacement, 2 with the other
    // game and 3 with the other player. Unsynced rows are thus counted across players.
    EXPECT_EQ(uploads, (QList<int>{1, 1, 2, 3}));  // every save starts an upload
}

TEST_F(scores_test, sync_marks_go_only_to_the_given_rows)
{
    for (const char* game : {"A", "B", "C"})
        insert_row(QString::fromLatin1(game), QStringLiteral("1"), QStringLiteral("2025-01-01 00:00:00"));
    // insert_row stores rows as synced, so they are reset first. SQLite numbers the three rows 1
    // to 3; marking 1 and 2 leaves one unsynced. The ids are given once as a number and once as
    // text, and both must match.
    db().sql1.exec(QStringLiteral("UPDATE SCORES SET SYNCED='NO'"));
    db().scores_synced(rt::list::of({1, QStringLiteral("2")}));
    EXPECT_EQ(db().unsync_count(), 1);
}

TEST_F(scores_test, no_rows_and_no_fresh_install_leave_the_score_summaries_empty)
{
    insert_row(QStringLiteral("MENTALROTATION"), QStringLiteral("5"), QStringLiteral("2025-01-01 00:00:00"),
               QStringLiteral("OTHER"));
    // local_db_init sets this flag to 1 when it creates the database, so it is cleared here to
    // reach the case of an existing install whose player has no rows. Areas and percentiles do not
    // depend on scores and must still be filled.
    kvs().put(QStringLiteral("freshinstall"), 0);
    db().get_score_data();
    EXPECT_EQ(db().bestscores.count(), 0);
    EXPECT_EQ(db().lastscores.count(), 0);
    EXPECT_TRUE(db().lastscoresandareas.empty());
    EXPECT_EQ(db().areas.size(), 4);
    EXPECT_EQ(db().percentiles.count(), 99);

    // The fallback writes language 1 back into langno itself, so later queries use it too.
    db().langno = 14;  // a language the catalogue has no area column for
    db().get_score_data();
    EXPECT_EQ(db().langno, 1);
    EXPECT_EQ(db().areas.size(), 4);
}

TEST_F(scores_test, play_counts_work_for_names_with_apostrophes)
{
    db().playername = QStringLiteral("O'Neil");
    play(QStringLiteral("MENTALROTATION"), QStringLiteral("9"));
    play(QStringLiteral("MENTALROTATION"), QStringLiteral("8"));
    play(QStringLiteral("WORDMEMORY2"), QStringLiteral("8"));
    EXPECT_EQ(db().get_times_played(QStringLiteral("MENTALROTATION")), 2);
    EXPECT_EQ(db().get_times_played(QStringLiteral("O'GAME")), 0);
    // The two plays of this game stand at 10:00:00 and 10:00:01. Counting up to and including the
    // given time would return 2.
    EXPECT_EQ(db().get_times_played2(QStringLiteral("MENTALROTATION"), QStringLiteral("2026-01-01 10:00:01")), 1);
    EXPECT_EQ(db().get_times_played_by_anyone(QStringLiteral("WORDMEMORY2")), 1);
    EXPECT_EQ(db().get_total_times_played(), 3);
    EXPECT_EQ(rt::to_text(db().lastscores.get(QStringLiteral("WORDMEMORY2"))), "8");
    // Closing the database makes the next query fail. The result is then -1, which callers can
    // tell from 0 for a game not yet played. This must stay last, as nothing can be read
    // afterwards.
    db().sql1.close();
    EXPECT_EQ(db().get_times_played(QStringLiteral("MENTALROTATION")), -1);
}

TEST_F(scores_test, latest_area_scores_step_back_through_excluded_rows)
{
    insert_row(QStringLiteral("WORDMEMORY2"), QStringLiteral("12"), QStringLiteral("2025-12-30 09:00:00"));
    insert_row(QStringLiteral("WORDMEMORY2"), QStringLiteral("14"), QStringLiteral("2025-12-31 09:00:00"));
    insert_row(QStringLiteral("MEMORYSPAN"), QStringLiteral("6"), QStringLiteral("2025-12-31 09:00:00"));
    db().get_score_data();
    rt::list excluded = rt::list::make();
    QStringList seen;
    // Each pass excludes the row id returned by the one before: first 14, then 12, then nothing.
    // Three passes are one more than the eligible rows, so the loop ends even if exclusion stops
    // working. The MEMORYSPAN row is in the same area but must not appear.
    for (int step = 0; step < 3; ++step) {
        const QList<rt::list> rows =
            db().getareaandgamescoredataexcludinggamerowids(QStringLiteral("Memory"), excluded);
        if (rows.isEmpty())
            break;
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].get(1).toString(), "WORDMEMORY2");
        seen << rows[0].get(2).toString();
        excluded.add(rows[0].get(0));
    }
    EXPECT_EQ(seen, (QStringList{"14", "12"}));
    EXPECT_TRUE(db().getareaandgamescoredataexcludinggamerowids(QStringLiteral("Nowhere"), {}).isEmpty());
}

TEST_F(scores_test, history_training_list_and_last_played)
{
    // Rows go in newest first and come back oldest first, so h[0] is the row with score "x". A
    // score that is no number stays in the history and still gets its standard_scores map.
    insert_row(QStringLiteral("WORDMEMORY2"), QStringLiteral("14"), QStringLiteral("2025-12-31 09:00:00"));
    insert_row(QStringLiteral("WORDMEMORY2"), QStringLiteral("12"), QStringLiteral("2025-12-30 09:00:00"));
    insert_row(QStringLiteral("WORDMEMORY2"), QStringLiteral("x"), QStringLiteral("2025-12-29 09:00:00"));
    const rowlist h = db().get_game_score_history(QStringLiteral("WORDMEMORY2"));
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[1].value(QStringLiteral("score1")).toString(), "12");
    EXPECT_EQ(h[2].value(QStringLiteral("gamedate")).toString(), "2025-12-31 09:00:00");
    const auto scores = h[0].value(QStringLiteral("standard_scores")).value<std::shared_ptr<orderedmap>>();
    ASSERT_TRUE(scores);
    EXPECT_EQ(scores->keys().to_text(), "[ss, percentile, classification]");
    EXPECT_TRUE(db().get_game_score_history(QStringLiteral("MENTALROTATION")).isEmpty());

    EXPECT_TRUE(db().populateplayhistoryfortc());
    // Together with the three rows above this makes 28, more than the 20 the list keeps. The
    // seconds are padded to two digits, so 7 becomes "07" and the dates sort correctly as text.
    for (int i = 0; i < 25; ++i)
        insert_row(QStringLiteral("A"), QString::number(i),
                   QStringLiteral("2025-01-01 00:00:%1").arg(i, 2, 10, QLatin1Char('0')));
    db().populateplayhistoryfortc();
    EXPECT_EQ(db().lastplayedfortclist.size(), 20);
    EXPECT_TRUE(db().lastplayedfortclist[0].contains(QStringLiteral("score1")));
    db().uniqueid = QStringLiteral("NOBODY");
    EXPECT_FALSE(db().populateplayhistoryfortc());

    // The id is put back because it forms part of the key, "lastplayed" followed by the id.
    // timesplayed is set beforehand because set_last_played stores the field's current value.
    db().uniqueid = QStringLiteral("ID-1");
    db().timesplayed = 3;
    db().set_last_played(QStringLiteral("WORDMEMORY2"));
    EXPECT_EQ(kvs().get(QStringLiteral("lastplayedID-1")).toString(), "WORDMEMORY2");
    EXPECT_EQ(appstate::get().globalkvstemp.get(QStringLiteral("returning")).toInt(), 0);
    EXPECT_EQ(kvs().get(QStringLiteral("timesplayed")).toInt(), 3);
    EXPECT_EQ(kvs().get(QStringLiteral("applaunch")).toInt(), 1);
    EXPECT_EQ(kvs().get(QStringLiteral("playername")).toString(), "Ann");
}

TEST_F(scores_test, continuation_runs_after_the_summaries_and_unreceived_marks_loaded)
{
    rt::sub_host host;
    int called = 0;
    host.def(QStringLiteral("after_scores"), [&] { ++called; });
    // The continuation is queued, not called directly, so the count is still 0 on return. The host
    // must stay alive until run_pending delivers the call.
    db().get_score_data_with_event(&host, QStringLiteral("after_scores"));
    EXPECT_EQ(called, 0);
    clock_->run_pending();
    EXPECT_EQ(called, 1);

    db().dbready = false;
    // When no remote scores arrive the data still counts as loaded, so the program can become
    // ready; noscores records that case.
    db().remote_scores_unreceived();
    EXPECT_TRUE(db().scoresloaded);
    EXPECT_TRUE(db().dbready);
    EXPECT_EQ(kvs().get(QStringLiteral("noscores")).toInt(), 1);
}

TEST_F(scores_test, loaded_scores_make_the_data_ready_without_calling_a_page)
{
    // A module under the games list's name: the data layer calls no page by name.
    rt::code_module page(QStringLiteral("gameslist"));
    int calls = 0;
    page.def(QStringLiteral("create_view"), [&] { ++calls; });
    db().dbready = false;
    db().scoresloaded = true;
    db().check_ready();
    // Queued work is run before the count is checked, so a call that was merely deferred would be
    // caught as well.
    clock_->run_pending();
    EXPECT_TRUE(db().dbready);
    EXPECT_EQ(calls, 0);
}
