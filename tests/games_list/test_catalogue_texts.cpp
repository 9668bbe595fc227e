// What every catalogue game brings for the how-to page: its how-to, goal and instruction texts
// in the thirteen languages and its picture; the games list's title-bar picture.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QStringList>

#include "platform/sql.h"
#include "platform/values.h"
#include "support/build_paths.h"

using namespace qv;

namespace {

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
    ASSERT_EQ(ids.size(), 43);
    for (const char* prefix : {"HOWTO", "GOAL", "INSTRUCT"}) {
        for (const QString& id : ids) {
            const QString strid = QString::fromLatin1(prefix) + id;
            rt::resultset rs = db.exec_query(
                "SELECT LANG1, LANG2, LANG3, LANG4, LANG5, LANG6, LANG7, LANG8, LANG9, LANG10, LANG11, LANG12, "
                "LANG13 FROM translationdata WHERE STRID = ?",
                {strid});
            ASSERT_TRUE(rs.next()) << strid.toStdString();
            QStringList seen;
            for (int lang = 0; lang < 13; ++lang) {
                const QString text = rt::to_text(rs.value(lang));
                EXPECT_FALSE(text.trimmed().isEmpty()) << strid.toStdString() << " lang " << lang + 1;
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
    files << "games.png";
    for (const QString& f : files) {
        const QImage img(test::built_assets_dir() + "/" + f);
        EXPECT_FALSE(img.isNull()) << f.toStdString();
        EXPECT_EQ(img.width(), img.height()) << f.toStdString();
    }
}

TEST_F(catalogue_texts, the_page_texts_are_translated)
{
    for (const char* english : {"Instructions", "How To", "Skills", "Help", "Score History", "Standard",
                                "Standard Score Unavailable for Age Range", "This game is not available yet."}) {
        rt::resultset rs =
            db.exec_query("SELECT LANG6, LANG7 FROM translationdata WHERE LANG1 = ?", {QString::fromUtf8(english)});
        ASSERT_TRUE(rs.next()) << english;
        EXPECT_NE(rt::to_text(rs.value(0)), QString::fromUtf8(english));
        EXPECT_NE(rt::to_text(rs.value(1)), QString::fromUtf8(english));
    }
    EXPECT_EQ(column("SELECT LANG1 FROM translationdata WHERE STRID = 'STR7'"), QStringList({"Instructions"}));
}
