/*
 * Shows an input's hint as a picture that follows the text and the focus. update() renders four
 * pictures, and updatelabel() picks one by emptiness and focus, then animates it to its place.
 * Resizing, focus changes and typing all end in updatelabel(), so no hint appears until update()
 * has rendered the pictures.
 */
#include "dialogs/floattextfield2.h"

#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"

namespace qv {

namespace {
const bool registered = [] {
    rt::layout::register_custom_view<floattextfield2>(QStringLiteral("floattextfield2"));
    return true;
}();
}  // namespace

void floattextfield2::initialize(rt::sub_host* owner, const QString& event_name)
{
    custom_view::initialize(owner, event_name);
    horizontalpadding = 12;
}

void floattextfield2::read_properties(const QVariantMap&) { hintfont = input_font(); }

void floattextfield2::base_resize(double width, double height)
{
    if (!mbase)
        return;
    if (mtextfield)
        mtextfield->set_frame(0, 0, width, height);
    double m = 2;
    // m is the space already taken at the right edge. With a width of 300 and both buttons 30
    // wide, lblv lands at 268, m grows to 34 and lblclear lands at 236; without lblv, lblclear
    // takes 268.
    if (lblv) {
        lblv->set_frame(width - lblv->width() - m, 0, lblv->width(), height);
        m += lblv->width() + 2;
    }
    if (lblclear)
        lblclear->set_frame(width - lblclear->width() - m, 0, lblclear->width(), height);
    updatelabel(gettext(), true);
}

void floattextfield2::update()
{
    const QFont large = rt::fonts::make(hintfont.family(), largelabeltextsize, hintfont.bold());
    largefocused = render_hint(hinttext, large, hintcolor);
    largenotfocused = render_hint(hinttext, large, nonfocusedhintcolor);
    const QFont small = rt::fonts::make(hintfont.family(), smalllabeltextsize, hintfont.bold());
    smallfocused = render_hint(hinttext, small, hintcolor);
    smallnotfocused = render_hint(hinttext, small, nonfocusedhintcolor);
    updatelabel(gettext(), true);
}

void floattextfield2::updatelabel(const QString& text, bool force)
{
    show_buttons(focused && !text.isEmpty());
    const bool empty = text.isEmpty();
    // Typing a second letter stops here, since the hint already floats. Callers pass force when
    // the size, colour or pictures may have changed although the emptiness has not.
    if (empty == largelabel && !force)
        return;
    const QImage& bmp = focused ? (empty ? largefocused : smallfocused) : (empty ? largenotfocused : smallnotfocused);
    if (bmp.isNull() || !hintimageview || !mbase)
        return;
    hintimageview->set_bitmap(bmp);
    const QSizeF s = hint_size(bmp);
    if (empty) {
        // Centred by height: a base 60 high and a hint 20 high give a top of 20.
        hintimageview->set_layout_animated(duration, horizontalpadding, mbase->height() / 2 - s.height() / 2, s.width(),
                                           s.height());
        largelabel = true;
    } else {
        hintimageview->set_layout_animated(duration, 2, 2, s.width(), s.height());
        largelabel = false;
    }
}

void floattextfield2::tf_focuschanged(bool hasfocus)
{
    focused = hasfocus;
    updatelabel(gettext(), true);
    raise_later(QStringLiteral("FocusChanged"), {hasfocus});
}

void floattextfield2::tf_textchanged(const QString& old, const QString& now)
{
    updatelabel(now, false);
    raise_later(QStringLiteral("TextChanged"), {old, now});
}

void floattextfield2::settorighttoleft()
{
    // Loops over the addresses of the members so that the members themselves become null, which
    // makes base_resize() skip them.
    for (QPointer<rt::label>* b : {&lblclear, &lblv}) {
        if (*b) {
            (*b)->set_visible(false);
            (*b)->remove_view();
        }
        *b = nullptr;
    }
    mprops.insert(QStringLiteral("ShowClear"), false);
    mprops.insert(QStringLiteral("ShowAccept"), false);
}

}  // namespace qv
