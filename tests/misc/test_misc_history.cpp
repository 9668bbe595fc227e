/*
 * Checks the text of the score-history page that ts_html builds: the template it takes, the series
 * it puts in, and the words shown when there is nothing to chart or something cannot be read. A
 * test stores plays, sets the language or the switch for standard scores, then builds the page and
 * looks up its series by id. With standard scores, d1 holds percentiles, d2 standard scores and d3
 * raw scores; on the raw-only page d1 holds the raw scores and there is no d2. Language and switch
 * take effect when the page is built, so they are set before each call.
 */
#include <QFile>
#include <QRegularExpression>
#include <functional>

#include "misc/no_scores.h"
#include "misc_fixture.h"
#include "platform/log.h"
#include "support/log_capture.h"

using namespace qv;
using qv::test::misc_test;

namespace {
misc& m() { return misc::get(); }

// The JSON text a series was put into the page as.
QString series(const QString& page, const QString& id)
{
    // The dot does not match a line break, so a series has to stand on one line with its tags. A
    // page without it gives "(missing)", which a test can tell from an empty series.
    const QRegularExpression re(QStringLiteral("<script type=\"application/json\" id=\"%1\">(.*)</script>").arg(id));
    const auto match = re.match(page);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("(missing)");
}
// A series is a JSON string, so the expected text needs its quotes too.
QString q(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }
}  // namespace

// Without a play there is nothing to chart: one sentence says so, no headings over nothing; the
// colour and the alignment are left for the caller.
TEST_F(misc_test, history_without_plays)
{
    start_player();
    const QString page = m().ts_html("WORDMEMORY2", 500, 300, false);
    EXPECT_TRUE(no_scores::is_page(page));
    EXPECT_TRUE(page.contains(QString::fromLatin1(no_scores::none_text)));
    EXPECT_FALSE(page.contains(QStringLiteral("<h3")));
    EXPECT_TRUE(page.contains(QStringLiteral("*color")));
    EXPECT_TRUE(page.contains(QStringLiteral("*align*")));
    EXPECT_FALSE(page.contains(QStringLiteral("android_asset")));
}

TEST_F(misc_test, history_with_standard_scores)
{
    start_player();
    add_play("WORDMEMORY2", "31.5", "2021-03-04 10:20:05");
    add_play("WORDMEMORY2", "32.5", "2021-03-05 09:00:00");
    add_play("WORDMEMORY2", "10", "2021-03-06 18:45:59");
    // Played at the same time as the last one above, so only the game's name keeps it out of the
    // series.
    add_play("MENTALROTATION", "99", "2021-03-06 18:45:59");  // another game
    const QString page = m().ts_html("WORDMEMORY2", 500, 375, true);
    // Percentiles are looked up by the rounded standard score, written as text.
    const QString p1 = QString::number(rt::read_float(db().percentiles.get(QStringLiteral("104"))));
    const QString p2 = QString::number(rt::read_float(db().percentiles.get(QStringLiteral("108"))));
    // Percentiles with one decimal at most (0.1 as .1), standard scores rounded half to even.
    EXPECT_EQ(series(page, "d1"), q(p1 + ",2021-03-04 10:20|" + p2 + ",2021-03-05 09:00|.1,2021-03-06 18:45"));
    // With the norm's mean 30 and SD 5, 31.5 gives 104.5 and 32.5 gives 107.5. Half to even makes
    // them 104 and 108, where plain rounding up would give 105 for the first. The raw score 10
    // lies four SDs below the mean and gives 40.
    EXPECT_EQ(series(page, "d2"), q("104,2021-03-04 10:20|108,2021-03-05 09:00|40,2021-03-06 18:45"));
    EXPECT_EQ(series(page, "d3"), q("31.5,2021-03-04 10:20|32.5,2021-03-05 09:00|10,2021-03-06 18:45"));
    EXPECT_TRUE(page.contains(QStringLiteral(">") + str(121) + QStringLiteral("</h3>")));
    EXPECT_TRUE(page.contains(QStringLiteral(">") + str(122) + QStringLiteral("</h3>")));
    // The height does not follow from the sizes passed in: three stored plays give the same 125px
    // further down, where both sizes are 0.
    EXPECT_TRUE(page.contains(QStringLiteral("height: 125px")));
    // 337.5 is nine tenths of the width 375.
    EXPECT_TRUE(page.contains(QStringLiteral("parseFloat(\"337.5\")")));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>WORDMEMORY2</title>")));
    EXPECT_FALSE(page.contains(QStringLiteral("*BODYTEXT")));  // not in the English template
}

