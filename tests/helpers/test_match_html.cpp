/*
 * Checks how the string helper matches keyword patterns and whole words, judges e-mail addresses
 * and handles HTML. Patterns are small expressions inside plain strings, with ~, @ and ^ as
 * markers, and they are tried in list order against one text. The label test joins the helper to a
 * real label, whose own font has to survive being given HTML.
 */
#include <gtest/gtest.h>

#include "helpers/stringhelper.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/label.h"

using namespace qv;

namespace {
stringhelper& sh() { return stringhelper::get(); }
rt::list pats(std::initializer_list<QVariant> items) { return rt::list::of(items); }
}  // namespace

TEST(keyword_matching, pattern_forms)
{
    // The part before ~ must occur and the part after it must not. Case is ignored, so "NOT good"
    // rules out the second text.
    EXPECT_TRUE(sh().containsanyoflist("That was good", pats({"good~not good"})));
    EXPECT_FALSE(sh().containsanyoflist("That was NOT good", pats({"good~not good"})));
    EXPECT_TRUE(sh().containsanyoflist("  \tHello there", pats({"hello@Start"})));
    // The number after @ is the zero-based position where the word must begin: "hi" begins at 2 in
    // "abhi".
    EXPECT_TRUE(sh().containsanyoflist("abhi", pats({"hi@2"})));
    EXPECT_FALSE(sh().containsanyoflist("hi hi", pats({"hi@3"})));  // the first occurrence only
    // A ^ demands a word edge on its side, so "cat^" fails inside "Category" while plain "CAT"
    // matches there.
    EXPECT_TRUE(sh().containsanyoflist("The cat sat.", pats({"^cat^"})));
    EXPECT_FALSE(sh().containsanyoflist("Category", pats({"cat^"})));
    EXPECT_TRUE(sh().containsanyoflist("Category", pats({"dog", "CAT"})));
    // An empty or uninitialized pattern list matches nothing.
    EXPECT_FALSE(sh().containsanyoflist("anything", rt::list::make()));
    EXPECT_FALSE(sh().containsanyoflist("anything", rt::list()));
    // Patterns with nothing after their marker raise.
    EXPECT_THROW(sh().containsanyoflist("x", pats({"a~"})), rt::out_of_range_error);
    EXPECT_THROW(sh().containsanyoflist("x", pats({"a@"})), rt::out_of_range_error);
    EXPECT_THROW(sh().containsanyoflist("x", pats({"a@here"})), rt::number_format_error);
    // A "Start" pattern leaves the text trimmed for the patterns after it.
    EXPECT_TRUE(sh().containsanyoflist("  xy", pats({"q@Start", "xy@0"})));
}

TEST(keyword_matching, distinct_words)
{
    EXPECT_TRUE(sh().containsdistinctword("cat", "The cat sat.", false));
    // A hyphen ends a word, but a further letter does not.
    EXPECT_TRUE(sh().containsdistinctword("cat", "cat-like", false));
    EXPECT_FALSE(sh().containsdistinctword("cat", "cats", false));
    EXPECT_FALSE(sh().containsdistinctword("cat", "Category", false));
    // The last argument makes case count.
    EXPECT_FALSE(sh().containsdistinctword("Cat", "the cat", true));
    EXPECT_TRUE(sh().containsdistinctword("Cat", "the cat", false));
}

TEST(email_checks, loose_and_strict)
{
    // Neither check contains the other: the loose one accepts a space inside the name, the strict
    // one accepts an apostrophe, and each refuses what the other takes there.
    struct row {
        const char* address;
        bool loose;
        bool strict;
    };
    const row rows[] = {
        {"ann@example.com", true, true},     {"a.b@example", false, false},  {"ann@example.c", false, false},
        {"an n@example.com", true, false},   {"@example.com", false, false}, {"ann@.com", false, false},
        {"o'neil@example.com", false, true}, {"ann@ex.co.uk", true, true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(sh().isvalidemailloose(QString::fromLatin1(r.address)), r.loose) << r.address;
        EXPECT_EQ(sh().isvalidemailstring(QString::fromLatin1(r.address)), r.strict) << r.address;
    }
}

TEST(html_text, strip_tags)
{
    EXPECT_EQ(sh().striphtmltags("<b>Hi</b> there"), "Hi there");
    EXPECT_EQ(sh().striphtmltags("no tags at all"), "no tags at all");
    // A lone > is removed even without a tag before it, and an unclosed < takes the rest of the
    // text with it.
    EXPECT_EQ(sh().striphtmltags("a > b"), "a  b");
    EXPECT_EQ(sh().striphtmltags("text <unclosed"), "text ");
}

TEST(html_text, set_html_keeps_the_label_font)
{
    rt::label label;
    label.set_font(QStringLiteral("DejaVu Sans"), 17);
    // The helper appends a style rule built from the label's font, so the font must be set first.
    // The label's plain text shows neither tags nor that rule.
    sh().sethtml(&label, QStringLiteral("<b>Bold</b> plain"));
    EXPECT_TRUE(label.is_html());
    EXPECT_TRUE(
        label.html().endsWith(QStringLiteral("<style>*{font-family: 'DejaVu Sans'; font-size:17.000000px;}</style>")))
        << label.html().toStdString();
    EXPECT_EQ(label.text(), "Bold plain");
}

TEST(html_text, asset_references)
{
    // The Android asset address must turn into a file address in the local assets folder, with the
    // file name kept.
    const QString html = QStringLiteral("<img src=\"file:///android_asset/pic.png\">");
    const QString out = sh().convertandroidfilereferenceshtmltoios(html);
    EXPECT_FALSE(out.contains(QStringLiteral("android_asset")));
    EXPECT_TRUE(out.contains(QStringLiteral("file://") + rt::folders::assets() + QStringLiteral("/pic.png")))
        << out.toStdString();
}
