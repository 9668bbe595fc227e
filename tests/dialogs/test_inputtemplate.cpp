// The input template's rules: every typed text is checked, the border and the positive button
// follow, the comma becomes a point for decimals, and return confirms only a valid text.
#include <QLineEdit>

#include "dialogs/inputtemplate2.h"
#include "dialogs_fixture.h"

using namespace qv;

namespace {

// Types into the text and number dialogs key by key and compares the field's text, its border, the
// positive button and the final result. A show call returns a handle: done() turns true once a key
// closes the dialog, and result() then carries the text. The loop over rules therefore has to
// close each dialog before it opens the next one. One test needs no dialog and asks
// inputtemplate2::isvalid directly.
class input_rules_test : public test::dialogs_test {
protected:
    // Looked up afresh on each call, so a loop that opens several dialogs does not hold on to an
    // earlier field. The cast gives null when the view found is not a text field.
    rt::text_field* field() const { return qobject_cast<rt::text_field*>(find("textfield1")); }
};

enum class kind { text, whole, decimals, negatives, negative_decimals };

// typed and shown differ only where a comma is rewritten: "1,5" becomes "1.5" when decimals are
// allowed.
struct rule_case {
    kind k;
    const char* typed;
    const char* shown;  // the field's text after typing
    bool valid;
};

}  // namespace

TEST_F(input_rules_test, typed_texts_are_checked_against_the_rules)
{
    // The same text can pass under one kind and fail under another: "-0.5" fails for negatives,
    // which are whole numbers, and passes for negative_decimals. A leading zero fails ("012")
    // though "0" alone passes, and a point needs a digit after it but none before it (".5" passes,
    // "5." fails).
    const rule_case cases[] = {
        {kind::whole, "12", "12", true},
        {kind::whole, "0", "0", true},
        {kind::whole, "012", "012", false},
        {kind::whole, "-3", "-3", false},
        {kind::whole, "1.5", "1.5", false},
        {kind::whole, "abc", "abc", false},
        {kind::whole, "1,5", "1,5", false},  // no decimals: the comma stays
        {kind::decimals, ".5", ".5", true},
        {kind::decimals, "0.25", "0.25", true},
        {kind::decimals, "12.5", "12.5", true},
        {kind::decimals, "5.", "5.", false},
        {kind::decimals, ".", ".", false},
        {kind::decimals, "1,5", "1.5", true},
        {kind::decimals, "-2.5", "-2.5", false},
        {kind::negatives, "-7", "-7", true},
        {kind::negatives, "-", "-", false},
        {kind::negatives, "-0.5", "-0.5", false},
        {kind::negative_decimals, "-0.5", "-0.5", true},
        {kind::negative_decimals, "-,5", "-.5", true},
        {kind::text, "anything at all", "anything at all", true},
    };
    for (const rule_case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The number dialog takes the caller's pattern; callers pass the template's number pattern.
        const bool decimals = c.k == kind::decimals || c.k == kind::negative_decimals;
        // Both flags stay false for kind::text, which opens the other dialog and does not use
        // them.
        const bool negatives = c.k == kind::negatives || c.k == kind::negative_decimals;
        rt::handle<inputdialogresult> h =
            c.k == kind::text ? dlg->showtextinputdialog("Name", "OK", "", "Cancel", "")
                              : dlg->shownumberinputdialog("Number", "OK", "", "Cancel", decimals, negatives,
                                                           inputtemplate2::number_pattern(decimals, negatives));
        advance(20);
        type(QString::fromUtf8(c.typed));
        ASSERT_NE(field(), nullptr);
        EXPECT_EQ(field()->text(), c.shown);
        EXPECT_EQ(positive_button()->isEnabled(), c.valid);
        EXPECT_EQ(field()->border_color(), c.valid ? inputtemplate2::valid_border : inputtemplate2::invalid_border);
        EXPECT_EQ(field()->border_width(), 1);
        EXPECT_EQ(field()->corner_radius(), 2);
        // Return is sent for refused texts too, to show that the dialog stays open on them.
        key(Qt::Key_Return);
        EXPECT_EQ(h.done(), c.valid);  // return confirms only a valid text
        if (c.valid) {
            EXPECT_EQ(h.result().TextResponse, c.shown);
        } else {
            // A refused text leaves the dialog open, so Escape has to end it before the result can
            // be read and the next row begins. The response is then empty, not the refused text.
            key(Qt::Key_Escape);
            EXPECT_EQ(h.result().TextResponse, "");
        }
    }
}

