// The shipped catalogue: every page has its game row with the score key its game uses, keys are
// unique, every game has norms for every age range, texts exist in all languages, and the
// percentile table is complete.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "platform/folders.h"

namespace {

// Checks the data files in the assets folder against expectations written out here as tables and
// literals. The suite opens norms.db once, read-only, and the tests share that connection through
// a static pointer; each prepares its own statements and none writes, so they can run in any
// order. The page table drives the first two tests, which compare it with the game rows in both
// directions, and the two age lists feed the norms lookup. The percentile test reads a CSV file
// and checks it against the normal distribution.
struct game {
    const char* page;
    // Compared with topscore, while page is matched with acttxt. The two often differ, as with
    // PATHMEMORY, which saves under DOTS, so one can't be derived from the other.
    const char* key;
};

// The 41 game pages of the page-title map with the score key each game saves under.
const game title_map_games[] = {
    {"ATTENTIONLEVEL1", "ATTENTION"},
    {"ALTEREDSTATES", "ALTEREDSTATES"},
    {"CHANGINGFOCUS", "CHANGINGFOCUS"},
    {"CHANGINGDIRECTIONS", "CHANGINGDIRECTIONS"},
    {"MATHFLOW", "MATHFLOW"},
    {"MATHOPERATIONS", "MATHOPERATIONS"},
    {"MATHSTAR2", "MATHSTAR"},
    {"VURIREVOVUD1", "VURIREVOVUD"},
    {"VURIREVOVUD2", "VURIREVOVUDLEVEL2"},
    {"MENTALCAT2", "MENTALCATEGORIES"},
    {"MENTALROTATION", "MENTALROTATION2"},
    {"UNSCRAMBLE", "UNSCRAMBLE"},
    {"MIRRORIMAGES", "MIRRORIMAGES"},
    {"SPATIALMEMORY2", "SPATIALMEMORY2"},
    {"PATHMEMORY", "DOTS"},
    {"VOVIZADEZIVE", "VOVIZADEZIVE"},
    {"SELFORDEREDLEARNINGOBJECTS", "SELFORDEREDLEARNINGOBJECTS"},
    {"RERODIZURED", "RERODIZURED"},
    {"DIVIDEDATTENTION1", "DIVIDEDATTENTIONI"},
    {"DIVIDEDATTENTION2", "DIVIDEDATTENTION2"},
    {"ANTICIPATION1", "ANTICIPATION"},
    {"ANTICIPATION2", "ANTICIPATIONLEVEL2"},
    {"REACTIONSEQUENCE", "REACTIONSEQUENCE"},
    {"MENTALFLEX2", "MENTALFLEX"},
    {"MENTALFLEX1", "MENTALFLEX1"},
    {"VOCABULARYSTAR2", "VOCABULARYSTAR"},
    {"VOCABULARYPOWER2", "VOCABULARYPOWER"},
    {"SPEEDTRIVIA2", "SPEEDTRIVIA"},
    {"VERBALCONCEPTS", "VERBALCONCEPTS"},
    {"SIMILARITIESSCRAMBLE", "SIMILARITIESSCRAMBLE"},
    {"ABSTRACTION2", "ABSTRACTION"},
    {"WORDMEMORY2", "WORDMEMORY2"},
    {"WORDMEMORY", "WORDMEMORY"},
    {"ZOZORIDOVA2", "ZOZORIDOVA2"},
    {"OBJECTMEMORY1", "OBJECTMEMORYLEVEL1"},
    {"FACEMEMORY1", "FACEMEMORYLEVEL1"},
    {"OBJECTMEMORY2", "OBJECTMEMORYLEVEL2"},
    {"ZOZORIDOVA", "ZOZORIDOVA1"},
    {"FACEMEMORY2", "FACEMEMORYLEVEL2"},
    {"CHANGINGFOCUS2", "CHANGINGFOCUS2"},
    {"STOPANDGO1", "STOPANDGO1"},
};

// Two ways of dividing the ages, both looked up in the AGE column as exact text. They share the
// four ranges from 31-40 to 61-70 but end differently, "70+" here and "71+" below, so neither list
// can stand in for the other.
const char* const norms_ranges[] = {"5-9", "10-15", "16-20", "21-30", "31-40", "41-50", "51-60", "61-70", "70+"};
const char* const player_ranges[] = {"5-6",   "7-8",   "9-10",  "11-12", "13-14", "15-16", "17-18",
                                     "19-24", "25-30", "31-40", "41-50", "51-60", "61-70", "71+"};

class catalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString path = QDir(qv::rt::folders::assets()).filePath(QStringLiteral("norms.db"));
        // Reports a missing file with its path; the constructor below would throw instead, since a
        // read-only open does not create the file.
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        db_ = new SQLite::Database(path.toStdString(), SQLite::OPEN_READONLY);
    }
    static void TearDownTestSuite()
    {
        delete db_;
        db_ = nullptr;
    }
    // Returns the first column of the first row as an int, so it serves for single values such as
    // dbversion as well as for count(*). A query that gives no row throws, which fails the test.
    static int count(const std::string& sql) { return db_->execAndGet(sql).getInt(); }
    static SQLite::Database* db_;
};
SQLite::Database* catalogue::db_ = nullptr;

