// Where a label's lines break: a katakana word and a number with its counter kept whole in
// Japanese, a phrase too wide for a line broken where the line fills; and the shown text kept
// with the size and box it was made for.

#include "platform_ui/fonts.h"
#include "platform_ui/label.h"
#include "platform_ui/word_breaks.h"
#include "support/drawn_text.h"
#include "support/ui_fixture.h"

using namespace qv;
using qv::test::ui_test;

namespace {

class word_breaks_test : public ui_test {
protected:
    void SetUp() override
    {
        ui_test::SetUp();
        root = push_page()->root();
    }
    rt::label* add_label(double w, double h)
    {
        auto* l = new rt::label;
        root->add_view(l, 0, 0, w, h);
        return l;
    }
    rt::view* root = nullptr;
};

}  // namespace

// A word a Japanese line keeps whole stays on one line at every width where it fits one.
TEST_F(word_breaks_test, a_katakana_word_and_a_number_with_its_counter_stay_whole)
{
    struct kept {
        QString text, word;
    };
    const kept cases[] = {
        {QStringLiteral("2つの順序を同時に覚えるワーキングメモリ。"), QStringLiteral("ワーキングメモリ")},
        {QStringLiteral("その後は番ごとにマス目がシャッフルされるので"), QStringLiteral("シャッフル")},
        {QStringLiteral("同じ絵を2枚タップしてペアを見つけてください。"), QStringLiteral("2枚")},
        {QStringLiteral("マス目に16個の物が表示されます。"), QStringLiteral("16個")},
    };
    const QFont font = rt::fonts::make(QString(), 16);
    const QFontMetricsF fm(font);
    for (const kept& k : cases) {
        const QString phrased = rt::whole_phrases(rt::kept_line_ends(k.text));
        for (int width = int(fm.horizontalAdvance(k.word)) + 2; width <= 400; width += 3)
            for (const QString& shown : {phrased, rt::whole_phrases(rt::kept_line_ends(k.text), font, width)}) {
                const QStringList lines = test::lines_at(shown, font, width);
                EXPECT_TRUE(
                    std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(k.word); }))
                    << k.word.toStdString() << " at " << width << ": " << lines.join('|').toStdString();
            }
    }
}

// A phrase wider than its line breaks inside where the line fills, not before it; kept whole, it
// would run past the line.
TEST_F(word_breaks_test, a_phrase_wider_than_a_line_breaks_where_the_line_fills)
{
    const QFont font = rt::fonts::make(QString(), 16);
    const QFontMetricsF fm(font);
    const QString text = rt::kept_line_ends(
        QStringLiteral("ばんめんぜんたいがしゃっふるされますがみつけたぺあもふくめてひょうじされたままです。"));
    for (const int width : {90, 120, 150, 200}) {
        const QStringList lines = test::lines_at(rt::whole_phrases(text, font, width), font, width);
        ASSERT_GE(lines.size(), 2) << width;
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_LE(fm.horizontalAdvance(lines[i]), width + 0.01) << width << ": " << lines.join('|').toStdString();
            EXPECT_GT(fm.horizontalAdvance(lines[i] + lines[i + 1].left(2)), width)
                << width << ": " << lines.join('|').toStdString();
        }
        EXPECT_GT(fm.horizontalAdvance(test::lines_at(rt::whole_phrases(text), font, width).front()), width);
    }
}

// The shown text is made again when what it was made for changes, and only then.
TEST_F(word_breaks_test, the_shown_text_follows_the_text_the_font_and_the_width)
{
    rt::label* l = add_label(300, 200);
    l->set_font(QString(), 20);
    l->set_lines(0);
    l->set_text(QStringLiteral("Un centre d’en\u00ADtraî\u00ADne\u00ADment"));
    EXPECT_FALSE(l->shown_text().contains(QChar(0x00AD)));
    EXPECT_EQ(l->shown_text(), l->shown_text());
    // Narrower: the long word no longer fits whole.
    l->resize(120, 200);
    EXPECT_TRUE(l->shown_text().contains(QChar(0x00AD)));
    l->set_text_size(10);
    EXPECT_FALSE(l->shown_text().contains(QChar(0x00AD)));
    l->set_text(QStringLiteral("同じ絵を2枚タップしてください"));
    EXPECT_TRUE(l->shown_text().contains(QStringLiteral("2\u2060枚")));
    l->set_lines(1);
    EXPECT_EQ(l->shown_text(), l->text());
}
