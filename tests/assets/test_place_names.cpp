// Every shipped sentence that names a page or a game calls it, in each of the thirteen languages,
// by the name the person sees on its menu tile, its page title or its game tile.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/folders.h"

namespace {

constexpr int languages = 13;
using texts = QStringList;  // one text per language, LANG1 (English) first

// As the person reads it: without the break opportunities (soft hyphens, zero-width spaces).
QString read_as_shown(QString t) { return t.remove(QChar(0x00AD)).remove(QChar(0x200B)); }

// The titles of the pages a sentence may send the person to, beside the main menu's tiles.
const char* const page_titles[] = {"Games List",        "Schedule",     "Score History", "Top Scores",  "Results",
                                   "Learning Exercise", "Quick Survey", "How to Play",   "Instructions"};

class place_names : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = QDir(qv::rt::folders::assets()).filePath(QStringLiteral("norms.db"));
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        db_ = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READONLY);
    }

    // Every row of the table's text columns (named prefix1 .. prefix13) with its key.
    QMap<QString, texts> rows(const char* table, const char* key, const char* prefix) const
    {
        QString sql = QStringLiteral("SELECT %1").arg(QLatin1String(key));
        for (int l = 1; l <= languages; ++l)
            sql += QStringLiteral(", %1%2").arg(QLatin1String(prefix)).arg(l);
        sql += QStringLiteral(" FROM %1").arg(QLatin1String(table));
        SQLite::Statement q(*db_, sql.toStdString());
        QMap<QString, texts> out;
        while (q.executeStep()) {
            texts t;
            for (int l = 1; l <= languages; ++l)
                t << read_as_shown(QString::fromStdString(q.getColumn(l).getString()));
            out.insert(QString::fromStdString(q.getColumn(0).getString()), t);
        }
        return out;
    }

    // The English names of the main menu's tiles, as its layout writes them.
    static QStringList menu_tiles()
    {
        QFile f(QDir(qv::rt::folders::assets()).filePath(QStringLiteral("layouts/a_menu_pro_noneng_0.json")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        const std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& v) {
            if (v.isArray()) {
                for (const QJsonValue& item : v.toArray())
                    walk(item);
                return;
            }
            const QJsonObject o = v.toObject();
            static const QRegularExpression tile(QStringLiteral("^l[0-9]+$"));
            if (tile.match(o.value(QLatin1String("name")).toString()).hasMatch())
                out << o.value(QLatin1String("text")).toString();
            for (const QJsonValue& child : o)
                walk(child);
        };
        walk(QJsonDocument::fromJson(f.readAll()).object());
        return out;
    }

    // Every place's name in each language: the menu's tiles and the page titles as translated,
    // the games as their tiles show them.
    QMap<QString, texts> names() const
    {
        QMap<QString, texts> by_english;
        const QMap<QString, texts> translated = rows("translationdata", "STRID", "LANG");
        QStringList english = menu_tiles();
        for (const char* t : page_titles)
            english << QString::fromUtf8(t);
        for (const QString& e : std::as_const(english))
            for (const texts& t : translated)
                if (t.first() == e)
                    by_english.insert(e, t);
        for (const texts& t : rows("gameseq", "gameid", "lang"))
            by_english.insert(t.first(), t);
        return by_english;
    }

    std::unique_ptr<SQLite::Database> db_;
};

// Whether the English sentence names the place: its name as words of their own, in its capitals,
// inside a sentence (at a sentence's start a capital says nothing: "Games are chosen..."), and not
// as part of another place's longer name ("Games" in "Games List").
bool names_place(QString sentence, const QString& name, const QStringList& others = {})
{
    if (sentence == name)
        return false;
    for (const QString& other : others)
        if (other.size() > name.size() && other.contains(name))
            sentence.replace(other, QStringLiteral("#"));
    const QRegularExpression word(QStringLiteral("(?<![\\w])") + QRegularExpression::escape(name) +
                                  QStringLiteral("(?![\\w])"));
    for (auto it = word.globalMatch(sentence); it.hasNext();) {
        const QString before = sentence.left(it.next().capturedStart()).trimmed();
        if (!before.isEmpty() && !QStringLiteral(".!?:").contains(before.back()))
            return true;
    }
    return false;
}

}  // namespace

TEST(place_name_rule, a_place_is_named_inside_a_sentence_by_its_words_and_capitals)
{
    EXPECT_TRUE(names_place("You left this game out of the Training Center, but", "Training Center"));
    EXPECT_TRUE(names_place("the Training Center’s choice of games", "Training Center"));
    EXPECT_FALSE(names_place("Games are chosen to maximize your progress.", "Games"));
    EXPECT_FALSE(names_place("Play each game once. Games List shows them.", "Games"));
    EXPECT_FALSE(names_place("Comparison scores are disabled in settings.", "Settings"));
    EXPECT_FALSE(names_place("Training Center", "Training Center"));
    EXPECT_FALSE(names_place("You can do that through the Games List.", "Games", {"Games List", "Games"}));
    EXPECT_TRUE(names_place("You can do that through the Games List.", "Games List", {"Games List", "Games"}));
}

TEST_F(place_names, the_place_names_are_found_in_every_language)
{
    const QMap<QString, texts> all = names();
    for (const char* e : {"Training Center", "Learning Center", "Settings", "Scores by Area", "Games List", "Schedule"})
        ASSERT_TRUE(all.contains(QString::fromUtf8(e))) << e;
    EXPECT_GE(all.size(), 45);  // the tiles, the titles and the catalogue's games
    EXPECT_EQ(all.value(QStringLiteral("Training Center")).value(4), QStringLiteral("Trainingszentrum"));
}

// A sentence that names a page or a game in English names it, in every language, with the words its
// tile or title shows there (German "Trainingszentrum", never "Trainingscenter").
TEST_F(place_names, every_sentence_names_a_place_as_its_tile_or_title_shows_it)
{
    const QMap<QString, texts> places = names();
    const QStringList english = places.keys();
    QMap<QString, texts> sentences = rows("translationdata", "STRID", "LANG");
    const QMap<QString, texts> only = rows("stronly", "strid", "lang");
    for (auto it = only.cbegin(); it != only.cend(); ++it)
        sentences.insert(it.key(), it.value());
    int checked = 0;
    for (auto p = places.cbegin(); p != places.cend(); ++p) {
        for (auto s = sentences.cbegin(); s != sentences.cend(); ++s) {
            if (!names_place(s.value().first(), p.key(), english))
                continue;
            ++checked;
            for (int l = 1; l < languages; ++l)
                EXPECT_TRUE(s.value().at(l).contains(p.value().at(l)))
                    << s.key().toStdString() << " in language " << l + 1 << " calls \"" << p.key().toStdString()
                    << "\" otherwise than \"" << p.value().at(l).toStdString()
                    << "\": " << s.value().at(l).toStdString();
        }
    }
    EXPECT_GE(checked, 8);  // the not-kept and not-read sentences of the centres, the area scores' hint
}