TEST_F(catalogue, every_title_map_page_has_its_game_row_with_the_games_score_key)
{
    for (const game& g : title_map_games) {
        // ifnull makes an unset AndroidOnly count as 0, so such a row passes the check for listed
        // games.
        SQLite::Statement q(*db_, "SELECT topscore, ifnull(AndroidOnly, 0), pro FROM gameseq WHERE acttxt = ?");
        q.bind(1, g.page);
        ASSERT_TRUE(q.executeStep()) << g.page << " has no row";
        EXPECT_EQ(q.getColumn(0).getString(), g.key) << g.page;
        EXPECT_EQ(q.getColumn(1).getInt(), 0) << g.page << " must be listed";
        EXPECT_LT(q.getColumn(2).getInt(), 3) << g.page << " must be listed";
        // The second step has to come last: it moves the statement off the row whose columns were
        // just read. Finding no further row proves that the page has exactly one.
        EXPECT_FALSE(q.executeStep()) << g.page << " has two rows";
    }
}

TEST_F(catalogue, keys_without_a_page_are_catalogued_but_never_listed)
{
    // The reverse of the test above: it starts from the database rows and keeps those whose page
    // is not in the table, so a game row added without a page entry shows up here.
    QSet<QString> pages;
    for (const game& g : title_map_games)
        pages.insert(QString::fromLatin1(g.page));
    SQLite::Statement q(*db_, "SELECT acttxt, topscore, ifnull(AndroidOnly, 0), ifnull(tc_exclude, 0) FROM gameseq");
    QStringList without_page;
    while (q.executeStep()) {
        if (pages.contains(QString::fromStdString(q.getColumn(0).getString())))
            continue;
        without_page.append(QString::fromStdString(q.getColumn(1).getString()));
        EXPECT_EQ(q.getColumn(2).getInt(), 1) << q.getColumn(1).getString();
        EXPECT_EQ(q.getColumn(3).getInt(), 1) << q.getColumn(1).getString();
    }
    // The query has no ORDER BY, so the keys are sorted before they are compared with a fixed
    // list.
    without_page.sort();
    EXPECT_EQ(without_page, (QStringList{"MEMORYSPAN", "TRIVIAPOWER"}));
}

