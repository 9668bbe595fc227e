// Japanese and Chinese texts of the main menu are drawn with real glyphs (the CJK face takes the
// characters the menu's fonts lack), and pictures of the menu in both languages.
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include "games_list_fixture.h"
#include "platform_ui/fonts.h"
#include "platform_ui/label.h"
#include "platform_ui/main_window.h"

using namespace qv;
using qv::test::games_list_test;

namespace {

bool is_cjk(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

int cjk_count(const QString& text)
{
    int n = 0;
    for (const char32_t c : text.toUcs4())
        n += is_cjk(c);
    return n;
}

// The text laid out as Qt draws it: its glyphs, those that are no glyph (index 0) and whether
// the CJK face drew any.
struct drawn_text {
    int glyphs = 0;
    int missing = 0;
    bool cjk_face = false;
};

drawn_text draw(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    drawn_text d;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        d.cjk_face |= run.rawFont().familyName() == rt::fonts::cjk_family();
        for (const quint32 g : run.glyphIndexes()) {
            ++d.glyphs;
            d.missing += g == 0;
        }
    }
    return d;
}

struct cjk_case {
    const char* name;
    int lang;
};

class cjk_test : public games_list_test, public ::testing::WithParamInterface<cjk_case> {};

}  // namespace

TEST_P(cjk_test, the_menu_texts_find_a_glyph_for_every_character)
{
    const cjk_case& c = GetParam();
    // A player of an earlier run: the menu opens without the player dialogs.
    store(QStringLiteral("playername"), QStringLiteral("Ann"));
    store(QStringLiteral("uniqueid"), QStringLiteral("ID-1"));
    store(QStringLiteral("age"), QStringLiteral("25-30"));
    store(QStringLiteral("yob"), 1999);
    start({.lang = c.lang});
    advance(500);
    int checked = 0;
    for (rt::label* l : window().findChildren<rt::label*>()) {
        if (!l->isVisible() || cjk_count(l->text()) == 0)
            continue;
        checked += cjk_count(l->text());
        const drawn_text d = draw(l->text(), l->text_font());
        EXPECT_EQ(d.missing, 0) << l->text().toStdString();
        EXPECT_GE(d.glyphs, cjk_count(l->text())) << l->text().toStdString();
        EXPECT_TRUE(d.cjk_face) << l->text().toStdString();
    }
    EXPECT_GT(checked, 10);  // the menu's tiles and titles are in the language
    save_png(QStringLiteral("main_menu_%1.png").arg(QString::fromLatin1(c.name)));
}
INSTANTIATE_TEST_SUITE_P(languages, cjk_test, ::testing::Values(cjk_case{"japanese", 8}, cjk_case{"chinese", 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(cjk_font, the_fonts_made_for_the_pages_fall_back_to_the_cjk_face)
{
    rt::fonts::ensure_icon_fonts();
    const QFont f = rt::fonts::make(QString(), 16);
    EXPECT_TRUE(f.families().contains(rt::fonts::cjk_family()));
    const drawn_text d = draw(QStringLiteral("日本語のテキスト 中文"), f);
    EXPECT_EQ(d.missing, 0);
    EXPECT_GE(d.glyphs, 10);
    EXPECT_TRUE(d.cjk_face);
}

TEST(cjk_font, latin_text_and_its_typographic_apostrophe_keep_the_pages_own_face)
{
    // The default face ("Sans Serif" is no installed family) and "Courier" (only a look-alike is
    // installed) are drawn with the installed face the system gives for them: the whole text fell
    // to the CJK face, whose ’ is full width and left a gap in "Don’t".
    rt::fonts::ensure_icon_fonts();
    for (const QString& family : {QString(), QStringLiteral("Courier")}) {
        const QFont f = rt::fonts::make(family, 20);
        EXPECT_TRUE(f.families().contains(rt::fonts::cjk_family())) << family.toStdString();
        for (const QString& text : {QStringLiteral("Don’t"), QStringLiteral("word’s")}) {
            const drawn_text d = draw(text, f);
            EXPECT_FALSE(d.cjk_face) << family.toStdString() << " " << text.toStdString();
            EXPECT_EQ(d.missing, 0) << family.toStdString() << " " << text.toStdString();
        }
        EXPECT_LT(QFontMetricsF(f).horizontalAdvance(QStringLiteral("’")), 0.75 * 20) << family.toStdString();
    }
}
