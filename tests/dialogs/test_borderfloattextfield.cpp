// The bordered floating-hint text field: the box by focus, the three hint modes with the
// outline's gap, the immediate text event and the focus hold around a password switch.
#include <QLineEdit>

#include "dialogs/borderfloattextfield.h"
#include "dialogs_fixture.h"
#include "platform_ui/fonts.h"
#include "platform_ui/text_field.h"

using namespace qv;

namespace {

// Loads five bordered fields from one layout and compares their geometry, pictures and owner
// events with exact values. SetUp hooks the event recorder to the five names and then loads the
// layout; field() fetches a control by name, editor() reaches the Qt line edit inside it, and
// outline_alpha() samples the drawn outline. Positions that depend on the font are worked out from
// the hint picture's measured size, so they hold for other fonts. Input goes through the fixture's
// helpers, which let the page settle before a test reads the result.
class borderfield_test : public test::dialogs_test {
protected:
    // The handlers are defined before the layout loads, so an event raised while loading is
    // recorded too. Tests that compare the whole event list therefore also fail on a stray event
    // from the load.
    void SetUp() override
    {
        dialogs_test::SetUp();
        for (const char* n : {"bfplain", "bfoutline", "bfcenter", "bfright", "bfupper"})
            record(QString::fromLatin1(n));
        load("test_borderfields");
    }
    borderfloattextfield* field(const char* name) const { return control<borderfloattextfield>(name); }
    // Fetch the editor again after a password switch: the switch puts a new input in place, and an
    // older pointer no longer belongs to the field.
    static QLineEdit* editor(borderfloattextfield* f)
    {
        return qobject_cast<rt::text_field*>(f->gettextfield())->editor();
    }
    // The alpha of the outline picture at a point (in points) of the box.
    static int outline_alpha(borderfloattextfield* f, double x, double y)
    {
        // The picture is stored in device pixels, so a point is multiplied by the ratio and cut to
        // a whole pixel: at a ratio of 2, (35, 0) reads pixel (70, 0). The point must lie inside
        // the picture.
        const QImage img = f->mimageviewbackground->bitmap();
        const qreal dpr = img.devicePixelRatio();
        return qAlpha(img.pixel(int(x * dpr), int(y * dpr)));
    }
};

}  // namespace

TEST_F(borderfield_test, the_outline_gap_and_the_floated_hint_sit_left_centred_or_right)
{
    // For a 300 wide box and a 40 wide hint the gap is 50 wide in the three cases. Right mirrors
    // left: 300 - 60 = 240 and 300 - 10 = 290. The hint lies inside its gap: 15 to 55 in 10 to 60,
    // 128 to 168 in 125 to 175, and 245 to 285 in 240 to 290.
    const struct {
        const char* field;
        double gap_left, gap_right, hint_x;
    } cases[] = {
        {"bfoutline", 10, 60, 15},
        {"bfcenter", 125, 175, 128},
        {"bfright", 240, 290, 245},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        borderfloattextfield* f = field(c.field);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->outline_mode());
        const QRectF gap = f->outline_gap(300, 40, 2);
        EXPECT_EQ(gap.left(), c.gap_left);
        EXPECT_EQ(gap.right(), c.gap_right);
        EXPECT_EQ(gap.height(), 2);
        EXPECT_EQ(f->hint_position(false, QSizeF(40, 17)), QPointF(c.hint_x, 0));
    }
}

