/*
 * Draws a text input's box and its moving hint, and keeps both in step with focus and text.
 * update() renders the hint as three pictures; updatelabel() picks one, moves it and passes its
 * width to updatetextfieldbackground(), which draws the box to match. Resizes, focus changes and
 * text changes go through updatelabel() too. read_properties() sets the offsets that the geometry
 * relies on, and until update() has made the pictures, updatelabel() stops before it touches hint
 * or box.
 */
#include "dialogs/borderfloattextfield.h"

#include <QGuiApplication>
#include <QPainter>
#include <cmath>

#include "platform/scheduler.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/text_field.h"

namespace qv {

namespace {
// The initialiser runs for its side effect: the layout kind is registered during static
// initialisation, so no set-up call is needed.
const bool registered = [] {
    rt::layout::register_custom_view<borderfloattextfield>(QStringLiteral("borderfloattextfield"));
    return true;
}();

// Names match in any letter case, and an unknown or empty one falls back to the vertical centre or
// the left: "top" with "" gives top left.
Qt::Alignment alignment_of(const QString& vertical, const QString& horizontal)
{
    const QString v = vertical.toUpper(), h = horizontal.toUpper();
    const Qt::Alignment va = v == QLatin1String("TOP")      ? Qt::AlignTop
                             : v == QLatin1String("BOTTOM") ? Qt::AlignBottom
                                                            : Qt::AlignVCenter;
    const Qt::Alignment ha = h == QLatin1String("CENTER")  ? Qt::AlignHCenter
                             : h == QLatin1String("RIGHT") ? Qt::AlignRight
                                                           : Qt::AlignLeft;
    return va | ha;
}
}  // namespace

void borderfloattextfield::initialize(rt::sub_host* owner, const QString& event_name)
{
    custom_view::initialize(owner, event_name);
    hintlabellargeoffsetx = 12;
}

void borderfloattextfield::read_properties(const QVariantMap& props)
{
    hintfontfocused = rt::fonts::make(QString(), smalllabeltextsize, true);
    hintfontnotfocused = rt::fonts::make(QString(), largelabeltextsize, false);
    textalignmentvertical = props.value(QStringLiteral("TextAlignmentVertical"), QStringLiteral("CENTER")).toString();
    textalignmenthorizontal = props.value(QStringLiteral("TextAlignmentHorizontal"), QStringLiteral("LEFT")).toString();
    backgroundcoloronfocus = designer_color(props.value(QStringLiteral("BackgroundColorOnFocus")), 0);
    backgroundcolorofffocus = designer_color(props.value(QStringLiteral("BackgroundColorOffFocus")), 0);
    colorborderonfocus = designer_color(props.value(QStringLiteral("ColorBorderOnFocus")), 0xFF2196F3);
    colorborderofffocus = designer_color(props.value(QStringLiteral("ColorBorderOffFocus")), 0xFF808080);
    sizeborderonfocus = props.value(QStringLiteral("SizeBorderOnFocus"), 2).toDouble();
    sizeborderofffocus = props.value(QStringLiteral("SizeBorderOffFocus"), 1).toDouble();
    radiusborderonfocus = props.value(QStringLiteral("RadiusBorderOnFocus"), 5).toDouble();
    radiusborderofffocus = props.value(QStringLiteral("RadiusBorderOffFocus"), 5).toDouble();
    hintpositionupper = props.value(QStringLiteral("HintPositionUpper")).toString();
    hintupper = prop_bool(props, QStringLiteral("HintUpper"), false);
    // Both modes are case-sensitive substring tests on hintpositionupper, so it has to be read
    // first. A value holding both words ends with the upper offsets, because that block runs last.
    if (outline_mode()) {
        topoutline = 5;
        hintlabelsmalloffsety = 0;
        hintlabelsmalloffsetx = 15;
    }
    if (upper_mode()) {
        topoutline = 14;
        hintlabelsmalloffsety = 0;
        hintlabelsmalloffsetx = 7;
    }
}

// Pane and picture share one rectangle, since only one of them is shown at a time; the strip of
// topoutline above it is left to the floated hint.
void borderfloattextfield::createpanebackground()
{
    const double w = mbase->width(), h = mbase->height() - topoutline;
    mpanebackground = new rt::view;
    mpanebackground->set_name(QStringLiteral("panebackground"));
    mbase->add_view(mpanebackground, 0, topoutline, w, h);
    mimageviewbackground = new rt::image_view;
    mimageviewbackground->set_name(QStringLiteral("imageviewbackground"));
    mbase->add_view(mimageviewbackground, 0, topoutline, w, h);
}

void borderfloattextfield::before_input()
{
    if (!mpanebackground || !mimageviewbackground)
        createpanebackground();
}

void borderfloattextfield::style_input(rt::view* input)
{
    // The input itself is transparent, so the box behind it shows through.
    input->set_color_and_border(0x00000000, 0, 0x00000000, 0);
    if (auto* tf = qobject_cast<rt::text_field*>(input))
        tf->set_alignment(alignment_of(textalignmentvertical, textalignmenthorizontal));
}

// Changes the present input only; the stored names, which style_input() applies, keep the layout's
// values.
void borderfloattextfield::settextalignment(const QString& vertical, const QString& horizontal)
{
    if (auto* tf = qobject_cast<rt::text_field*>(mtextfield))
        tf->set_alignment(alignment_of(vertical, horizontal));
}

void borderfloattextfield::setselection(int start, int length)
{
    requestfocusandshowkeyboard();
    if (auto* tf = qobject_cast<rt::text_field*>(mtextfield))
        tf->set_selection(start, length);
}

void borderfloattextfield::base_resize(double width, double height)
{
    if (!mbase)
        return;
    const double x0 = textfieldsetx, top = topoutline;
    if (mtextfield) {
        // Either branch ends the input 5 below height: at height 50 an upper field spans 10 to 55
        // and an outlined one (top 5) spans 5 to 55.
        if (upper_mode())
            mtextfield->set_frame(x0, 10, width, height - 5);
        else
            mtextfield->set_frame(x0, 10 - top, width, height - 5 + top);
    }
    // m is the room already taken at the right edge. With width 300 and lblv 40 wide, lblv starts
    // at 258 and m becomes 44, so a 30 wide lblclear starts at 226, leaving 2 between them.
    double m = 2;
    if (lblv) {
        lblv->set_frame(width - lblv->width() - m, top, lblv->width(), height - top);
        m += lblv->width() + 2;
    }
    if (lblclear)
        lblclear->set_frame(width - lblclear->width() - m, top, lblclear->width(), height - top);
    updatelabel(gettext(), true);
}

void borderfloattextfield::update()
{
    // There is no large focused picture because focus floats the hint. Sizes and colours are read
    // here, so a change to them shows only after this call.
    const QFont large = rt::fonts::make(hintfontnotfocused.family(), largelabeltextsize, false);
    largenotfocused = render_hint(hinttext, large, nonfocusedhintcolor);
    const QFont small = rt::fonts::make(hintfontfocused.family(), smalllabeltextsize, true);
    smallfocused = render_hint(hinttext, small, hintcolor);
    smallnotfocused = render_hint(hinttext, small, nonfocusedhintcolor);
    updatelabel(gettext(), true);
}

bool borderfloattextfield::hint_floated() const { return focused || !gettext().isEmpty() || hintupper; }

QPointF borderfloattextfield::hint_position(bool large, QSizeF bitmap) const
{
    const double base_w = mbase ? mbase->width() : 0, base_h = mbase ? mbase->height() : 0;
    // Centred on the box, not on the whole base: with base height 64 and topoutline 14 the centre
    // is 39, so a picture 20 high starts at 29.
    if (large)
        return {double(hintlabellargeoffsetx + textfieldsetx), (base_h + topoutline) / 2 - bitmap.height() / 2};
    double x = hintlabelsmalloffsetx;
    if (hintpositionupper.contains(QLatin1String("Center")))
        x = base_w / 2 - bitmap.width() / 2 - 2;
    else if (hintpositionupper.contains(QLatin1String("Right")))
        x = base_w - hintlabelsmalloffsetx - bitmap.width();
    return {x, double(hintlabelsmalloffsety)};
}

void borderfloattextfield::updatelabel(const QString& text, bool force)
{
    // Comes before the early return, because the buttons also depend on the focus.
    show_buttons(focused && !text.isEmpty());
    const bool empty = text.isEmpty();
    // Typing into a floated hint changes nothing here, so the redraw is skipped. A focused empty
    // field has largelabel false, so clearing the text still passes.
    if (empty == largelabel && !force)
        return;
    const bool large = empty && !focused && !hintupper;
    const QImage& bmp = large ? largenotfocused : (focused ? smallfocused : smallnotfocused);
    // largelabel stays as it was when nothing could be shown, so it describes only a hint that was
    // placed.
    if (bmp.isNull() || !hintimageview || !mbase)
        return;
    hintimageview->set_bitmap(bmp);
    const QSizeF s = hint_size(bmp);
    const QPointF at = hint_position(large, s);
    hintimageview->set_layout_animated(animationduration, at.x(), at.y(), s.width(), s.height());
    largelabel = large;
    updatetextfieldbackground(s.width());
}

// Leaves about 5 free on each side of the hint. In an outlined box 300 wide with a hint of 80, the
// left hint covers 15 to 95 and the gap 10 to 100; at the right they are 205 to 285 and 200 to
// 290.
QRectF borderfloattextfield::outline_gap(double w, double hw, double line_width) const
{
    if (hintpositionupper.contains(QLatin1String("Center")))
        return QRectF(QPointF(w / 2 - hw / 2 - 5, 0), QPointF(w / 2 + hw / 2 + 5, line_width));
    if (hintpositionupper.contains(QLatin1String("Right")))
        return QRectF(QPointF(w - hw - 20, 0), QPointF(w - 10, line_width));
    return QRectF(QPointF(10, 0), QPointF(hw + 20, line_width));
}

void borderfloattextfield::updatetextfieldbackground(double hw)
{
    if (!mpanebackground || !mimageviewbackground)
        return;
    if (outline_mode()) {
        mpanebackground->set_visible(false);
        const int w = int(mimageviewbackground->width()), h = int(mimageviewbackground->height());
        const int radius = int(focused ? radiusborderonfocus : radiusborderofffocus);
        // Cut to whole units, so a border of 0.5 becomes 0 and is not drawn.
        const int line = int(focused ? sizeborderonfocus : sizeborderofffocus);
        const QRgb colour = focused ? colorborderonfocus : colorborderofffocus;
        QImage img = rt::bitmap::canvas(QSizeF(w, h));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // A Qt pen of width 0 still draws a hairline, so a border of 0 has to skip the drawing.
        if (line > 0) {
            p.setPen(QPen(QColor::fromRgba(colour), line));
            p.setBrush(Qt::NoBrush);
            // The pen is centred on its path; moving the path in by half the line keeps the whole
            // stroke inside the picture, covering 0 to line at the top, just what the gap erases.
            const double half = line / 2.0;
            p.drawRoundedRect(QRectF(half, half, w - line, h - line), radius, radius);
            if (hint_floated()) {
                // Clear mode erases the stroke to transparent; normal painting with a transparent
                // colour would leave it unchanged.
                p.setCompositionMode(QPainter::CompositionMode_Clear);
                p.fillRect(outline_gap(w, hw, line), Qt::transparent);
            }
        }
        p.end();
        mimageviewbackground->set_bitmap(img);
        mimageviewbackground->set_visible(true);
        return;
    }
    // Outside outline mode the pane draws fill and border itself; the background colours are used
    // only here.
    mimageviewbackground->set_visible(false);
    mpanebackground->set_visible(true);
    if (focused)
        mpanebackground->set_color_and_border(backgroundcoloronfocus, sizeborderonfocus, colorborderonfocus,
                                              radiusborderonfocus);
    else
        mpanebackground->set_color_and_border(backgroundcolorofffocus, sizeborderofffocus, colorborderofffocus,
                                              radiusborderofffocus);
}

void borderfloattextfield::tf_focuschanged(bool hasfocus)
{
    focused = hasfocus;
    updatelabel(gettext(), true);
    // A focus change within 100 ms of switch_focusing() is dropped, not raised later: after a
    // switch at 1000, one at 1100 is still dropped and one at 1101 is raised. Hint and box have
    // followed the focus either way.
    if (lastswitchtextfieldtime + 100 < rt::clock::now())
        raise_later(QStringLiteral("FocusChanged"), {hasfocus});
}

void borderfloattextfield::tf_textchanged(const QString& old, const QString& now)
{
    // Not forced, so ordinary typing does not redraw; hint and buttons are up to date before the
    // owner's handler runs.
    updatelabel(now, false);
    raise(QStringLiteral("TextChanged"), {old, now});
}

// Starts the quiet time that tf_focuschanged() checks, so it has to run before the focus moves.
void borderfloattextfield::switch_focusing() { lastswitchtextfieldtime = rt::clock::now(); }

void borderfloattextfield::switch_done(bool toregular)
{
    raise_later(QStringLiteral("PasswordRevealChanged"), {toregular});
}

}  // namespace qv