TEST_F(misc_test, history_raw_only)
{
    start_player();
    add_play("WORDMEMORY2", "31", "2021-03-04 10:20:00");
    add_play("WORDMEMORY2", "12", "2021-03-05 10:20:00");
    scores_switch(false);
    const QString page = m().ts_html("WORDMEMORY2", 0, 0, false);
    // Only the template with standard scores has a d2, so its absence shows which one was used.
    EXPECT_FALSE(page.contains(QStringLiteral("id=\"d2\"")));  // the raw-only template
    EXPECT_EQ(series(page, "d1"), q("31,2021-03-04 10:20|12,2021-03-05 10:20"));
    EXPECT_TRUE(page.contains(QStringLiteral(">") + str(120) + QStringLiteral("</h3>")));

    // A game without norms is raw-only too.
    scores_switch(true);
    add_play("SPEEDTRIVIA", "7", "2021-03-04 10:20:00");
    EXPECT_EQ(series(m().ts_html("SPEEDTRIVIA", 0, 0, false), "d1"), q("7,2021-03-04 10:20"));
}

TEST_F(misc_test, history_partly_without_standard_scores_charts_raw_scores)
{
    start_player();
    add_play("MEMORYSPAN", "6", "2021-03-04 10:20:00", "4");  // norms for level 4
    // One play without a norm is enough to turn the whole page to raw scores. Both plays are then
    // charted, and the one at level 9 is not dropped.
    add_play("MEMORYSPAN", "9", "2021-03-05 10:20:00", "9");  // none for level 9
    const QString page = m().ts_html("MEMORYSPAN", 0, 0, false);
    EXPECT_FALSE(page.contains(QStringLiteral("id=\"d2\"")));
    EXPECT_EQ(series(page, "d1"), q("6,2021-03-04 10:20|9,2021-03-05 10:20"));
}

TEST_F(misc_test, history_shows_scores_as_stored_and_plays_without_a_time)
{
    start_player();
    add_play("WORDMEMORY2", "31.50", "2021-03-04 10:20:05");
    add_play("WORDMEMORY2", " 32.5 ", "2021-03-05");  // a date without a time of day
    add_play("WORDMEMORY2", "1e1", "2021-3-6T18:45");
    const QString page = m().ts_html("WORDMEMORY2", 0, 0, false);
    // Scores keep their stored spelling, so 31.50 keeps its zero and 1e1 its exponent, and only
    // the spaces around 32.5 go. Times are brought to one form: seconds are cut, 2021-3-6T18:45
    // gets its zeros and a space, and a date alone gets no invented time.
    EXPECT_EQ(series(page, "d3"), q("31.50,2021-03-04 10:20|32.5,2021-03-05|1e1,2021-03-06 18:45"));
    // The calculation reads the same texts as numbers: 1e1 is 10 and so gives 40.
    EXPECT_EQ(series(page, "d2"), q("104,2021-03-04 10:20|108,2021-03-05|40,2021-03-06 18:45"));

    // The raw-only page shows the same texts, now under d1.
    scores_switch(false);
    EXPECT_EQ(series(m().ts_html("WORDMEMORY2", 0, 0, false), "d1"),
              q("31.50,2021-03-04 10:20|32.5,2021-03-05|1e1,2021-03-06 18:45"));
}

