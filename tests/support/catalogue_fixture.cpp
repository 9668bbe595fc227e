/*
 * Builds the test catalogue from fixed rows, so that tests can count on exact ids, orders and
 * texts. write_catalogue starts from a fresh file and creates and fills its tables inside one
 * transaction; game rows go through add_game and translated texts through add_text. Both helpers
 * spread their values over thirteen numbered language columns, with English in column 1, and the
 * langs table gives those numbers their meaning. write_percentiles stands apart: it computes its
 * values and writes a CSV file without touching the database.
 */
#include "support/catalogue_fixture.h"

#include <QFile>
#include <QStringList>
#include <cmath>

#include "platform/files.h"
#include "platform/sql.h"

namespace qv::test {

namespace {

// With the prefix "lang" this gives "lang1 TEXT, lang2 TEXT" and so on up to "lang13 TEXT". The 13
// has to agree with the loops in add_game and add_text: their inserts name no columns, so a
// differing count makes the statement fail.
QString lang_columns(const QString& prefix)
{
    QStringList cols;
    for (int i = 1; i <= 13; ++i)
        cols << prefix + QString::number(i) + QStringLiteral(" TEXT");
    return cols.join(QStringLiteral(", "));
}

// One gameseq row, without the columns that add_game fills with constants. Rows are
// brace-initialised by position, so moving a field changes the meaning of the rows below. The text
// pointers are borrowed UTF-8 and need to live only until add_game returns.
struct game {
    int id;
    const char* key;
    const char* acttxt;
    const char* en;
    const char* fr;
    const char* lang;
    const char* area_en;
    const char* area_fr;
    const char* areacolor;
    const char* crosswalk;
    int sortorder;
    int rank;
    int pro;
    // A QVariant rather than an int, so that a row can carry no value or a null string as well as
    // 0 or 1.
    QVariant beta;
    int androidonly;
    int deprecated;
    int lowerisbetter;
};

// Lists the values in the column order of CREATE TABLE gameseq: 3 leading ones, 13 names, lang, 13
// areas and 19 more, 49 in all. A column added to that table needs its value at the same place
// here.
void add_game(rt::sql& db, const game& g)
{
    QVariantList args{g.id, QString::fromUtf8(g.key), QString::fromUtf8(g.acttxt)};
    // Columns 1 (English) and 4 (French) get a name; the other eleven get an invalid QVariant,
    // which stands for no translation.
    for (int i = 1; i <= 13; ++i)
        args << (i == 1 ? QVariant(QString::fromUtf8(g.en)) : i == 4 ? QVariant(QString::fromUtf8(g.fr)) : QVariant());
    args << QString::fromUtf8(g.lang);
    for (int i = 1; i <= 13; ++i)
        args << (i == 1   ? QVariant(QString::fromUtf8(g.area_en))
                 : i == 4 ? QVariant(QString::fromUtf8(g.area_fr))
                          : QVariant());
    // The image name is derived from the key, so "MEMORYSPAN" gives "memoryspan.png".
    args << QString::fromUtf8(g.areacolor) << QString::fromUtf8(g.key).toLower() + QStringLiteral(".png")
         << QString::fromUtf8(g.crosswalk) << g.sortorder << g.rank << g.pro << g.beta << g.androidonly << g.deprecated
         << 0 << g.lowerisbetter << QStringLiteral("112233") << QStringLiteral("445566") << QStringLiteral("778899")
         << QStringLiteral("#AABBCC") << QStringLiteral("1") << QStringLiteral("TRUE") << QStringLiteral("FALSE")
         << QStringLiteral("tag");
    // One placeholder is made per value, so the statement keeps pace with the list above.
    QStringList marks;
    for (int i = 0; i < args.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO gameseq VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), args);
}

// Inserts an id, its English text and one translation into a table with an id column and thirteen
// language columns. lang is the column number of the translation and should be 2 to 13: column 1
// is tested first, so with lang 1 the text would be dropped in favour of en.
void add_text(rt::sql& db, const QString& table, const QString& id, const QString& en, int lang, const QVariant& text)
{
    QVariantList args{id};
    for (int i = 1; i <= 13; ++i)
        args << (i == 1 ? QVariant(en) : i == lang ? text : QVariant());
    QStringList marks;
    for (int i = 0; i < args.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (") + marks.join(QLatin1Char(',')) +
                QLatin1Char(')'),
            args);
}

}  // namespace

void write_catalogue(const QString& dir, const QString& name, const catalogue_options& o)
{
    // The tables are created without IF NOT EXISTS, so a file left by an earlier call has to go
    // first.
    QFile::remove(rt::files::combine(dir, name));
    rt::sql db;
    db.initialize(dir, name, true);
    // One transaction spans all the tables, so the rows are committed together at the end instead
    // of one statement at a time.
    db.begin_transaction();
    // general_table alone decides whether the table exists; dbversion is bound as it comes, null
    // included.
    if (o.general_table) {
        db.exec(QStringLiteral("CREATE TABLE general (dbversion INTEGER)"));
        db.exec(QStringLiteral("INSERT INTO general VALUES (?)"), {o.dbversion});
    }
    // A table name cannot be bound as a parameter, so the marker goes into the SQL as it is. It
    // has to be a plain identifier that differs from the fixture's own table names.
    if (!o.marker.isEmpty())
        db.exec(QStringLiteral("CREATE TABLE ") + o.marker + QStringLiteral(" (x)"));
    db.exec(QStringLiteral("CREATE TABLE gameseq (gameid INTEGER, topscore TEXT, acttxt TEXT, ") +
            lang_columns(QStringLiteral("lang")) + QStringLiteral(", lang TEXT, ") +
            lang_columns(QStringLiteral("area")) +
            QStringLiteral(", areacolor TEXT, img TEXT, crosswalk TEXT, sortorder INTEGER, rank INTEGER, "
                           "pro INTEGER, beta INTEGER, AndroidOnly INTEGER, deprecated INTEGER, tc_exclude INTEGER, "
                           "LOWERISBETTER INTEGER, topbgcolor TEXT, bottomlabelcolor TEXT, nextbuttoncolor TEXT, "
                           "gamecolor TEXT, topsquare TEXT, wide TEXT, backgroundimage TEXT, apptag TEXT)"));
    const QVariant none;
    // The orders by id, sortorder and rank differ on purpose of telling them apart: sortorder
    // starts with games 2, 3, 1, 4 and rank with 11, 3, 1, 2, 4. Games 6, 7, 8 and 10 each set one
    // flag (beta, pro, androidonly, deprecated). Game 9 has lang "10", Italian's number in langs,
    // where the others have "%". Game 1 alone has a colour with a leading "#", and game 2 alone an
    // empty crosswalk.
    const game games[] = {
        {1, "MENTALROTATION", "mentalrotation", "Mental Rotation", "Rotation mentale", "%", "Visual", "Visuel",
         "#FF8800", "MentalRot", 3, 2, 0, none, 0, 0, 0},
        {2, "WORDMEMORY2", "wordmemory2", "Word Memory", "M\u00e9moire des mots", "%", "Memory", "M\u00e9moire",
         "00AA00", "", 1, 3, 0, QString(), 0, 0, 0},
        {3, "REACTIONSEQUENCE", "reactionsequence", "Reaction Sequence", "S\u00e9quence", "%", "Speed", "Vitesse",
         "0000FF", "ReactSeq", 2, 1, 0, 0, 0, 0, 1},
        {4, "MEMORYSPAN", "memoryspan", "Memory Span", "Empan", "%", "Memory", "M\u00e9moire", "00AA00", "MemSpan", 4,
         4, 0, 0, 0, 0, 0},
        {5, "SPEEDTRIVIA", "speedtrivia", "Speed Trivia", "Trivia", "%", "Speed", "Vitesse", "0000FF", "SpeedTrivia", 5,
         5, 0, 0, 0, 0, 0},
        {6, "BETAGAME", "betagame", "Beta Game", "Jeu beta", "%", "Speed", "Vitesse", "0000FF", "Beta", 6, 6, 0, 1, 0,
         0, 0},
        {7, "PROGAME", "progame", "Pro Game", "Jeu pro", "%", "Speed", "Vitesse", "0000FF", "Pro", 7, 7, 3, 0, 0, 0, 0},
        {8, "ANDROIDGAME", "androidgame", "Android Game", "Jeu android", "%", "Speed", "Vitesse", "0000FF", "Android",
         8, 8, 0, 0, 1, 0, 0},
        {9, "TENONLY", "tenonly", "Italian Only", "Italien", "10", "Speed", "Vitesse", "0000FF", "Ten", 9, 9, 0, 0, 0,
         0, 0},
        {10, "OLDGAME", "oldgame", "Old Game", "Vieux jeu", "%", "Speed", "Vitesse", "0000FF", "Old", 10, 10, 0, 0, 0,
         1, 0},
        {11, "PUZZLEGAME", "puzzlegame", "Puzzle Game", "Casse-t\u00eate", "%", "Solver's Corner", "Coin du solveur",
         "884422", "Puzzle", 11, 0, 0, 0, 0, 0, 0},
    };
    for (const game& g : games)
        add_game(db, g);
    static const char* const extra_areas[][2] = {
        {"Memory", "M\u00e9moire"}, {"Speed", "Vitesse"}, {"Visual", "Visuel"}, {"Solver's Corner", "Coin"}};
    // Ids, sortorder and rank start at 101, clear of the eleven fixed games. The area is picked by
    // i % 4, so GAME1 is in Speed and GAME4 in Memory, and each seventh game (GAME7, GAME14) has
    // lowerisbetter set. The byte arrays are named locals because the row only borrows their
    // pointers.
    for (int i = 1; i <= o.extra_games; ++i) {
        const QByteArray key = "GAME" + QByteArray::number(i);
        const QByteArray act = key.toLower();
        const QByteArray en = "Game " + QByteArray::number(i);
        const auto& area = extra_areas[i % 4];
        add_game(db, {100 + i, key.constData(), act.constData(), en.constData(), en.constData(), "%", area[0], area[1],
                      "123456", key.constData(), 100 + i, 100 + i, 0, 0, 0, 0, i % 7 == 0});
    }

    db.exec(QStringLiteral("CREATE TABLE normsdata (GAME TEXT, AGE TEXT, LEVEL TEXT, MEAN TEXT, SD TEXT, N TEXT)"));
    // Columns are game, age, level, mean, SD and N, all kept as text so that the leading blanks in
    // " 21-30" and " 4" survive. MENTALROTATION has N 7 in one age group and 20 in the other,
    // while REACTIONSEQUENCE, the fixed game with lowerisbetter, stays below 8 in both and has
    // negative SDs. MEMORYSPAN is the game whose rows differ by level.
    const char* const norms[][6] = {
        {"MENTALROTATION", "25-30", "", "50", "10", "7"},     {"MENTALROTATION", " 21-30", "", "55", "12", "20"},
        {"WORDMEMORY2", " 25-30", "", "30", "5", "12"},       {"REACTIONSEQUENCE", "25-30", "", "900", "-100", "5"},
        {"REACTIONSEQUENCE", "21-30", "", "950", "-90", "7"}, {"MEMORYSPAN", "25-30", " 4", "6", "1", "10"},
        {"MEMORYSPAN", "25-30", "5", "7", "1.5", "11"},
    };
    for (const auto& r : norms)
        db.exec(QStringLiteral("INSERT INTO normsdata VALUES (?,?,?,?,?,?)"),
                {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3]),
                 QString::fromUtf8(r[4]), QString::fromUtf8(r[5])});

    db.exec(QStringLiteral("CREATE TABLE fieldcrosswalk (localfieldname TEXT, remotefieldname TEXT)"));
    db.exec(
        QStringLiteral("INSERT INTO fieldcrosswalk VALUES ('SCORE1','score'), ('GAMEDATE','date_played'), "
                       "('ACCURACY','accuracy')"));
    db.exec(QStringLiteral("CREATE TABLE gamesettings (gametime INTEGER)"));
    db.exec(QStringLiteral("INSERT INTO gamesettings VALUES (120)"));

    db.exec(QStringLiteral("CREATE TABLE langs (langno INTEGER, code TEXT, lang TEXT)"));
    // The position gives the number: "fr" at index 3 becomes langno 4, the column where the rows
    // put French. Reordering the list would part the numbers from the texts, and its length has to
    // match the loop's 13.
    const char* const langs[][2] = {{"en", "English"},
                                    {"es", "Espa\u00f1ol"},
                                    {"pt", "Portugu\u00eas"},
                                    {"fr", "Fran\u00e7ais"},
                                    {"de", "Deutsch"},
                                    {"ar", "\u0627\u0644\u0639\u0631\u0628\u064a\u0629"},
                                    {"ru", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
                                    {"ja", "\u65e5\u672c\u8a9e"},
                                    {"tr", "T\u00fcrk\u00e7e"},
                                    {"it", "Italiano"},
                                    {"in", "Bahasa Indonesia"},
                                    {"zh", "\u4e2d\u6587"},
                                    {"el", "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"}};
    for (int i = 0; i < 13; ++i)
        db.exec(QStringLiteral("INSERT INTO langs VALUES (?,?,?)"),
                {i + 1, QString::fromUtf8(langs[i][0]), QString::fromUtf8(langs[i][1])});

    db.exec(QStringLiteral("CREATE TABLE translationdata (STRID TEXT, ") + lang_columns(QStringLiteral("LANG")) +
            QLatin1Char(')'));
    // In the calls below, 4 is French and 6 is Arabic. The number after AREA is a game id, and the
    // text repeats that game's area.
    const auto tr = [&](const char* id, const char* en, int lang, const QVariant& text) {
        add_text(db, QStringLiteral("translationdata"), QString::fromUtf8(id), QString::fromUtf8(en), lang, text);
    };
    tr("STR1", "Skip", 4, QStringLiteral("Passer"));
    tr("STR2", "Guest", 4, QStringLiteral("Invit\u00e9"));
    tr("STR3", "Default user", 4, QStringLiteral("Utilisateur par d\u00e9faut"));
    // The French text is a null QString here, unlike the untouched languages, which get an invalid
    // QVariant.
    tr("STR4", "Play", 4, QString());
    tr("STR5", "Why?", 6, QStringLiteral("?"));
    tr("STR6", "Really?", 6, QStringLiteral("\u062d\u0642\u0627?"));
    tr("STR7", "Score: %s", 4, QStringLiteral("Score : %s"));
    tr("HOWTO1", "Turn the shape.", 4, QStringLiteral("Tournez la forme."));
    tr("AREA1", "Visual", 4, QStringLiteral("Visuel"));
    tr("AREA2", "Memory", 4, QStringLiteral("M\u00e9moire"));
    tr("AREA3", "Speed", 4, QStringLiteral("Vitesse"));
    tr("AREA4", "Memory", 4, QStringLiteral("M\u00e9moire"));
    tr("AREA11", "Solver's Corner", 4, QStringLiteral("Coin du solveur"));
    // Uses the same i % 4 as the game rows, so AREA101 says "Speed" just as game 101 does.
    for (int i = 1; i <= o.extra_games; ++i)
        add_text(db, QStringLiteral("translationdata"), QStringLiteral("AREA%1").arg(100 + i),
                 QString::fromUtf8(extra_areas[i % 4][0]), 4, QString::fromUtf8(extra_areas[i % 4][1]));

    db.exec(QStringLiteral("CREATE TABLE stronly (strid TEXT, ") + lang_columns(QStringLiteral("lang")) +
            QLatin1Char(')'));
    add_text(db, QStringLiteral("stronly"), QStringLiteral("S1"), QStringLiteral("Games"), 4, QStringLiteral("Jeux"));
    add_text(db, QStringLiteral("stronly"), QStringLiteral("S2"), QStringLiteral("Best"), 4,
             QStringLiteral("Meilleur"));
    db.exec(QStringLiteral("CREATE TABLE layoutdtls (layoutid TEXT, ") + lang_columns(QStringLiteral("lang")) +
            QLatin1Char(')'));
    add_text(db, QStringLiteral("layoutdtls"), QStringLiteral("L1"), QStringLiteral("Hello"), 4, QString());
    db.commit();
}

// Writes one "score,percentile" line for each standard score from 51 to 149, on a scale with mean
// 100 and standard deviation 15.
void write_percentiles(const QString& dir)
{
    QStringList lines;
    for (int ss = 51; ss <= 149; ++ss) {
        // This is the normal distribution's cumulative share in percent, since 50 * erfc(-z /
        // sqrt(2)) equals 100 times the share below z. A score of 100 gives 50.0 and 115 (z = 1)
        // gives 84.1; with one decimal the ends come to 0.1 and 99.9, so neither 0 nor 100
        // appears.
        const double p = 50.0 * std::erfc(-(ss - 100) / 15.0 / std::sqrt(2.0));
        lines << QStringLiteral("%1,%2").arg(ss).arg(QString::number(p, 'f', 1));
    }
    rt::files::write_string(dir, QStringLiteral("percentiles.csv"), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

}  // namespace qv::test