TEST_F(catalogue, identifying_columns_are_unique)
{
    const int rows = count("SELECT count(*) FROM gameseq");
    // The 41 pages of the table plus the two keys without a page. Adding a game means changing
    // this number, and the 43 in the area test too.
    EXPECT_EQ(rows, 43);
    // count(DISTINCT) ignores NULL, so equality with the row count rules out missing values as
    // well as duplicates: one NULL lang1 would give 42 against 43.
    for (const char* column : {"gameid", "topscore", "acttxt", "lang1", "crosswalk"})
        EXPECT_EQ(count(std::string("SELECT count(DISTINCT ") + column + ") FROM gameseq"), rows) << column;
    EXPECT_EQ(count("SELECT count(DISTINCT STRID) FROM translationdata"),
              count("SELECT count(*) FROM translationdata"));
}

TEST_F(catalogue, only_reaction_sequence_is_lower_is_better)
{
    SQLite::Statement q(*db_, "SELECT topscore FROM gameseq WHERE LOWERISBETTER = 1");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getString(), "REACTIONSEQUENCE");
    EXPECT_FALSE(q.executeStep());
}

TEST_F(catalogue, every_game_has_usable_norms_for_every_age_range)
{
    SQLite::Statement games(*db_, "SELECT topscore, ifnull(LOWERISBETTER, 0) FROM gameseq");
    while (games.executeStep()) {
        const std::string key = games.getColumn(0).getString();
        const bool lower_is_better = games.getColumn(1).getInt() == 1;
        // MEMORYSPAN needs norms for three separate levels. The other games get one pass whose
        // pattern below becomes "%", matching whatever LEVEL their rows hold unless it is NULL.
        const std::vector<std::string> levels =
            key == "MEMORYSPAN" ? std::vector<std::string>{"Half Round 1", "Half Round 2", "Full Round"}
                                : std::vector<std::string>{""};
        std::vector<const char*> ranges(std::begin(norms_ranges), std::end(norms_ranges));
        ranges.insert(ranges.end(), std::begin(player_ranges), std::end(player_ranges));
        for (const std::string& level : levels) {
            for (const char* age : ranges) {
                // The data object's lookup: N cast to a number of at least 8.
                SQLite::Statement q(*db_,
                                    "SELECT MEAN, SD FROM normsdata WHERE GAME = ? AND AGE = ? AND LEVEL LIKE ? "
                                    "AND CAST(N AS NUMERIC) >= 8");
                q.bind(1, key);
                q.bind(2, age);
                q.bind(3, level.empty() ? std::string("%") : level);
                ASSERT_TRUE(q.executeStep()) << key << " " << age << " " << level;
                const double sd = q.getColumn(1).getDouble();
                EXPECT_TRUE(std::isfinite(q.getColumn(0).getDouble()));
                // The sign of SD carries the direction of the score. Dividing by a negative SD
                // turns a result below the mean into a positive deviation: with mean 500 and SD
                // -100, a score of 400 gives (400 - 500) / -100 = +1.
                EXPECT_EQ(sd < 0, lower_is_better) << key << " " << age;
                // Needed beside the sign check, because an SD of 0, or a NULL read as 0, would
                // pass that one for a game where higher is better.
                EXPECT_NE(sd, 0.0) << key << " " << age;
            }
        }
    }
}

TEST_F(catalogue, norms_follow_age_adults_best)
{
    // Provisional norms rise through childhood and fall in old age; adults score best.
    auto mean = [&](const char* game, const char* age) {
        SQLite::Statement q(*db_, "SELECT MEAN FROM normsdata WHERE GAME = ? AND AGE = ?");
        q.bind(1, game);
        q.bind(2, age);
        // EXPECT rather than ASSERT, since ASSERT can only be used where the function returns
        // void. If there is no row, getColumn throws, so the test still fails.
        EXPECT_TRUE(q.executeStep()) << game << " " << age;
        return q.getColumn(0).getDouble();
    };
    EXPECT_LT(mean("ATTENTION", "5-9"), mean("ATTENTION", "21-30"));
    EXPECT_LT(mean("ATTENTION", "70+"), mean("ATTENTION", "21-30"));
    // Reaction time: children and older players are slower (a larger mean).
    EXPECT_GT(mean("REACTIONSEQUENCE", "5-9"), mean("REACTIONSEQUENCE", "21-30"));
    // Uses two ranges found only in player_ranges, so the age trend is checked in both divisions.
    EXPECT_GT(mean("REACTIONSEQUENCE", "71+"), mean("REACTIONSEQUENCE", "25-30"));
}