TEST_F(input_rules_test, an_empty_field_disables_a_number_dialog_with_a_white_border)
{
    // The button and the border part ways here: an empty field keeps the button off but is not
    // marked as wrong. Typing "4" and deleting it checks that this holds after an edit as well as
    // on opening.
    auto h = dlg->shownumberinputdialog("Number", "OK", "", "Cancel", false, false,
                                        inputtemplate2::number_pattern(false, false));
    advance(20);
    EXPECT_FALSE(positive_button()->isEnabled());
    EXPECT_EQ(field()->border_color(), inputtemplate2::valid_border);
    type("4");
    EXPECT_TRUE(positive_button()->isEnabled());
    key(Qt::Key_Backspace);
    EXPECT_FALSE(positive_button()->isEnabled());
    EXPECT_EQ(field()->border_color(), inputtemplate2::valid_border);
    key(Qt::Key_Escape);
}

TEST_F(input_rules_test, a_comma_typed_between_digits_keeps_the_caret_after_it)
{
    auto h = dlg->shownumberinputdialog("Number", "OK", "", "Cancel", true, false, "");
    advance(20);
    type("15");
    key(Qt::Key_Left);
    type(",");
    EXPECT_EQ(field()->text(), "1.5");
    // With "15" and the caret at 1, the comma gives "1,5" and caret 2, and the rewrite to "1.5"
    // must leave it there. Were the caret sent to the end, the next "0" would make "1.50" instead
    // of "1.05".
    EXPECT_EQ(field()->editor()->cursorPosition(), 2);
    type("0");
    EXPECT_EQ(field()->text(), "1.05");
    key(Qt::Key_Return);
    EXPECT_EQ(h.result().TextResponse, "1.05");
}

TEST_F(input_rules_test, the_first_match_must_span_the_whole_text)
{
    inputtemplate2 t;
    // "a|ab" finds "a" first in "ab", one character of two, so the text fails although the second
    // alternative would fit; "ab|a" finds the whole text. "b" matches only from the second
    // character, and "[" is no valid expression, so it accepts nothing here.
    const struct {
        const char* pattern;
        const char* text;
        bool valid;
    } cases[] = {
        {"", "", true},       {"", "x", true},    {"a|ab", "ab", false},
        {"ab|a", "ab", true}, {"b", "ab", false}, {"\\d+", "12", true},
        {"\\d*", "", false},  {"[", "[", false},  {"^(0|[1-9]\\d*)$", "10", true},
    };
    for (const auto& c : cases) {
        t.regexpattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(t.isvalid(QString::fromUtf8(c.text)), c.valid) << c.pattern << " / " << c.text;
    }
}

TEST_F(input_rules_test, a_callers_pattern_set_after_the_number_setup_governs)
{
    auto h = dlg->shownumberinputdialog("Code", "OK", "", "Cancel", true, false, "^[0-9]{2}\\.[0-9]$");
    advance(20);
    type("12,5");  // the comma rewrite follows the number setup
    EXPECT_EQ(field()->text(), "12.5");
    EXPECT_TRUE(positive_button()->isEnabled());
    // Backspace leaves "12." and "55" makes "12.55", which has one digit too many after the point
    // for this pattern.
    key(Qt::Key_Backspace);
    type("55");
    EXPECT_FALSE(positive_button()->isEnabled());  // "12.55" is a number, not the caller's pattern
    key(Qt::Key_Escape);
}
