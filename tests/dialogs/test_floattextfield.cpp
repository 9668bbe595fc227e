// The floating-hint text field: layout of its buttons, the hint's four states, the owner's
// events, chaining, the password switch and the right-to-left form.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "dialogs/floattextfield2.h"
#include "dialogs_fixture.h"
#include "platform_ui/fonts.h"
#include "platform_ui/text_field.h"
#include "platform_ui/text_view.h"

using namespace qv;

namespace {

// Loads a page of six fields, records the events of each, and keeps the email field at hand. The
// static helpers work out where the hint picture should sit, so the tests compare frames without
// fixed numbers that depend on the font.
class floattextfield_test : public test::dialogs_test {
protected:
    void SetUp() override
    {
        dialogs_test::SetUp();
        // The names are registered before the load so that events raised while the fields are
        // being made are recorded as well.
        for (const char* n : {"ftfsmall", "ftfemail", "ftfpassword", "ftfnumbers", "ftfdecimal", "ftfnotes"})
            record(QString::fromLatin1(n));
        load("test_fields");
        email = control<floattextfield2>("ftfemail");
        ASSERT_NE(email, nullptr);
    }
    // Gives the Qt editor inside the field. The cast yields null for an input that is not an
    // rt::text_field, so this is for single-line fields only.
    static QLineEdit* editor(floatfield_base* f) { return qobject_cast<rt::text_field*>(f->gettextfield())->editor(); }
    // Positions and sizes are cut to whole points, not rounded, so an expected 17.5 becomes 17.
    static QRectF trunc_rect(double x, double y, QSizeF s)
    {
        return QRectF(std::trunc(x), std::trunc(y), std::trunc(s.width()), std::trunc(s.height()));
    }
    // Where the large hint sits in a field of that height.
    static QRectF large_at(const floattextfield2* f, const QImage& bmp)
    {
        // The hint is centred on the field's height: a hint 21 high in a field of 56 gives 28 -
        // 10.5 = 17.5, which is cut to 17.
        const QSizeF s = floatfield_base::hint_size(bmp);
        return trunc_rect(12, f->mbase->height() / 2 - s.height() / 2, s);
    }
    // The floated hint sits 2 points from the left and top, whatever the height of the field.
    static QRectF small_at(const QImage& bmp) { return trunc_rect(2, 2, floatfield_base::hint_size(bmp)); }
    floattextfield2* email = nullptr;
};

}  // namespace

TEST_F(floattextfield_test, the_accept_button_is_rightmost_with_the_clear_button_beside_it)
{
    auto* f = control<floattextfield2>("ftfsmall");
    ASSERT_NE(f, nullptr);
    // In a field 100 wide each button is 30 wide with 2 points to its right: accept starts at 100
    // - 32 = 68 and clear at 68 - 32 = 36. The input itself keeps the full width beneath them.
    EXPECT_EQ(f->gettextfield()->frame(), QRectF(0, 0, 100, 56));
    EXPECT_EQ(f->lblv->frame(), QRectF(68, 0, 30, 56));
    EXPECT_EQ(f->lblclear->frame(), QRectF(36, 0, 30, 56));
    // Each text is one private-use character that only an icon font draws as a picture, so the
    // font family checked below matters as much as the character.
    EXPECT_EQ(f->lblv->text(), QString(QChar(0xE5CA)));
    EXPECT_EQ(f->lblclear->text(), QString(QChar(0xE14C)));
    EXPECT_EQ(f->lblv->tag().toString(), "v");
    EXPECT_EQ(f->lblclear->tag().toString(), "clear");
    EXPECT_EQ(f->lblv->font_family(), "Material Icons");
    // Without a clear button the accept button keeps its place; without accept, clear takes it.
    EXPECT_EQ(control<floattextfield2>("ftfnumbers")->lblclear, nullptr);
    EXPECT_EQ(control<floattextfield2>("ftfnumbers")->lblv->left(), 140 - 32);
    EXPECT_EQ(control<floattextfield2>("ftfdecimal")->lblv, nullptr);
    EXPECT_EQ(control<floattextfield2>("ftfdecimal")->lblclear->left(), 140 - 32);
}