TEST_F(borderfield_test, the_outline_opens_its_gap_under_the_floated_hint)
{
    borderfloattextfield* f = field("bfoutline");
    EXPECT_EQ(f->topoutline, 5);
    EXPECT_EQ(f->mimageviewbackground->frame(), QRectF(0, 5, 300, 51));
    EXPECT_FALSE(f->mpanebackground->isVisible());
    // This reading gives the later zeros their meaning: the top line is drawn here until the hint
    // floats.
    EXPECT_GT(outline_alpha(f, 35, 0), 0);  // no gap while the hint is large

    f->requestfocusandshowkeyboard();
    settle();
    // The real hint width depends on the font, so the gap is asked for with the measured width
    // instead of the table's 40.
    const double hw = floatfield_base::hint_size(f->smallfocused).width();
    EXPECT_EQ(f->hintimageview->bitmap(), f->smallfocused);
    EXPECT_EQ(f->hintimageview->left(), 15);
    EXPECT_EQ(f->hintimageview->top(), 0);
    const QRectF gap = f->outline_gap(300, hw, 2);
    // Probes one point inside each end of the gap, on rows 0 and 1 of its 2 point height, then 4
    // points past its right end, where the line must go on.
    EXPECT_EQ(outline_alpha(f, gap.left() + 1, 0), 0);
    EXPECT_EQ(outline_alpha(f, gap.right() - 1, 1), 0);
    EXPECT_GT(outline_alpha(f, gap.right() + 4, 0), 0);
    EXPECT_GT(outline_alpha(f, 0.5, 25), 0);  // the left side stays
}

TEST_F(borderfield_test, the_plain_box_and_hint_follow_the_focus)
{
    borderfloattextfield* f = field("bfplain");
    EXPECT_EQ(f->topoutline, 0);
    EXPECT_FALSE(f->mimageviewbackground->isVisible());
    EXPECT_EQ(f->mpanebackground->color(), 0xFFF0F0F0u);
    EXPECT_EQ(f->mpanebackground->border_width(), 1);
    EXPECT_EQ(f->mpanebackground->corner_radius(), 6);
    EXPECT_EQ(f->hintimageview->left(), 12);  // large

    f->requestfocusandshowkeyboard();
    settle();
    EXPECT_EQ(f->hintimageview->frame().topLeft(), QPointF(7, 8));
    EXPECT_EQ(f->hintimageview->bitmap(), f->smallfocused);
    // The expected picture is rendered again with the same family, size 13 and bold, so text,
    // weight and colour are checked in one comparison.
    const QFont bold = rt::fonts::make(f->hintfontfocused.family(), 13, true);
    EXPECT_EQ(f->smallfocused, floatfield_base::render_hint("User name", bold, 0xFF1E90FF));
    EXPECT_EQ(f->mpanebackground->color(), 0xFFFFFFFFu);
    EXPECT_EQ(f->mpanebackground->border_color(), 0xFF1E90FFu);
    EXPECT_EQ(f->mpanebackground->border_width(), 2);
    EXPECT_EQ(f->mpanebackground->corner_radius(), 8);

    editor(f)->clearFocus();
    settle();
    // The field is still empty, so losing the focus brings the large hint and its left edge of 12
    // back.
    EXPECT_EQ(f->hintimageview->left(), 12);
    EXPECT_EQ(f->hintimageview->bitmap(), f->largenotfocused);
    EXPECT_EQ(f->mpanebackground->color(), 0xFFF0F0F0u);
    EXPECT_EQ(events, (QStringList{"bfplain focus", "bfplain blur"}));
}

TEST_F(borderfield_test, hint_upper_keeps_the_hint_floated_and_the_gap_cut)
{
    borderfloattextfield* f = field("bfcenter");
    EXPECT_TRUE(f->hintupper);
    EXPECT_EQ(f->gettext(), "");
    EXPECT_FALSE(f->focused);
    EXPECT_EQ(f->hintimageview->bitmap(), f->smallnotfocused);
    const double hw = floatfield_base::hint_size(f->smallnotfocused).width();
    // The position is cut, not rounded: a hint 41 wide gives 150 - 20.5 - 2 = 127.5, so 127.
    EXPECT_EQ(f->hintimageview->left(), std::trunc(300 / 2.0 - hw / 2 - 2));
    // 150 is the middle of the box, so it falls in a centred gap whatever the hint's width.
    EXPECT_EQ(outline_alpha(f, 150, 0), 0);
}

