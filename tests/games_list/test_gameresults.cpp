// The results page's build: the numbers by mode, the rounding, the percentile bar, the results
// text, the picture, the state clean-up and the pictures of the page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <functional>
#include <optional>

#include "misc/cause_words.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/sql.h"
#include "support/untranslated.h"

#include "results_fixture.h"
#include "support/failing_system_calls.h"

namespace qv::test {

TEST(results_rounding, the_standard_score_is_shown_to_the_nearest_integer_halves_to_even)
{
    // A half goes to the even neighbour: 102.5 goes down to 102, while 103.5 goes up to 104.
    // Rounding halves up would give 103 for the first.
    const struct {
        double ss;
        int shown;
    } cases[] = {{102.5, 102}, {103.5, 104}, {102.49, 102}, {102.51, 103}, {49.5, 50}, {-0.5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(gameresults::shown_standard_score(c.ss), c.shown) << c.ss;
}

TEST(results_rounding, the_percentile_bar_is_2_points_wide_when_the_percentile_rounds_to_0)
{
    // The width is the track's share, 300 x 99.9 / 100 = 299.7, unless the percentile rounds to 0.
    // So 0.49 gives 2 and not 1.47, while 0.6 rounds to 1 and keeps its 1.2, although that is
    // narrower than 2.
    const struct {
        double track, percentile, width;
    } cases[] = {{300, 0.1, 2}, {300, 0.49, 2}, {300, 50, 150}, {300, 99.9, 299.7}, {200, 0.6, 1.2}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(gameresults::percentile_bar_width(c.track, c.percentile), c.width) << c.percentile;
}

TEST_F(results_test, a_finished_game_of_the_test_game_opens_the_page_with_its_numbers)
{
    open_game();
    start();
    // Nine right answers and the tap after them end the game with 10 points and an accuracy of
    // 100.
    for (int i = 0; i < 9; ++i)
        answer(true);
    tap(1);
    advance(1000);
    ASSERT_TRUE(results_opened());
    // The page is already open here but gets 20 ms more before its labels are read, since they are
    // filled by the build.
    advance(20);
    EXPECT_TRUE(page().built);
    EXPECT_EQ(page().resultslayout, QStringLiteral("resultsnew"));  // ATTENTION has norms for 25-30
    EXPECT_EQ(text_of(page().lblrsval), QStringLiteral("10"));
    EXPECT_EQ(text_of(page().lblaval), QStringLiteral("100"));
    // 100 + 15 (10 - 60) / 12 = 37.5, below the floor of 40; below 51 the percentile is 0.1
    EXPECT_EQ(text_of(page().lblssval), QStringLiteral("< 40"));
    EXPECT_EQ(text_of(page().lblpval), QStringLiteral("0 %"));
    EXPECT_EQ(text_of(page().lblgametitle), QStringLiteral("Test Game"));
    EXPECT_TRUE(page().lblresults->html().contains(QStringLiteral("<p>test</p>")));
}

TEST_F(results_test, norms_mode_fills_every_label_from_the_scores)
{
    // The standard score is 100 + 15 (raw - 60) / 12. A raw score of 62 gives 102.5, 20 gives 50,
    // 96 gives 145 and 60 gives 100. The last row has an accuracy that is not a number, which
    // leaves its label empty just as 0 does.
    const struct {
        int raw;
        QVariant accuracy;
        QString ss, percentile, accuracytext, classification;
    } cases[] = {
        {62, 85, "102", "55 %", "85", "Average"},  // 102.5 shows 102
        {20, 40, "50", "0 %", "40", "Below Average"},
        {96, 0, "145", "99 %", "", "Exceptional"},  // an accuracy of 0 empties both labels
        {60, QStringLiteral("n/a"), "100", "50 %", "", "Average"},
    };
    for (const auto& c : cases) {
        open_results(record(c.raw, c.accuracy));
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(page().resultslayout, QStringLiteral("resultsnew"));
        EXPECT_EQ(text_of(page().lblrsval), QString::number(c.raw));
        EXPECT_EQ(text_of(page().lblssval), c.ss);
        EXPECT_EQ(text_of(page().lblpval), c.percentile);
        EXPECT_EQ(text_of(page().lblaval), c.accuracytext);
        // The caption goes together with its value, so no lone "Accuracy" heading is left on the
        // page.
        EXPECT_EQ(text_of(page().lbla).isEmpty(), c.accuracytext.isEmpty());
        EXPECT_EQ(text_of(page().lblclval), c.classification);
        // The label has a space before the sign and the sentence has none: "55 %" loses its last
        // two characters and is looked for as "55% ".
        EXPECT_TRUE(text_of(page().lblpercentilestatement).contains(c.percentile.chopped(2) + QStringLiteral("% ")));
        // The page is left before the next record opens one, so each row is checked on a page
        // built for it.
        page().activity->finish();
        settle();
    }
}

TEST_F(results_test, a_percentile_of_0_1_shows_0_percent_and_a_bar_2_points_wide)
{
    open_results(record(20));  // standard score 50: no table entry, percentile 0.1
    // 0.1 has no exact binary form, so both sides are compared as float.
    EXPECT_FLOAT_EQ(float(page().percentile), 0.1f);
    EXPECT_EQ(text_of(page().lblpval), QStringLiteral("0 %"));
    EXPECT_DOUBLE_EQ(page().pnlpercentilefg->width(), 2);
}

TEST_F(results_test, without_norms_or_with_comparisons_off_the_page_is_raw_only_and_stores_minus_1000)
{
    // Two different ways lead to the raw-only page, and the sentence tells them apart: the first
    // player has no norms for the age, the second has them but has turned comparisons off.
    const struct {
        const char* age;
        bool scoreson;
        const char* statement;
    } cases[] = {{"Skip", true, "Standard Score Unavailable for Age Range"},  // no norms for the age
                 {"25-30", false, "Great work!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        appstate::get().db.age = appstate::get().db.age2 = QString::fromLatin1(c.age);
        appstate::get().globalkvs.put(QStringLiteral("ID-1scoreson"), c.scoreson ? 1 : 0);
        open_results(record(14));
        EXPECT_EQ(page().resultslayout, QStringLiteral("resultsraw"));
        EXPECT_EQ(text_of(page().lblrs), QStringLiteral("Raw Score"));
        EXPECT_EQ(text_of(page().lblrsval), QStringLiteral("14"));
        EXPECT_EQ(text_of(page().lblpercentilestatement), QString::fromLatin1(c.statement));
        // A marker value: the -1000 found below can then only have been written while the page was
        // left, not be a remainder of an earlier step.
        appstate::get().db.lastssscore = 77;
        page().activity->finish();
        settle();
        EXPECT_FLOAT_EQ(appstate::get().db.lastssscore, -1000.0f);
    }
}

TEST_F(results_test, norms_that_cannot_be_read_are_told_with_their_cause_never_as_none_for_the_age)
{
    const struct {
        const char* name;
        int lang;
        const char* age;
        bool reads_fail;
        const char* layout;
        const char* statement;  // English; the catalogue's translation is shown
        const char* cause;      // the notice's sentence in the results text; "" for none
    } cases[] = {
        {"read", 1, "25-30", false, "resultsnew", nullptr, ""},
        {"no norms for the age", 1, "Skip", false, "resultsraw", "Standard Score Unavailable for Age Range", ""},
        {"failing disk", 1, "25-30", true, "resultsraw", "The norms for your age range could not be read.",
         "The disk failed to read or write %1."},
        {"failing disk, Spanish", 2, "25-30", true, "resultsraw", "The norms for your age range could not be read.",
         "The disk failed to read or write %1."},
    };
    dbclass& db = appstate::get().db;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.langno = c.lang;
        // The texts come from maps loaded for one language, so a change of langno takes effect
        // only after this call. It has to come before the expected sentences are translated below.
        db.loadlanguagemaps();
        db.age = db.age2 = QString::fromLatin1(c.age);
        const QString statement = c.statement ? db.translate(QString::fromUtf8(c.statement)) : QString();
        QString cause = db.translate(QString::fromUtf8(c.cause));
        // The placeholder is filled with a file name on the page, so just the part of the sentence
        // before it can be looked for. In rows without a placeholder indexOf gives -1 and left()
        // returns the whole text, which those rows do not use.
        cause = cause.left(cause.indexOf(QStringLiteral("%1")));
        std::optional<failing_system_calls> disk;
        // The failure starts after the language maps are loaded and before the page opens, so it
        // strikes the page's own reads of the norms.
        if (c.reads_fail)
            disk.emplace(QStringLiteral("/norms.db"), failing_system_calls::fails::reads, EIO);
        open_results(record(14));
        EXPECT_EQ(page().resultslayout, QString::fromLatin1(c.layout));
        EXPECT_EQ(text_of(page().lblrsval), QStringLiteral("14"));  // what the page has stays shown
        if (c.statement) {
            EXPECT_EQ(text_of(page().lblpercentilestatement), statement);
        }
        const QString results = page().lblresults->html();
        if (c.reads_fail) {
            EXPECT_GT(disk->failed(), 0);
            // The expected text and the page's text both come from translate(). If a translation
            // were missing, both would be English and agree, so the translated text must also
            // differ from the English one.
            if (c.lang != 1) {
                EXPECT_NE(statement, QString::fromUtf8(c.statement)) << "translated";
            }
            EXPECT_TRUE(results.contains(cause.toHtmlEscaped())) << results.toStdString();
            EXPECT_TRUE(results.contains(QStringLiteral("norms.db"))) << results.toStdString();
            save_png(QStringLiteral("results_norms_not_read_%1.png").arg(c.lang));
        } else {
            // With readable norms, or simply none for the age, the page records no failed read.
            // This keeps "no norms" and "norms not read" apart.
            EXPECT_EQ(page().norms_unread, QString());
        }
        // The disk works again before the page is left, so neither the leaving nor the next row
        // meets the failure.
        disk.reset();
        page().activity->finish();
        settle();
    }
    db.langno = 1;
    db.loadlanguagemaps();
}

TEST_F(results_test, leaving_the_page_in_norms_mode_stores_the_shown_standard_score)
{
    open_results(record(62));
    page().activity->finish();
    settle();
    // A raw score of 62 gives 102.5, and what is kept is the rounded 102 the player saw.
    EXPECT_FLOAT_EQ(appstate::get().db.lastssscore, 102.0f);
    EXPECT_EQ(pagestack::get().lastactivityname, QStringLiteral("gameresults"));
}

TEST_F(results_test, a_standard_score_beyond_40_or_160_shows_the_bound_and_is_kept_as_the_bound)
{
    // ATTENTION: mean 60, SD 12 (a raw score of -100 is 100 + 15 z = -100).
    const struct {
        int raw;
        const char* ss;
        const char* percentile;
        float kept;
    } cases[] = {
        {-100, "< 40", "0 %", 40}, {13, "41", "0 %", 41}, {107, "159", "99 %", 159}, {110, "> 160", "99 %", 160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        open_results(record(c.raw));
        EXPECT_EQ(page().resultslayout, QStringLiteral("resultsnew"));
        EXPECT_EQ(text_of(page().lblrsval), QString::number(c.raw));  // the raw score as it came
        EXPECT_EQ(text_of(page().lblssval), QString::fromLatin1(c.ss));
        EXPECT_EQ(text_of(page().lblpval), QString::fromLatin1(c.percentile));
        page().activity->finish();
        settle();
        EXPECT_FLOAT_EQ(appstate::get().db.lastssscore, c.kept);
    }
}

TEST_F(results_test, a_score_the_database_refuses_is_told_with_its_reason_and_never_tried_again)
{
    rt::sql& sql1 = appstate::get().db.sql1;
    rt::sql other;  // another program's connection to the same file
    const auto gamedb = [] { return rt::files::combine(rt::folders::documents(), QStringLiteral("gamedb.db")); };
    // Each case makes the database refuse the score in its own way and knows how to undo it.
    // `allow` has to restore the state fully, because the next case plays its game on the same
    // database.
    const struct {
        const char* name;
        std::function<void()> refuse, allow;
        const char* told;
    } cases[] = {
        {"read only", [&] { sql1.exec(QStringLiteral("PRAGMA query_only = ON")); },
         [&] { sql1.exec(QStringLiteral("PRAGMA query_only = OFF")); },
         "This score could not be saved. Quorvel’s data can only be read, not written."},
        {"full",
         [&] {
             // The page limit at the file's size, every page filled: the next row has no room.
             sql1.exec(QStringLiteral("PRAGMA max_page_count = ") +
                       scalar(QStringLiteral("PRAGMA page_count")).toString());
             // Ever smaller rows are added until each size is refused. Once a row of 2000
             // characters no longer fits there can still be room for one of 200, and so on down to
             // 1, so that in the end even the small score row finds no space.
             for (int size : {2000, 200, 20, 1})
                 try {
                     for (int i = 0; i < 10000; ++i)
                         sql1.exec(
                             QStringLiteral("INSERT INTO SCORES (GAME, UNIQUEID, NAME) VALUES ('FILL', 'ID-FILL', ?)"),
                             {QString(size, QLatin1Char('x'))});
                 } catch (const rt::sql_error& e) {
                     // A failed check here leaves this function but not the test. Any refusal
                     // other than a full database would mean that the set-up itself went wrong.
                     ASSERT_EQ(rt::cause_of(e), rt::failure_cause::full) << e.message().toStdString();
                 }
         },
         [&] {
             // The filler rows carry an id of their own, so removing them leaves the player's rows
             // alone. After that the page limit is lifted so that the file can grow again.
             sql1.exec(QStringLiteral("DELETE FROM SCORES WHERE UNIQUEID = 'ID-FILL'"));
             sql1.exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
         },
         "This score could not be saved. The disk is full."},
        {"locked",
         [&] {
             // The run's connection waits at most 50 ms for the lock, so the refusal comes quickly
             // instead of holding up the test.
             sql1.exec(QStringLiteral("PRAGMA busy_timeout = 50"));
             other.initialize(rt::folders::documents(), QStringLiteral("gamedb.db"), false);
             // BEGIN IMMEDIATE takes the write lock at once, without a write of its own, and holds
             // it until the ROLLBACK in `allow`.
             other.exec(QStringLiteral("BEGIN IMMEDIATE"));
         },
         [&] {
             other.exec(QStringLiteral("ROLLBACK"));
             other.close();
         },
         "This score could not be saved. Another program is using Quorvel’s data file."},
        {"refused otherwise",
         [&] {
             // A temporary trigger exists just for this connection and leaves the file's tables
             // unchanged. Its message, 'refused', is what the notice must repeat as the reason
             // given.
             sql1.exec(QStringLiteral(
                 "CREATE TEMP TRIGGER refuse BEFORE INSERT ON SCORES BEGIN SELECT RAISE(ABORT, 'refused'); END"));
         },
         [&] { sql1.exec(QStringLiteral("DROP TRIGGER refuse")); },
         "This score could not be saved. The tables in Quorvel’s data file do not accept this change. The reason "
         "given: \u2066refused\u2069"},
        {"a column missing", [&] { sql1.exec(QStringLiteral("ALTER TABLE SCORES DROP COLUMN GAMENAME")); },
         [&] { sql1.exec(QStringLiteral("ALTER TABLE SCORES ADD COLUMN GAMENAME TEXT")); },
         "This score could not be saved. The tables in Quorvel’s data file do not accept this change."},
        // The file in use replaced under the run: never told as one that can only be read.
        {"moved: a folder in its place",
         [&] {
             // The open connection goes on holding the renamed file, while the path now leads to a
             // folder. The notice has to come from noticing that difference.
             ASSERT_TRUE(QDir().rename(gamedb(), gamedb() + QStringLiteral(".away")));
             ASSERT_TRUE(QDir().mkdir(gamedb()));
         },
         [&] {
             // The folder has to go first, as the file cannot be renamed to a name that is still
             // taken by it.
             ASSERT_TRUE(QDir().rmdir(gamedb()));
             ASSERT_TRUE(QDir().rename(gamedb() + QStringLiteral(".away"), gamedb()));
         },
         "This score could not be saved. Quorvel’s data file was moved, replaced or deleted."},
        {"moved: an older copy in its place",
         [&] {
             // The file the run holds stays reachable under another name, to be put back.
             ASSERT_EQ(::link(QFile::encodeName(gamedb()).constData(),
                              QFile::encodeName(gamedb() + QStringLiteral(".held")).constData()),
                       0);
             // The copy is made under a third name and then renamed over the data file.
             // QFile::copy does not overwrite an existing file, while rename replaces it in one
             // step.
             ASSERT_TRUE(QFile::copy(gamedb(), gamedb() + QStringLiteral(".older")));
             ASSERT_EQ(std::rename(QFile::encodeName(gamedb() + QStringLiteral(".older")).constData(),
                                   QFile::encodeName(gamedb()).constData()),
                       0);
         },
         [&] {
             // The kept name is a second link to the very file the run has open. Renaming it back
             // makes the path and the open connection agree again, which a fresh copy with the
             // same content would not do.
             ASSERT_EQ(std::rename(QFile::encodeName(gamedb() + QStringLiteral(".held")).constData(),
                                   QFile::encodeName(gamedb()).constData()),
                       0);
         },
         "This score could not be saved. Quorvel’s data file was moved, replaced or deleted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_game();
        start();
        // The game is opened and started on a working database; the trouble begins only before the
        // answers, so it is the saving of the score that meets it.
        c.refuse();
        for (int i = 0; i < 9; ++i)
            answer(true);
        tap(1);
        advance(1000);
        ASSERT_TRUE(results_opened());
        advance(20);
        // The results are shown all the same, with what happened to the score first.
        EXPECT_EQ(text_of(page().lblrsval), QStringLiteral("10"));
        EXPECT_EQ(text_of(page().lblssval), QStringLiteral("< 40"));
        const QString html = page().lblresults->html();
        const QString told = QString::fromUtf8(c.told).toHtmlEscaped();
        EXPECT_TRUE(html.contains(told)) << html.toStdString();
        // The notice has to stand before the game's own results text, so that the player reads it
        // first.
        EXPECT_LT(html.indexOf(told), html.indexOf(QStringLiteral("<p>test</p>")));
        // Nothing is stored, uploaded or tried again once the database would take it.
        c.allow();
        // A minute passes with the database working again. A retry left waiting on a timer would
        // store its row or raise the upload count within that time.
        advance(60000);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE UNIQUEID = 'ID-1'")).toInt(), 0);
        EXPECT_EQ(uploads, 0);
        page().activity->finish();
        settle();
    }
    // A score that is stored says nothing of the kind.
    open_game();
    start();
    for (int i = 0; i < 9; ++i)
        answer(true);
    tap(1);
    advance(1020);
    ASSERT_TRUE(results_opened());
    EXPECT_FALSE(page().lblresults->html().contains(QStringLiteral("could not be saved")));
    // The single row is this last game's, which also confirms that none of the refused scores was
    // stored later. The upload count agrees with it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SCORES WHERE UNIQUEID = 'ID-1'")).toInt(), 1);
    EXPECT_EQ(uploads, 1);
}

// A score whose row could not be written while the catalogue is not open (a start that cannot
// open it stops there, the player data unopened) names the catalogue, not its data file
// (build/test-pngs/results_catalogue_not_read.png).
TEST_F(results_test, a_score_not_saved_without_the_catalogue_names_the_catalogue)
{
    dbclass& db = appstate::get().db;
    resultsdata r = record(62);
    // The record says that the score was not saved, for no particular cause and with no reason
    // given. The page then has to find out for itself whether the catalogue is the one that is not
    // open.
    r.ScoreSaved = {false, rt::failure_cause::other, QString()};
    const QString catalogue =
        QStringLiteral("This score could not be saved: the game catalogue norms.db could not be read.");
    const QString data_file = QStringLiteral("This score could not be saved. Quorvel could not use its data file.");
    // The same record is shown twice, and only the state of the catalogue differs. Each sentence
    // must appear in exactly one of the two passes, so the page cannot show both.
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open);
        if (!open)
            db.sqlnorms.close();
        open_results(r);
        const QString html = page().lblresults->html();
        EXPECT_EQ(html.contains(catalogue), !open) << html.toStdString();
        EXPECT_EQ(html.contains(data_file), open) << html.toStdString();
        if (!open)
            save_png(QStringLiteral("results_catalogue_not_read.png"));
        page().activity->finish();
        settle();
    }
    // The last pass closed the catalogue, so it is opened again here.
    db.sqlnorms.initialize(rt::folders::documents(), QStringLiteral("norms.db"), false);
}

// Every cause a score can be refused for is told in the person's language: no sentence of the
// English notice is left in any of the other twelve.
TEST_F(results_test, the_notice_of_a_score_not_saved_is_translated_in_every_language_for_every_cause)
{
    dbclass& db = appstate::get().db;
    const rt::failure_cause causes[] = {
        rt::failure_cause::held,    rt::failure_cause::full,    rt::failure_cause::read_only, rt::failure_cause::disk,
        rt::failure_cause::damaged, rt::failure_cause::missing, rt::failure_cause::refused,   rt::failure_cause::other};
    // Shows the notice once in the given language and returns the page's text. It leaves that
    // language loaded on purpose: the translate() and told() calls after it build the expected
    // sentence in the same language.
    const auto notice_in = [&](int lang, rt::failure_cause cause) {
        db.langno = lang;
        db.loadlanguagemaps();
        resultsdata r = record(62);
        r.ScoreSaved = {false, cause, QStringLiteral("x")};
        open_results(r);
        const QString html = page().lblresults->html();
        page().activity->finish();
        settle();
        return html;
    };
    for (const rt::failure_cause cause : causes) {
        SCOPED_TRACE(int(cause));
        const QString english = notice_in(1, cause);
        const QString told = db.translate(QStringLiteral("This score could not be saved.")) + QLatin1Char(' ') +
                             cause_words::told(cause, QString(), QStringLiteral("x"));
        // The comparison below looks for remains of this English notice. If it were not on the
        // English page, finding none of it in the other languages would prove nothing, so the test
        // stops here.
        ASSERT_TRUE(english.contains(told.toHtmlEscaped())) << english.toStdString();
        QSet<QString> seen;
        for (int lang = 2; lang <= 13; ++lang) {
            const QString html = notice_in(lang, cause);
            const QString translated = db.translate(QStringLiteral("This score could not be saved.")) +
                                       QLatin1Char(' ') + cause_words::told(cause, QString(), QStringLiteral("x"));
            EXPECT_TRUE(html.contains(translated.toHtmlEscaped())) << lang;
            // Looking for the translated text is not enough, because a sentence without a
            // translation would be English on both sides. This check finds such a sentence by
            // itself.
            EXPECT_EQ(english_left(told.toHtmlEscaped(), html), QStringList()) << lang;
            seen << translated;
        }
        // A set keeps equal texts once, so twelve entries mean that no two languages share a
        // notice. Two languages that fell back to the same text would lower the count.
        EXPECT_EQ(seen.size(), 12);
    }
    db.langno = 1;
    db.loadlanguagemaps();
}

TEST_F(results_test, the_results_text_holds_the_header_and_extra_rows_in_order_escaped)
{
    // The header and one value contain markup. Both have to come out as visible text, so the
    // expected string holds &lt; and &gt; in their places while the page's own <b> and <br> stay
    // real tags.
    resultsdata r = record(62);
    r.Header = QStringLiteral("Perfect <b>score</b>");
    r.Scores->put(QStringLiteral("Longest Streak"), 7);
    r.Scores->put(QStringLiteral("Best Time"), QStringLiteral("<i>3 s</i>"));
    open_results(r);
    // The extra rows follow the header in the order they were put in. Raw score and accuracy are
    // missing from the expected start, because they have labels of their own on the page.
    const QString html = page().lblresults->html();
    EXPECT_TRUE(
        html.startsWith(QStringLiteral("<br><b>Perfect &lt;b&gt;score&lt;/b&gt;</b><br><br><br><br><b>Longest "
                                       "Streak:</b> 7<br><br><b>Best Time:</b> &lt;i&gt;3 s&lt;/i&gt;")))
        << html.toStdString();
}

TEST_F(results_test, only_raw_score_and_accuracy_give_a_results_text_of_a_line_break)
{
    open_results(record(62));
    // With neither a header nor extra rows, a single line break is all that stands before the
    // style block.
    EXPECT_TRUE(page().lblresults->html().startsWith(QStringLiteral("<br><style>")))
        << page().lblresults->html().toStdString();
}

TEST_F(results_test, the_clean_up_removes_every_key_with_the_player_and_game_in_any_case)
{
    rt::kvstore& temp = appstate::get().globalkvstemp;
    // The player's id followed by the game's name may stand anywhere in the key and in any mix of
    // case, as the last entry with text before it shows.
    const char* removed[] = {"ID-1Test GameStatusData.Paused",
                             "ID-1Test GameOngoingGameInfo.CurrentScore",
                             "ID-1Test GameExtraGameInfo.ExtraNum7",
                             "ID-1TEST GAMEOngoingGameInfo.CurrentScore",
                             "id-1test gameTimeLbl.Text",
                             "notes for id-1test game"};
    // Each of these lacks one half of the pair: another player, another game, or the game's name
    // with no player before it.
    const char* kept[] = {"ID-2Test GameStatusData.Paused", "ID-1Other GameStatusData.Paused", "Test Game"};
    for (const char* k : removed)
        temp.put(QString::fromLatin1(k), 4);
    for (const char* k : kept)
        temp.put(QString::fromLatin1(k), 4);
    // Opening the results page is what sets off the clean-up; no further call is needed.
    open_results(record(62));
    for (const char* k : removed)
        EXPECT_FALSE(temp.containskey(QString::fromLatin1(k))) << k;
    for (const char* k : kept)
        EXPECT_TRUE(temp.containskey(QString::fromLatin1(k))) << k;
}

TEST_F(results_test, without_a_game_name_the_clean_up_removes_nothing)
{
    // The player's id alone is in every key of theirs: none of them belongs to this record.
    rt::kvstore& temp = appstate::get().globalkvstemp;
    const char* kept[] = {"ID-1StatusData.Paused", "ID-1Other GameStatusData.Paused", "ID-1scoreson"};
    for (const char* k : kept)
        temp.put(QString::fromLatin1(k), 4);
    resultsdata r = record(62);
    // With an empty name, the text to look for would shrink to the player's id, and every key
    // below contains that.
    r.GameName.clear();
    open_results(r);
    for (const char* k : kept)
        EXPECT_TRUE(temp.containskey(QString::fromLatin1(k))) << k;
}

TEST_F(results_test, pictures_of_the_page_with_norms_raw_only_right_to_left_and_dark)
{
    resultsdata r = record(62);
    r.Scores->put(QStringLiteral("Longest Streak"), 7);
    r.ExtraHtmlResults = QStringLiteral("<p>Answers in a row are worth more.</p>");
    open_results(r);
    // The bar with the back arrow comes 1.5 s after the numbers, so the picture is taken after
    // that time.
    advance(1500);
    save_png(QStringLiteral("results_norms.png"));
    // The window is turned while the page is open, so this picture shows the open page in its new
    // shape and not one built for landscape.
    resize_window(568, 320);
    advance(1600);
    save_png(QStringLiteral("results_norms_landscape.png"));
    resize_window(320, 568);
    page().activity->finish();
    settle();

    appstate::get().db.age = appstate::get().db.age2 = QStringLiteral("Skip");
    open_results(record(14));
    advance(1500);
    save_png(QStringLiteral("results_raw_only.png"));
    page().activity->finish();
    settle();
    appstate::get().db.age = QStringLiteral("25-30");

    dbclass& db = appstate::get().db;
    db.langno = 6;
    db.loadlanguagemaps();
    // The direction is a switch of its own beside the language. With both set, the page takes the
    // mirrored layout, whose name ends in _ar.
    globalvars::get().righttoleft = true;
    open_results(record(70));
    advance(1500);
    EXPECT_EQ(page().resultslayout, QStringLiteral("resultsnew_ar"));
    save_png(QStringLiteral("results_right_to_left.png"));
    page().activity->finish();
    settle();
    // Language, maps and direction go back together, so that the dark picture below is an English
    // one read from left to right.
    db.langno = 1;
    db.loadlanguagemaps();
    globalvars::get().righttoleft = false;

    globalvars::get().darkmode = true;
    open_results(record(80));
    advance(1500);
    save_png(QStringLiteral("results_dark.png"));
}

TEST_F(results_test, pictures_of_a_cut_score_that_could_not_be_saved_light_dark_and_right_to_left)
{
    resize_window(360, 640);
    // The raw score of -100 gives a standard score of -100, so the page shows a cut score and the
    // notice together, which is the fullest it gets here.
    resultsdata r = record(-100);
    r.ScoreSaved = {false, rt::failure_cause::full, QString()};
    r.Scores->put(QStringLiteral("Longest Streak"), 7);
    open_results(r);
    advance(1500);
    save_png(QStringLiteral("results_not_saved_light.png"));
    page().activity->finish();
    settle();

    globalvars::get().darkmode = true;
    // The same record is used again with another cause, so the second picture differs from the
    // first in its notice as well as in its colours.
    r.ScoreSaved = {false, rt::failure_cause::held, QString()};
    open_results(r);
    advance(1500);
    save_png(QStringLiteral("results_not_saved_dark.png"));
    page().activity->finish();
    settle();
    globalvars::get().darkmode = false;

    dbclass& db = appstate::get().db;
    db.langno = 6;
    db.loadlanguagemaps();
    globalvars::get().righttoleft = true;
    // 100 + 15 (200 - 60) / 12 = 275, far above the upper bound, so the right-to-left picture
    // shows the other sign.
    r.Scores->put(QStringLiteral("Raw Score"), 200);
    r.ScoreSaved = {false, rt::failure_cause::read_only, QString()};
    open_results(r);
    advance(1500);
    // The label's stored text keeps the sign before the number in Arabic too; how the two are
    // drawn is left to the picture.
    EXPECT_EQ(text_of(page().lblssval), QStringLiteral("> 160"));
    save_png(QStringLiteral("results_not_saved_right_to_left.png"));
    page().activity->finish();
    settle();
    db.langno = 1;
    db.loadlanguagemaps();
    globalvars::get().righttoleft = false;
}

}  // namespace qv::test
