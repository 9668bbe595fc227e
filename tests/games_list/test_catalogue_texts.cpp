// What every catalogue game brings for the how-to page: its how-to, goal and instruction texts
// in the thirteen languages and its picture; the games list's title-bar picture; the German texts
// address the player one way.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include "platform/sql.h"
#include "platform/values.h"
#include "support/build_paths.h"

using namespace qv;

namespace {

// Reads the built assets' database and files and checks them without opening a page. The fixture
// opens the database anew for every test; column() gathers one column of a query, and the tests
// run over the result, looking for blank, untranslated or missing entries. For German, two pattern
// functions sort each text by its form of address, and the catalogue fails if both forms turn up.
// Those functions have a test of their own that needs no database.
class catalogue_texts : public ::testing::Test {
protected:
    void SetUp() override { db.initialize(test::built_assets_dir(), QStringLiteral("norms.db"), false); }
    QStringList column(const QString& query)
    {
        QStringList out;
        rt::resultset rs = db.exec_query(query);
        while (rs.next())
            out << rt::to_text(rs.value(0));
        return out;
    }
    rt::sql db;
};

}  // namespace

TEST_F(catalogue_texts, every_game_has_its_how_to_goal_and_instruction_texts_in_every_language)
{
    const QStringList ids = column("SELECT gameid FROM gameseq ORDER BY gameid");
    // An empty or short id list would let the loops below pass without checking enough; 43 games
    // with 3 texts in 13 languages make 1677 texts.
    ASSERT_EQ(ids.size(), 43);
    for (const char* prefix : {"HOWTO", "GOAL", "INSTRUCT"}) {
        for (const QString& id : ids) {
            // A text's key is the prefix followed directly by the game's id.
            const QString strid = QString::fromLatin1(prefix) + id;
            rt::resultset rs = db.exec_query(
                "SELECT LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9, LANG10, LANG11, LANG12, "
                "LANG13 FROM translationdata WHERE STRID = ?",
                {strid});
            // Stops the test here, as there would be no row to read the languages from.
            ASSERT_TRUE(rs.next()) << strid.toStdString();
            // Gathers the 13 texts to count the different ones; more than 6 are asked for. If six
            // languages repeat the English text and the others differ, 7 remain and it passes;
            // with seven repeats 6 remain and it fails.
            QStringList seen;
            for (int lang = 0; lang < 13; ++lang) {
                const QString text = rt::to_text(rs.value(lang));
                EXPECT_FALSE(text.trimmed().isEmpty()) << strid.toStdString() << " lang " << lang + 1;
                // The word "null" stored as text is not blank, so the check above would let it
                // through.
                EXPECT_NE(text, "null");
                seen << text;
            }
            // Translated: the languages do not all repeat the English text.
            EXPECT_GT(QSet<QString>(seen.begin(), seen.end()).size(), 6) << strid.toStdString();
        }
    }
}

TEST_F(catalogue_texts, every_game_has_its_picture_and_the_list_its_title_picture)
{
    QStringList files = column("SELECT img FROM gameseq");
    // The title picture belongs to no game and is added by hand.
    files << "games.png";
    for (const QString& f : files) {
        const QImage img(test::built_assets_dir() + "/" + f);
        // Needed beside the size check: an image that did not load is 0 by 0 and would pass as
        // square.
        EXPECT_FALSE(img.isNull()) << f.toStdString();
        EXPECT_EQ(img.width(), img.height()) << f.toStdString();
    }
}

TEST_F(catalogue_texts, the_page_texts_are_translated)
{
    for (const char* english : {"Instructions", "How To", "Skills", "Help", "Score History", "Standard",
                                "Standard Score Unavailable for Age Range", "This game is not available yet."}) {
        // The English text serves as the key, so changed wording in the database fails at the row
        // check below. Two languages, 6 and 7, stand for the rest.
        rt::resultset rs =
            db.exec_query("SELECT LANG6, LANG7 FROM translationdata WHERE LANG1 = ?", {QString::fromUtf8(english)});
        ASSERT_TRUE(rs.next()) << english;
        EXPECT_NE(rt::to_text(rs.value(0)), QString::fromUtf8(english));
        EXPECT_NE(rt::to_text(rs.value(1)), QString::fromUtf8(english));
    }
    // Comparing the whole list also demands that the key has exactly one row.
    EXPECT_EQ(column("SELECT LANG1 FROM translationdata WHERE STRID = 'STR7'"), QStringList({"Instructions"}));
}

