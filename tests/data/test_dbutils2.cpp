/*
 * Runs the row helpers of dbutils2 against a real SQLite database: reading rows as maps, folding
 * two columns into one map, and inserting or updating rows from maps. The fixture opens the
 * database and creates an empty SCORES table before the test body runs; the connection belongs to
 * the fixture and is handed to the shared helper in each call. Tests fill the table by plain SQL
 * or through the helper and then count rows. A refused write has to leave the row count unchanged
 * and no transaction open.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/dbutils2.h"
#include "platform/failure_cause.h"
#include "platform/folders.h"
#include "support/fixtures.h"

using namespace qv;

class dbutils2_test : public test::temp_home {
protected:
    void SetUp() override
    {
        temp_home::SetUp();
        db.initialize(rt::folders::documents(), QStringLiteral("u.db"), true);
        // TEXT columns make SQLite store a bound integer as text, so 9 becomes '9'; conditions
        // such as SCORE1='9' further down depend on this.
        db.exec(QStringLiteral("CREATE TABLE SCORES (GAME TEXT, NAME TEXT, SCORE1 TEXT, LEVEL TEXT)"));
    }
    // The condition is pasted into the SQL as it stands, so callers write the quotes themselves
    // and double an embedded one: O'Neil becomes 'O''Neil'. The default condition holds for every
    // row and counts the whole table.
    int count(const QString& where = QStringLiteral("1=1"))
    {
        return db.exec_query_single_result(QStringLiteral("SELECT count(*) FROM SCORES WHERE ") + where).toInt();
    }
    // Keys go in with the case they are written in, so tests can insert under upper-case names
    // although query results come back under lower-case ones.
    static rowmap row(std::initializer_list<std::pair<const char*, QVariant>> cols)
    {
        rowmap m;
        for (const auto& [k, v] : cols)
            m.insert(QString::fromLatin1(k), v);
        return m;
    }
    rt::sql db;
    dbutils2& u = dbutils2::get();
};

TEST_F(dbutils2_test, queries_give_lower_case_keys_text_values_and_null)
{
    EXPECT_TRUE(u.executelistofmaps(db, QStringLiteral("SELECT * FROM SCORES")).isEmpty());
    // Scores 0 to 29 for A plus one B row without a score make 31 rows: a limit of 20 cuts the
    // result, and -1 lets them all through.
    for (int i = 0; i < 30; ++i)
        db.exec(QStringLiteral("INSERT INTO SCORES (GAME, SCORE1) VALUES (?, ?)"), {QStringLiteral("A"), i});
    db.exec(QStringLiteral("INSERT INTO SCORES (GAME) VALUES ('B')"));
    EXPECT_EQ(u.executelistofmaps(db, QStringLiteral("SELECT * FROM SCORES"), {}, 20).size(), 20);
    EXPECT_EQ(u.executelistofmaps(db, QStringLiteral("SELECT * FROM SCORES"), {}, -1).size(), 31);
    // The values fill the placeholders in order. B matches the last row inserted, and 7 matches
    // one A row because the TEXT column compares it as '7'.
    const rowlist rows = u.executelistofmaps(
        db, QStringLiteral("SELECT GAME AS G, SCORE1 FROM SCORES WHERE GAME=? OR SCORE1=?"), {QStringLiteral("B"), 7});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("g")).toString(), "A");
    EXPECT_EQ(rows[0].value(QStringLiteral("score1")).toString(), "7");
    EXPECT_TRUE(rt::is_null(rows[1].value(QStringLiteral("score1"))));
    // A null column keeps its key, so contains() tells a null value from a column that was not
    // selected.
    EXPECT_TRUE(rows[1].contains(QStringLiteral("score1")));
    // A query with its own LIMIT cannot be combined with a positive limit argument; the call
    // throws instead of choosing one of them.
    EXPECT_THROW(u.executelistofmaps(db, QStringLiteral("SELECT * FROM SCORES LIMIT 1"), {}, 5), rt::sql_error);

    // GAME and its alias game fall together once lower-cased, so four selected columns give three
    // keys, still in the order of the SELECT.
    const QList<orderedmap> xp =
        u.executelistofxpmaps(db, QStringLiteral("SELECT SCORE1, NAME, GAME, GAME AS game FROM SCORES"), {}, 1);
    ASSERT_EQ(xp.size(), 1);
    EXPECT_EQ(xp[0].getcsvkeys(), "score1,name,game");
}

TEST_F(dbutils2_test, build_map_from_two_columns_keeps_the_last_value)
{
    // Key a is set to 1 by the first row and overwritten with 3 by the last, so three rows leave
    // two entries.
    const rowlist rows{row({{"k", QStringLiteral("a")}, {"v", 1}}), row({{"k", QStringLiteral("b")}, {"v", 2}}),
                       row({{"k", QStringLiteral("a")}, {"v", 3}})};
    const rt::hashmap m = u.buildmapfrom2columns(rows, QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(m.size(), 2);
    EXPECT_EQ(m.value(QStringLiteral("a")).toInt(), 3);
    EXPECT_EQ(m.value(QStringLiteral("b")).toInt(), 2);
}

TEST_F(dbutils2_test, insert_writes_every_row_or_none)
{
    // An empty list counts as success, while a list holding a row without columns is refused
    // below.
    EXPECT_TRUE(u.insertlistofmaps(db, QStringLiteral("SCORES"), rowlist{}));
    const rowmap same = row({{"GAME", QStringLiteral("A")}, {"NAME", QStringLiteral("O'Neil")}});
    // The table name matches in any case, and two identical rows are both written: the insert does
    // not drop duplicates.
    EXPECT_TRUE(u.insertlistofmaps(db, QStringLiteral("scores"), rowlist{same, same}));
    EXPECT_EQ(count(QStringLiteral("NAME='O''Neil'")), 2);

    rowlist five;
    for (int i = 0; i < 5; ++i)
        five << row({{"GAME", QStringLiteral("G%1").arg(i)}, {"SCORE1", i}});
    // The bad column sits in the third of five rows, so this fails if the two good rows before it
    // stay behind.
    five[2].insert(QStringLiteral("NOSUCHCOLUMN"), 1);
    EXPECT_FALSE(u.insertlistofmaps(db, QStringLiteral("SCORES"), five));
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(db.in_transaction());

    // Column names are checked, so a key cannot smuggle SQL in.
    EXPECT_FALSE(u.insertlistofmaps(db, QStringLiteral("SCORES"),
                                    rowlist{row({{"GAME]) VALUES (1); DROP TABLE SCORES; --", 1}})}));
    EXPECT_FALSE(u.insertlistofmaps(db, QStringLiteral("NOTABLE"), rowlist{same}));
    EXPECT_FALSE(u.insertlistofmaps(db, QStringLiteral("SCORES"), rowlist{rowmap{}}));
    EXPECT_EQ(count(), 2);

    orderedmap ordered = orderedmap::make();
    ordered.put(QStringLiteral("NAME"), QStringLiteral("Zed"));
    ordered.put(QStringLiteral("GAME"), QStringLiteral("Z"));
    EXPECT_TRUE(u.insertlistofmaps(db, QStringLiteral("SCORES"), QList<orderedmap>{ordered}));
    EXPECT_EQ(count(QStringLiteral("NAME='Zed' AND GAME='Z'")), 1);
}

TEST_F(dbutils2_test, insert_or_update_updates_every_matching_row)
{
    for (int i = 0; i < 3; ++i)
        db.exec(QStringLiteral("INSERT INTO SCORES (GAME, NAME) VALUES (?, ?)"),
                {QStringLiteral("G%1").arg(i), i < 2 ? QStringLiteral("O'Neil") : QStringLiteral("Bo")});
    // The first map matches two rows by NAME and updates both; the second matches none and is
    // inserted, so three rows become four.
    EXPECT_TRUE(u.insertorupdatemaps(db, QStringLiteral("SCORES"), QStringLiteral("NAME"),
                                     rowlist{row({{"NAME", QStringLiteral("O'Neil")}, {"SCORE1", 9}}),
                                             row({{"NAME", QStringLiteral("New")}, {"SCORE1", 1}})}));
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(count(QStringLiteral("NAME='O''Neil' AND SCORE1='9'")), 2);
    EXPECT_EQ(count(QStringLiteral("NAME='New'")), 1);
    EXPECT_FALSE(u.insertorupdatemaps(db, QStringLiteral("SCORES"), QStringLiteral("NOPE"),
                                      rowlist{row({{"NAME", QStringLiteral("x")}})}));
    EXPECT_EQ(u.escapefield(QStringLiteral("NAME")), "[NAME]");
}

// A row the table cannot take is refused as SQLite's own refusals are: with SQLite's code, so its
// cause is the tables', not an unknown one; nothing is written.
TEST_F(dbutils2_test, a_row_the_table_cannot_take_is_refused_by_the_tables)
{
    const struct {
        const char* name;
        QString table;
        rowmap row;
    } cases[] = {
        {"no such table", QStringLiteral("NOTABLE"), row({{"GAME", QStringLiteral("A")}})},
        {"no such column", QStringLiteral("SCORES"), row({{"NOSUCHCOLUMN", 1}})},
        {"a row without columns", QStringLiteral("SCORES"), rowmap{}},
    };
    // Unlike insertlistofmaps, which answers false for such rows, insert_rows throws, and the
    // exception carries the cause.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            u.insert_rows(db, c.table, rowlist{c.row});
            ADD_FAILURE() << "written";
        } catch (const rt::sql_error& e) {
            // SQLite keeps the primary result code in the low byte; the mask drops any extended
            // bits above it.
            EXPECT_EQ(e.code() & 0xff, SQLITE_ERROR) << e.message().toStdString();
            EXPECT_EQ(rt::cause_of(e), rt::failure_cause::refused) << e.message().toStdString();
        }
        EXPECT_EQ(count(), 0);
        EXPECT_FALSE(db.in_transaction());
    }
}