TEST_F(borderfield_test, settext_floats_the_hint_and_tells_the_owner_before_it_returns)
{
    borderfloattextfield* f = field("bfoutline");
    f->settext("ann@example.org");
    // No settle() comes before this check; an event put off to the event loop would be missing
    // here.
    EXPECT_EQ(events, QStringList{"bfoutline text >ann@example.org"});  // at once
    EXPECT_EQ(f->hintimageview->bitmap(), f->smallnotfocused);
    EXPECT_EQ(f->hintimageview->left(), 15);
    const QRectF gap = f->outline_gap(300, floatfield_base::hint_size(f->smallnotfocused).width(), 2);
    EXPECT_EQ(outline_alpha(f, gap.center().x(), 0), 0);
}

TEST_F(borderfield_test, the_upper_mode_puts_the_box_below_the_hint)
{
    borderfloattextfield* f = field("bfupper");
    EXPECT_EQ(f->topoutline, 14);
    EXPECT_EQ(f->mpanebackground->frame(), QRectF(0, 14, 300, 52));
    EXPECT_EQ(f->gettextfield()->frame(), QRectF(0, 10, 300, 61));
    const QSizeF large = floatfield_base::hint_size(f->largenotfocused);
    // The large hint is centred on the box, which runs from 14 to 66 with its middle at 40: a hint
    // 17 high gives 40 - 8.5 = 31.5, cut to 31.
    EXPECT_EQ(f->hintimageview->top(), std::trunc((66 + 14) / 2.0 - large.height() / 2));
    f->requestfocusandshowkeyboard();
    settle();
    EXPECT_EQ(f->hintimageview->frame().topLeft(), QPointF(7, 0));
}

TEST_F(borderfield_test, a_password_switch_holds_focus_events_back_and_reports_the_reveal)
{
    borderfloattextfield* f = field("bfright");
    f->requestfocusandshowkeyboard();
    type("pw1");
    advance(200);
    // Drops the focus and typing events, so that the lists below hold only what the switches
    // raise.
    events.clear();
    click(f->lblclear);  // reveal
    EXPECT_FALSE(qobject_cast<rt::text_field*>(f->gettextfield())->password());
    EXPECT_EQ(f->gettext(), "pw1");
    EXPECT_TRUE(f->focused);
    EXPECT_TRUE(qobject_cast<rt::text_field*>(f->gettextfield())->has_focus());
    EXPECT_EQ(events, QStringList{"bfright shown"});  // no focus event within 100 ms
    // Bottom to top: the box views, the new input, the buttons, the hint.
    const QList<rt::view*> order = f->mbase->child_views();
    EXPECT_EQ(order, (QList<rt::view*>{f->mpanebackground, f->mimageviewbackground, f->gettextfield(), f->lblclear,
                                       f->lblv, f->hintimageview}));
    // Passes the 100 ms hold. The list checked after the second switch would also show a focus
    // event that was merely late.
    advance(200);
    click(f->lblclear);  // hide
    EXPECT_TRUE(qobject_cast<rt::text_field*>(f->gettextfield())->password());
    EXPECT_EQ(events, (QStringList{"bfright shown", "bfright masked"}));
    for (const QString& line : log_lines)
        EXPECT_FALSE(line.contains("pw1")) << line.toStdString();
}

TEST_F(borderfield_test, a_new_size_moves_the_input_and_buttons_but_not_the_box)
{
    borderfloattextfield* f = field("bfplain");
    f->mbase->set_width(200);
    settle();
    EXPECT_EQ(f->gettextfield()->width(), 200);
    // The buttons keep their distance from the right edge: 200 - 32 = 168 and 200 - 64 = 136.
    EXPECT_EQ(f->lblv->left(), 200 - 32);
    EXPECT_EQ(f->lblclear->left(), 200 - 64);
    EXPECT_EQ(f->mpanebackground->width(), 300);
}

TEST_F(borderfield_test, a_tap_on_the_hint_focuses_the_input)
{
    borderfloattextfield* f = field("bfplain");
    // The hint is the topmost view and covers part of the input, so the tap has to be handed on to
    // the input.
    click(f->hintimageview);
    EXPECT_TRUE(f->focused);
}
