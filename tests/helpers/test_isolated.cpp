// Names and other outside text set apart inside a sentence: where the sentence's letters are
// drawn, laid out as the labels lay out their text.
#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>
#include <optional>

#include "helpers/isolated.h"
#include "platform_ui/fonts.h"

using namespace qv;

namespace {

QString t(const char* s) { return QString::fromUtf8(s); }

// The x of the glyph of each letter or digit of text (none for other characters), on one line
// in the direction of its first strong letter.
QList<std::optional<double>> glyph_x(const QString& text)
{
    QTextLayout layout(text, rt::fonts::make(QStringLiteral("DejaVu Sans"), 14));
    QTextOption option;
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine().setLineWidth(100000);
    layout.endLayout();
    QList<std::optional<double>> xs(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (!text[i].isLetterOrNumber())
            continue;
        const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
        if (!runs.isEmpty() && !runs.first().positions().isEmpty())
            xs[i] = runs.first().positions().first().x();
    }
    return xs;
}

// Whether the sentence around the name reads as a sentence of its direction: the words after the
// name follow it (to its right in a left-to-right sentence, to its left in a right-to-left one),
// in the sentence's own order.
bool sentence_kept(const QString& head, const QString& shown_name, const QString& tail)
{
    const QString text = head + shown_name + tail;
    const QList<std::optional<double>> xs = glyph_x(text);
    const bool rtl = text.isRightToLeft();
    const auto after = [rtl](double a, double b) { return rtl ? a < b : a > b; };
    std::optional<double> last_of_name, previous;
    for (qsizetype i = head.size(); i < head.size() + shown_name.size(); ++i)
        if (xs[i] && (!last_of_name || after(*xs[i], *last_of_name)))
            last_of_name = xs[i];
    previous = last_of_name;
    for (qsizetype i = head.size() + shown_name.size(); i < text.size(); ++i) {
        if (!xs[i])
            continue;
        if (previous && !after(*xs[i], *previous))
            return false;
        previous = xs[i];
    }
    return true;
}

TEST(isolated_text, a_name_in_a_sentence_leaves_the_rest_of_the_sentence_as_it_reads)
{
    const QString rlo(QChar(0x202E)), pdi(QChar(0x2069)), fsi(QChar(0x2068));
    const struct {
        const char* name;
        QString head, outside, tail;
        QString naive;  // how the text was shown before: the sentence comes out wrong
    } cases[] = {
        {"a reversing mark in an English sentence", t("Player "), t("Ann") + rlo + t("evil"), t(" plays now"),
         t("Ann") + rlo + t("evil")},
        {"an Arabic name in an English sentence", t("Welcome: "), t("أحمد"), t(" 2 games"), t("أحمد")},
        {"an English name in an Arabic sentence", t("مرحبا "), t("Ann"), t(" 3 ألعاب"), t("Ann")},
        {"a closing mark that would end the isolate", t("Player "), t("Ann") + pdi + rlo + t("evil"), t(" plays"),
         fsi + t("Ann") + pdi + rlo + t("evil") + pdi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(sentence_kept(c.head, c.naive, c.tail));
        EXPECT_TRUE(sentence_kept(c.head, isolated(c.outside), c.tail));
    }
}

TEST(isolated_text, the_text_is_kept_inside_its_marks)
{
    const QString lri(QChar(0x2066)), fsi(QChar(0x2068)), pdi(QChar(0x2069)), rli(QChar(0x2067));
    const struct {
        QString text, shown, shown_ltr;
    } cases[] = {
        {"", fsi + pdi, lri + pdi},
        {"Ann", fsi + t("Ann") + pdi, lri + t("Ann") + pdi},
        {t("/home/أحمد/x"), fsi + t("/home/أحمد/x") + pdi, lri + t("/home/أحمد/x") + pdi},
        {t("a") + pdi + t("b"), fsi + t("ab") + pdi, lri + t("ab") + pdi},
        {rli + t("a") + fsi + t("b") + pdi, fsi + rli + t("a") + fsi + t("b") + pdi + pdi + pdi,
         lri + rli + t("a") + fsi + t("b") + pdi + pdi + pdi},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isolated(c.text), c.shown);
        EXPECT_EQ(isolated_left_to_right(c.text), c.shown_ltr);
    }
}

}  // namespace