namespace {

// Where a German text addresses the reader formally: a capitalised "Sie" or "Ihr..." inside a
// sentence. At a sentence's start (also after a colon) the capital says nothing: "Sie" may be
// "they" or "it" there, "Ihre" "their".
bool addresses_formally(const QString& text)
{
    // Whole words with a capital: "sie" and "Siegel" do not match.
    static const QRegularExpression formal(QStringLiteral("\\b(Sie|Ihr|Ihre|Ihren|Ihrem|Ihrer|Ihres|Ihnen)\\b"));
    // Goes on past a match at a sentence's start, since a later one in the same text may still be
    // formal.
    for (auto it = formal.globalMatch(text); it.hasNext();) {
        // Trimmed so that the last character is the one before the blanks. In "Bitte geben Sie" it
        // is "n", inside a sentence; in "hier. Sie" it is the full stop, a sentence's start.
        // Nothing before the word means the text's start.
        const QString before = text.left(it.next().capturedStart()).trimmed();
        if (!before.isEmpty() && !QStringLiteral(".!?:;\"\u201E\u201C\u00BB(").contains(before.back()))
            return true;
    }
    return false;
}
bool addresses_informally(const QString& text)
{
    // Either case counts wherever it stands, and the word boundaries keep "Durchschnitt" and
    // "Dirigent" out.
    static const QRegularExpression informal(QStringLiteral("\\b([Dd]u|[Dd]ich|[Dd]ir|[Dd]ein(e|en|em|er|es)?)\\b"));
    return informal.match(text).hasMatch();
}

}  // namespace

TEST(german_address, a_text_inside_a_sentence_is_told_apart_from_a_sentence_start)
{
    EXPECT_TRUE(addresses_formally("Bitte geben Sie Ihr Geburtsjahr ein."));
    EXPECT_TRUE(addresses_formally("Wir verwenden Ihre E-Mail-Adresse."));
    EXPECT_FALSE(addresses_formally("Spieler bleiben hier. Sie werden nur gesendet, wenn du willst."));
    EXPECT_FALSE(addresses_formally("Lies die Anweisung: Sie sagt, was z\u00e4hlt."));
    EXPECT_FALSE(addresses_formally("Tippe auf die Karten, die sie zeigen."));
    EXPECT_TRUE(addresses_informally("Merke dir diese W\u00f6rter"));
    EXPECT_TRUE(addresses_informally("Dein Konto"));
    EXPECT_FALSE(addresses_informally("Durchschnitt und Dirigent"));
}

// Every German text of the catalogue and the German About page says "du" or every one says "Sie".
TEST_F(catalogue_texts, the_german_texts_address_the_player_one_way)
{
    QStringList texts;
    for (const char* query :
         {"SELECT lang5 FROM gameseq", "SELECT area5 FROM gameseq", "SELECT LANG5 FROM translationdata",
          "SELECT lang5 FROM stronly", "SELECT lang5 FROM layoutdtls", "SELECT concept5 FROM learning",
          "SELECT description5 FROM learning"})
        texts << column(QString::fromLatin1(query));
    QFile about(test::built_assets_dir() + "/about5.html");
    ASSERT_TRUE(about.open(QIODevice::ReadOnly));
    texts << QString::fromUtf8(about.readAll());
    // Guards against queries that return next to nothing, which would leave no mixture to find.
    ASSERT_GT(texts.size(), 600);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList formal, informal;
    for (QString t : texts) {
        // A blank takes the tag's place so that words on both sides stay apart: "Hallo<br>du"
        // without it would become "Hallodu" and the "du" would be missed.
        t.replace(tag, QStringLiteral(" "));
        if (addresses_formally(t))
            formal << t;
        if (addresses_informally(t))
            informal << t;
    }
    // Fails when both lists have entries. value(0) gives an empty string for an empty list, so the
    // message can be built either way.
    EXPECT_FALSE(!formal.isEmpty() && !informal.isEmpty())
        << formal.size() << " texts say \"Sie\", " << informal.size()
        << " say \"du\"; the first saying \"Sie\": " << formal.value(0).toStdString()
        << "\nthe first saying \"du\": " << informal.value(0).toStdString();
    // Together with the check above this settles the form: "du" has to be in use, so no text may
    // say "Sie". It also shows that the informal pattern finds something.
    EXPECT_GT(informal.size(), 50);
}