TEST_F(floattextfield_test, the_hint_grows_into_place_when_the_field_is_made)
{
    // SetUp has already loaded the page with instant animations. The page is emptied and loaded
    // again with real ones, and the field is looked up anew because the fixture's email pointer
    // comes from the first load.
    clock_->set_instant_animations(false);
    root->remove_all_views();
    load("test_fields");
    auto* f = control<floattextfield2>("ftfemail");
    EXPECT_EQ(f->hintimageview->geometry(), QRect(0, 0, 0, 0));  // the picture starts at nothing
    advance(100);
    EXPECT_GT(f->hintimageview->geometry().width(), 0);
    // By 220 in all the picture must have reached its full size and place.
    advance(120);
    EXPECT_EQ(QRectF(f->hintimageview->geometry()), large_at(f, f->largenotfocused));
    clock_->set_instant_animations(true);
}

// Walks one field through the four hint pictures: large unfocused, large focused, small focused
// and small unfocused. Text decides the size and focus decides the colour.
TEST_F(floattextfield_test, the_hint_follows_focus_and_text)
{
    // Empty without focus: large, unfocused colour.
    EXPECT_EQ(email->hintimageview->frame(), large_at(email, email->largenotfocused));
    EXPECT_EQ(email->hintimageview->bitmap(), email->largenotfocused);
    EXPECT_TRUE(email->largelabel);

    email->requestfocusandshowkeyboard();
    settle();
    EXPECT_TRUE(email->focused);
    EXPECT_EQ(email->hintimageview->bitmap(), email->largefocused);  // recoloured, still large
    EXPECT_EQ(email->hintimageview->frame(), large_at(email, email->largefocused));
    // Focus alone does not bring the clear button, since there is nothing to clear yet.
    EXPECT_FALSE(email->lblclear->isVisible());
    EXPECT_EQ(events, QStringList{"ftfemail focus"});

    // A single character is enough to float the hint and to show the clear button.
    type("a");
    EXPECT_EQ(email->hintimageview->bitmap(), email->smallfocused);
    EXPECT_EQ(email->hintimageview->frame(), small_at(email->smallfocused));
    EXPECT_FALSE(email->largelabel);
    EXPECT_TRUE(email->lblclear->isVisible());
    EXPECT_TRUE(email->lblv->isVisible());
    // Text events read old>new, so the empty left side means the field was empty before.
    EXPECT_EQ(events.last(), "ftfemail text >a");

    editor(email)->clearFocus();
    settle();
    EXPECT_FALSE(email->focused);
    EXPECT_EQ(email->hintimageview->bitmap(), email->smallnotfocused);
    // The text is still there, so the clear button needs both focus and text to show.
    EXPECT_FALSE(email->lblclear->isVisible());
    EXPECT_EQ(events.last(), "ftfemail blur");
}

TEST_F(floattextfield_test, settext_floats_the_hint_and_always_tells_the_owner_after_the_current_event)
{
    email->settext("ann@example.org");
    EXPECT_TRUE(events.isEmpty());  // deferred
    settle();
    EXPECT_EQ(events, QStringList{"ftfemail text >ann@example.org"});
    EXPECT_EQ(email->hintimageview->bitmap(), email->smallnotfocused);
    EXPECT_EQ(email->hintimageview->frame(), small_at(email->smallnotfocused));
    EXPECT_FALSE(email->lblclear->isVisible());
    // Setting the same text again still raises an event, with equal old and new values; an owner
    // must not take the event as proof of a change.
    email->settext("ann@example.org");
    settle();
    EXPECT_EQ(events.last(), "ftfemail text ann@example.org>ann@example.org");
}