TEST_F(misc_test, history_templates_by_language)
{
    start_player();
    add_play("WORDMEMORY2", "31.5", "2021-03-04 10:20:05");
    set_language(6);
    QString page = m().ts_html("WORDMEMORY2", 0, 0, false);
    EXPECT_TRUE(page.contains(QStringLiteral("dir=\"rtl\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("ar168")));
    set_language(2);
    page = m().ts_html("WORDMEMORY2", 0, 0, false);
    EXPECT_TRUE(page.contains(QStringLiteral("lang=\"es\"")));
    EXPECT_TRUE(page.contains(QStringLiteral("<p class=\"bodytext\">es168</p>")));
    // Language 8 gets a template whose lang attribute is empty, and there too no body text
    // placeholder may be left over.
    set_language(8);
    page = m().ts_html("WORDMEMORY2", 0, 0, false);
    EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"\">")));  // index0.html
    EXPECT_FALSE(page.contains(QStringLiteral("*BODYTEXT")));
}

TEST_F(misc_test, history_values_cannot_break_the_page)
{
    start_player();
    // The number at the start is kept and the rest is cut, so this play is charted as 12. The next
    // one has a good score but an unreadable time, and the third a good time but no number, so
    // both are left out.
    add_play("WORDMEMORY2", "12</script><script>alert(1)</script>", "2021-03-04 10:20:00");
    add_play("WORDMEMORY2", "13", "2021-03-05 10:20\"</script><b>");
    add_play("WORDMEMORY2", "not a number", "2021-03-06 10:20:00");
    // The sink refers to this list and is taken out as soon as the page is built.
    QStringList lines;
    rt::set_log_sink([&](int, const QString& text, QRgb) { lines << text; });
    const QString page = m().ts_html("WORDMEMORY2", 0, 0, false);
    rt::set_log_sink(nullptr);
    EXPECT_FALSE(page.contains(QStringLiteral("alert(1)")));
    EXPECT_FALSE(page.contains(QStringLiteral("<b>")));
    EXPECT_EQ(series(page, "d3"), q("12,2021-03-04 10:20"));
    EXPECT_EQ(lines.filter(QStringLiteral("ts_html")).size(), 2);  // the two bad rows, logged and skipped
    EXPECT_TRUE(page.contains(QStringLiteral("height: 125px")));   // every stored play counts
}

TEST_F(misc_test, history_entity_repair_applies_to_the_template_only)
{
    start_player();
    add_play("WORDMEMORY2", "31.5", "2021-03-04 10:20:05");
    // A template whose opening brackets are written as entities, which ts_html has to turn back
    // into tags.
    rt::files::write_string(assets() + QStringLiteral("/html"), QStringLiteral("index1.html"),
                            QStringLiteral("&lt;h1>*TITLE2&lt;/h1>"));
    rt::sql cat;
    cat.initialize(docs(), QStringLiteral("norms.db"), false);
    // STR122 is the text put in for *TITLE2. Its entities have to survive, so the repair must be
    // done before the title goes in: the other way round, the title would bring a real b tag into
    // the page.
    cat.exec(QStringLiteral("UPDATE translationdata SET LANG1='a &lt;b&gt; c' WHERE STRID='STR122'"));
    cat.close();
    // The texts were loaded earlier, so the changed one is seen only after loading them again.
    db().loadlanguagemaps();
    EXPECT_EQ(m().ts_html("WORDMEMORY2", 0, 0, false), "<h1>a &lt;b&gt; c</h1>");
}