TEST_F(catalogue, single_row_tables_and_languages)
{
    EXPECT_EQ(count("SELECT count(*) FROM general"), 1);
    // A lower bound, so the data version can rise without a change here.
    EXPECT_GE(count("SELECT dbversion FROM general"), 189);
    EXPECT_EQ(count("SELECT count(*) FROM gamesettings"), 1);
    EXPECT_EQ(count("SELECT gametime FROM gamesettings"), 120);

    const char* const codes[] = {"en", "es", "pt", "fr", "de", "ar", "ru", "ja", "tr", "it", "in", "zh", "el"};
    for (int n = 1; n <= 13; ++n) {
        SQLite::Statement q(*db_, "SELECT code, lang FROM langs WHERE langno = ?");
        q.bind(1, n);
        ASSERT_TRUE(q.executeStep()) << n;
        // langno counts from 1 and the array from 0: langno 4 must be "fr", codes[3]. The count
        // after the loop rules out a language beyond these 13.
        EXPECT_EQ(q.getColumn(0).getString(), codes[n - 1]);
        EXPECT_FALSE(q.getColumn(1).getString().empty());
    }
    EXPECT_EQ(count("SELECT count(*) FROM langs"), 13);
}

TEST_F(catalogue, texts_the_start_up_menu_data_and_helpers_need_exist_in_every_language)
{
    const char* const english[] = {"Skip",
                                   "Welcome",
                                   "Guest",
                                   "Default user",
                                   "Loading",
                                   "Best Score:",
                                   "Not yet played",
                                   "Today",
                                   "Best",
                                   "Most Recent Score:",
                                   "Percentile:",
                                   "Tap this area for score history.",
                                   "Games are chosen to maximize your progress and enjoyment.",
                                   "Training Center",
                                   "Play",
                                   "Next Game",
                                   "Classification:",
                                   "Games",
                                   "Percentile",
                                   "Reminder for brain training.",
                                   "Error connecting to server.",
                                   "Games List"};
    for (const char* text : english) {
        // The English text itself is the lookup key, so it must match LANG1 exactly, down to the
        // colon in "Best Score:". All columns are selected so that the loop can pick each language
        // by name.
        SQLite::Statement q(*db_, "SELECT * FROM translationdata WHERE LANG1 = ?");
        q.bind(1, text);
        ASSERT_TRUE(q.executeStep()) << text;
        for (int lang = 1; lang <= 13; ++lang)
            EXPECT_FALSE(q.getColumn(("LANG" + std::to_string(lang)).c_str()).getString().empty())
                << text << " " << lang;
    }
    // Numbered strings: the classifications and the score-history titles.
    for (int n : {18, 19, 20, 21, 22, 23, 24, 120, 121, 122, 168}) {
        SQLite::Statement q(*db_, "SELECT LANG6 FROM translationdata WHERE STRID = ?");
        q.bind(1, "STR" + std::to_string(n));
        ASSERT_TRUE(q.executeStep()) << n;
        EXPECT_FALSE(q.getColumn(0).getString().empty());
    }
    // The pattern asks for a digit right after STR, which leaves out other kinds of key, such as
    // the AREA ones.
    EXPECT_EQ(count("SELECT count(*) FROM stronly"),
              count("SELECT count(*) FROM translationdata WHERE STRID GLOB 'STR[0-9]*'"));
}