TEST_F(floattextfield_test, the_clear_button_empties_the_field)
{
    email->requestfocusandshowkeyboard();
    type("abc");
    // Clearing must undo everything that typing did: the hint grows back, the button hides, and
    // the owner is told of the change from "abc" to nothing.
    click(email->lblclear);
    EXPECT_EQ(email->gettext(), "");
    EXPECT_TRUE(email->largelabel);
    EXPECT_FALSE(email->lblclear->isVisible());
    EXPECT_EQ(events.last(), "ftfemail text abc>");
}

// Covers the chain set by setnextfield, first by Return to another field and then by the accept
// button on a field chained to itself.
TEST_F(floattextfield_test, return_moves_to_the_next_field_and_raises_enter)
{
    auto* password = control<floattextfield2>("ftfpassword");
    email->setnextfield(password);
    email->setnextfield(nullptr);  // ignored
    EXPECT_EQ(email->getnextfield(), password);
    email->requestfocusandshowkeyboard();
    type("ann@example.org");
    // Drops the focus and typing events, so what is found below was raised by Return.
    events.clear();
    key(Qt::Key_Return);
    EXPECT_TRUE(password->focused);
    EXPECT_FALSE(email->focused);
    EXPECT_TRUE(events.contains("ftfemail enter"));

    // A field chained to itself only gives the focus up.
    password->setnextfield(password);
    type("pw");
    events.clear();
    // The button must be showing before it can be clicked, which here it does because the field
    // has focus and text.
    ASSERT_TRUE(password->lblv->isVisible());
    click(password->lblv);  // accept works as return
    EXPECT_FALSE(password->focused);
    EXPECT_NE(QApplication::focusWidget(), editor(password));
    EXPECT_TRUE(events.contains("ftfpassword enter"));
}

// No next field is set here, so Tab has to follow the order on the page and does not depend on the
// chain.
TEST_F(floattextfield_test, tab_moves_the_focus_to_the_next_field_on_the_page)
{
    email->requestfocusandshowkeyboard();
    settle();
    key(Qt::Key_Tab);
    EXPECT_TRUE(control<floattextfield2>("ftfpassword")->focused);
}

// Switches the password to readable and back, and checks after each switch that text, focus and
// button have followed.
TEST_F(floattextfield_test, reveal_and_hide_keep_text_and_focus_and_never_log_the_password)
{
    auto* p = control<floattextfield2>("ftfpassword");
    ASSERT_NE(p->lblclear, nullptr);
    EXPECT_EQ(p->lblclear->tag().toString(), "reveal");
    p->requestfocusandshowkeyboard();
    type("s3cret-Pw");
    auto* masked = qobject_cast<rt::text_field*>(p->gettextfield());
    EXPECT_TRUE(masked->password());

    click(p->lblclear);
    // The switch puts a new input in place of the old one, so the input must be fetched again
    // after each click; a pointer kept from before no longer refers to the field's input.
    auto* shown = qobject_cast<rt::text_field*>(p->gettextfield());
    ASSERT_NE(shown, masked);
    EXPECT_FALSE(shown->password());
    EXPECT_EQ(p->gettext(), "s3cret-Pw");
    EXPECT_TRUE(shown->has_focus());
    EXPECT_TRUE(p->focused);
    EXPECT_EQ(p->lblclear->tag().toString(), "hide");
    EXPECT_EQ(p->lblclear->text(), QString(QChar(0xE8F5)));
    // Bottom to top: the input, the reveal button, the accept button, the hint.
    const QList<rt::view*> order = p->mbase->child_views();
    // The new input has to go back to the bottom of the stack, or it would cover the buttons and
    // the hint.
    EXPECT_EQ(order, (QList<rt::view*>{shown, p->lblclear, p->lblv, p->hintimageview}));

    click(p->lblclear);
    auto* again = qobject_cast<rt::text_field*>(p->gettextfield());
    EXPECT_TRUE(again->password());
    EXPECT_EQ(p->gettext(), "s3cret-Pw");
    EXPECT_TRUE(again->has_focus());
    EXPECT_EQ(p->lblclear->tag().toString(), "reveal");
    EXPECT_EQ(p->lblclear->text(), QString(QChar(0xE8F4)));
    // This is the event of the last key typed: the old text is the first eight characters and the
    // new text is all nine.
    EXPECT_TRUE(events.contains("ftfpassword text s3cret-P>s3cret-Pw"));  // the owner gets it...
    // Searching for the first six characters also catches partly typed text, which the event of
    // each key would have put into the log.
    for (const QString& line : log_lines)
        EXPECT_FALSE(line.contains("s3cret")) << line.toStdString();  // ...the log never does
}