// Plays or a template that cannot be read: the page says so, and the only placeholders left are
// the colour and the alignment its caller fills.
TEST_F(misc_test, history_that_cannot_be_read_says_so_in_words)
{
    start_player();
    add_play("WORDMEMORY2", "31.5", "2021-03-04 10:20:05");
    const QString html = assets() + QStringLiteral("/html/");
    // Moves a template aside or back by renaming it, so its content is not touched.
    const auto away = [&](const char* file, bool there) {
        const QString name = html + QString::fromLatin1(file);
        return there ? QFile::rename(name + QStringLiteral(".away"), name) : QFile::rename(name, name + ".away");
    };
    // Each entry makes one source unreadable with false and readable again with true. The stored
    // play has a standard score, yet the page is also expected to fail without rawonly.html, so
    // both templates have to be readable for any page.
    const struct {
        const char* name;
        std::function<void(bool readable)> make;
    } cases[] = {
        {"the plays cannot be read",
         [&](bool readable) {
             // Without its table the query really fails, while the rows are kept for the next
             // case.
             db().sql1.exec(readable ? QStringLiteral("ALTER TABLE SCORES_AWAY RENAME TO SCORES")
                                     : QStringLiteral("ALTER TABLE SCORES RENAME TO SCORES_AWAY"));
         }},
        {"the language template cannot be read", [&](bool readable) { ASSERT_TRUE(away("index1.html", readable)); }},
        {"the raw-only template cannot be read", [&](bool readable) { ASSERT_TRUE(away("rawonly.html", readable)); }},
    };
    test::log_capture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(false);
        QString page;
        EXPECT_NO_THROW(page = m().ts_html("WORDMEMORY2", 500, 375, true));
        // Put back before the checks, so that a failed one cannot spoil the next case.
        c.make(true);
        EXPECT_TRUE(page.contains(QStringLiteral(">The data for this page could not be read.</p>")));
        EXPECT_TRUE(page.contains(QStringLiteral("color: *color;")));
        EXPECT_TRUE(page.contains(QStringLiteral("text-align: *align*;")));
        // This check comes last because remove() changes the page itself. Once the two
        // placeholders of the caller are gone, no star at all may be left.
        EXPECT_FALSE(page.remove(QStringLiteral("*color")).remove(QStringLiteral("*align*")).contains('*'));
    }
    // One log line for each of the three cases, although the page itself only says that the data
    // could not be read.
    EXPECT_EQ(log.lines.filter(QStringLiteral("ts_html: ")).size(), 3);
    EXPECT_EQ(series(m().ts_html("WORDMEMORY2", 0, 0, false), "d3"), q("31.5,2021-03-04 10:20"));
}

TEST(misc_placeholders, a_placeholder_left_in_a_page_is_removed_and_nothing_else)
{
    // Just the placeholder goes: *HEIGHTpx keeps its px, and *align goes with or without its
    // closing star. Stars in sums, in comments or before another word such as *lower stay, so
    // styles and scripts in a page are not damaged.
    const struct {
        const char* page;
        const char* shown;
    } cases[] = {
        {"<h3>*TITLE1</h3><h3>*TITLE3</h3>", "<h3></h3><h3></h3>"},
        {"height: *HEIGHTpx; width: \"*WIDTH\"", "height: px; width: \"\""},
        {"color: *color; data-align=\"*align*\" *align", "color: ; data-align=\"\" "},
        {"<title>*GAME</title>*DATA1*BODYTEXT *VERSION", "<title></title> "},
        {"2 * 3, a*b, /* note */, *lower, 5 *", "2 * 3, a*b, /* note */, *lower, 5 *"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(misc::without_placeholders(QString::fromUtf8(c.page)), QString::fromUtf8(c.shown)) << c.page;
}

TEST_F(misc_test, asset_text_helpers)
{
    rt::files::write_string(assets(), QStringLiteral("about.txt"), QStringLiteral("A and B"));
    // Replacements run one after another in the order of the map, each on the result of the one
    // before: "A and B" becomes "B and B", then "C and C". In the reverse order it would end as "B
    // and C".
    orderedmap values = orderedmap::make();
    values.put(QStringLiteral("A"), QStringLiteral("B"));
    values.put(QStringLiteral("B"), QStringLiteral("C"));
    EXPECT_EQ(m().replacevar(QStringLiteral("about.txt"), values), "C and C");
    EXPECT_TRUE(m().assetsfileexists(QStringLiteral("about.txt")));
    EXPECT_FALSE(m().assetsfileexists(QStringLiteral("missing.txt")));
    EXPECT_THROW(m().replacevar(QStringLiteral("missing.txt"), values), rt::error);
}