TEST_F(catalogue, every_game_has_its_area_text_matching_its_area_columns)
{
    for (int lang = 1; lang <= 13; ++lang) {
        const std::string l = std::to_string(lang);
        // The key is built from the game's id, so gameid 7 joins STRID AREA7. As STRID is unique,
        // a game joins at most one row, and a count of 43 means that every game matched; a NULL or
        // differing text lowers it.
        EXPECT_EQ(count("SELECT count(*) FROM gameseq g JOIN translationdata t ON t.STRID = 'AREA' || g.gameid "
                        "AND t.LANG" +
                        l + " = g.area" + l),
                  43)
            << lang;
    }
    EXPECT_EQ(count("SELECT count(*) FROM gameseq WHERE area1 LIKE '%,%'"), 0);
}

TEST_F(catalogue, percentile_table_covers_every_whole_score_from_51_to_149)
{
    QFile f(QDir(qv::rt::folders::assets()).filePath(QStringLiteral("percentiles.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    // Skipping empty parts keeps a newline at the end of the file from counting as a line. The 99
    // lines are the scores 51 to 149 inclusive.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 99);
    double previous = 0;
    QHash<int, double> table;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u',');
        ASSERT_EQ(fields.size(), 2) << lines[i].toStdString();
        EXPECT_EQ(fields[0].toInt(), 51 + i);
        bool ok = false;
        const double p = fields[1].toDouble(&ok);
        ASSERT_TRUE(ok) << lines[i].toStdString();
        // Equal neighbours are allowed because the tails flatten at one decimal: 51 and 52 both
        // come out as 0.1.
        EXPECT_GE(p, previous);
        EXPECT_GT(p, 0.0);
        EXPECT_LT(p, 100.0);
        previous = p;
        table.insert(51 + i, p);
    }
    EXPECT_DOUBLE_EQ(table[100], 50.0);
    EXPECT_DOUBLE_EQ(table[115], 84.1);  // one SD above the mean
    EXPECT_DOUBLE_EQ(table[70], 2.3);    // two SDs below
    // Scores equally far from 100 must add up to 100. Each value may be off by 0.05 from rounding,
    // so a pair may miss by 0.1; the rest of the tolerance absorbs floating-point error.
    for (int k = 1; k <= 49; ++k)
        EXPECT_NEAR(table[100 + k] + table[100 - k], 100.0, 0.11) << k;
    // Every line is the normal distribution's value to one decimal, kept within 0.1..99.9.
    for (int score = 51; score <= 149; ++score) {
        // The normal cumulative distribution in percent, with mean 100 and SD 15, written with
        // erf. For 115 it gives about 84.13, which the table holds as 84.1, within the 0.05 that
        // rounding can cost.
        const double exact = 50.0 * (1.0 + std::erf((score - 100.0) / (15.0 * std::sqrt(2.0))));
        EXPECT_NEAR(table[score], std::clamp(exact, 0.1, 99.9), 0.05 + 1e-9) << score;
    }
}

}  // namespace

// An abbreviation that names a number ("n.", "Nr.", "n°", "№") stays with it on a line: a no-break
// space between them, never a plain one.
TEST_F(catalogue, an_abbreviation_before_a_number_is_joined_to_it)
{
    // Matches only a plain space, so "Nr. 5" is caught and the same text with a no-break space is
    // not. The leading group makes the abbreviation a whole word: without it, the end of "level.
    // 5" would match as "vel.".
    const QRegularExpression parted(QStringLiteral("(^|\\s)(\\p{L}{1,3}\\.|n°|№) (%s|\\d)"));
    SQLite::Statement q(*db_, "SELECT * FROM translationdata");
    int joined = 0;
    while (q.executeStep())
        for (int lang = 1; lang <= 13; ++lang) {
            const QString text =
                QString::fromStdString(q.getColumn(("LANG" + std::to_string(lang)).c_str()).getString());
            EXPECT_FALSE(parted.match(text).hasMatch()) << text.toStdString();
            joined += int(text.count(QStringLiteral("\u00A0%s")));
        }
    // Keeps the test from passing on data that has no such texts at all: at least eight
    // placeholders must really follow a no-break space.
    EXPECT_GE(joined, 8);
}