TEST_F(floattextfield_test, the_keyboard_type_follows_the_designer)
{
    const struct {
        const char* field;
        rt::text_field::keyboard k;
    } cases[] = {{"ftfemail", rt::text_field::keyboard::text},
                 {"ftfnumbers", rt::text_field::keyboard::number_pad},
                 {"ftfdecimal", rt::text_field::keyboard::numbers_and_punctuation}};
    for (const auto& c : cases) {
        auto* tf = qobject_cast<rt::text_field*>(control<floattextfield2>(c.field)->gettextfield());
        EXPECT_EQ(tf->keyboard_type(), c.k) << c.field;
    }
}

TEST_F(floattextfield_test, a_multiline_password_field_is_built_single_line)
{
    auto* notes = control<floattextfield2>("ftfnotes");
    // Password mode wins over multiline: the conflict is logged, the flag is reset, and the cast
    // below succeeds only because a single-line input was built.
    EXPECT_TRUE(logged("Multiline not supported with password mode."));
    EXPECT_FALSE(notes->multiline);
    auto* tf = qobject_cast<rt::text_field*>(notes->gettextfield());
    ASSERT_NE(tf, nullptr);
    EXPECT_TRUE(tf->password());
}

TEST_F(floattextfield_test, right_to_left_drops_the_buttons_for_good)
{
    email->settorighttoleft();
    settle();
    EXPECT_EQ(email->lblclear, nullptr);
    EXPECT_EQ(email->lblv, nullptr);
    // The properties are switched off along with the buttons, so a later layout that reads them
    // does not bring the buttons back.
    EXPECT_FALSE(email->mprops.value("ShowClear").toBool());
    EXPECT_FALSE(email->mprops.value("ShowAccept").toBool());
    email->requestfocusandshowkeyboard();
    type("abc");
    EXPECT_EQ(email->mbase->child_views().size(), 2);  // the input and the hint
    // A resize lays the field out again; the input must take the full new width and no button may
    // reappear.
    email->base_resize(300, 60);
    EXPECT_EQ(email->gettextfield()->frame(), QRectF(0, 0, 300, 60));
}

TEST_F(floattextfield_test, the_theme_and_the_translation_reach_it_through_its_properties)
{
    // The base view's tag leads back to the field object, which is then used only through Qt's
    // property system, by name and without knowing its class.
    QObject* o = email->mbase->tag().value<QObject*>();
    ASSERT_EQ(o, email);
    EXPECT_EQ(o->property("textfield").value<QObject*>(), email->gettextfield());
    EXPECT_EQ(o->property("lblclear").value<QObject*>(), email->lblclear.data());
    EXPECT_EQ(o->property("lblv").value<QObject*>(), email->lblv.data());
    o->setProperty("nonfocusedhintcolor", QVariant::fromValue(uint(0xFFFF0000)));
    o->setProperty("hinttext", "Courriel");
    // Setting the properties only stores the values; update then draws the hint pictures again
    // from them.
    QMetaObject::invokeMethod(o, "update");
    EXPECT_EQ(email->nonfocusedhintcolor, 0xFFFF0000u);
    EXPECT_EQ(email->hinttext, "Courriel");
    EXPECT_EQ(email->hintimageview->bitmap(), email->largenotfocused);
    // The expected picture is drawn by the same function with the new text, size 18 and the new
    // colour, so the comparison covers every pixel.
    const QFont large = rt::fonts::make(email->hintfont.family(), 18, email->hintfont.bold());
    EXPECT_EQ(email->largenotfocused, floatfield_base::render_hint("Courriel", large, 0xFFFF0000));
}
