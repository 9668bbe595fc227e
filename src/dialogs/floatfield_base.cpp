/*
 * Builds a text input with optional icon buttons and a hint image inside a base view, and leaves
 * hint drawing, placement and the reaction to text and focus to derived classes through virtual
 * methods. designercreateview comes first and sets up the values the later steps read. Events of
 * the input pass through a relay to the tf_ methods, and button taps pass through the button's tag
 * to lc_click. The password switch builds a new input, so mtextfield can change during the
 * control's life and a pointer taken from it earlier may be stale. Events to the owner are posted
 * rather than raised directly.
 */
#include "dialogs/floatfield_base.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <cmath>

#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform_ui/bitmap.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/text_field.h"
#include "platform_ui/text_view.h"

namespace qv {

namespace {
constexpr int log_id = 5003;

// The match is exact, including case; other values give the text keyboard.
rt::text_field::keyboard keyboard_of(const QString& type)
{
    if (type == QLatin1String("Numbers"))
        return rt::text_field::keyboard::number_pad;
    if (type == QLatin1String("Decimal"))
        return rt::text_field::keyboard::numbers_and_punctuation;
    return rt::text_field::keyboard::text;
}

}  // namespace

bool floatfield_base::prop_bool(const QVariantMap& props, const QString& key, bool fallback)
{
    const QVariant v = props.value(key);
    if (!v.isValid() || v.isNull())
        return fallback;
    // QVariant's own conversion takes nearly every non-empty text as true, "no" included. Here
    // only "true" counts, in any case and with spaces around it, so the text "1" is false while
    // the number 1 goes through toBool and is true.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return v.toBool();
}

QImage floatfield_base::render_hint(const QString& text, const QFont& font, QRgb color)
{
    // r: the text's box relative to the start of its baseline (r.top() < 0 above it).
    const QRectF r = QFontMetricsF(font).boundingRect(text);
    // Empty text can measure 0, and the lower bound of 1 still gives the painter an image to draw
    // on.
    const double w = std::max(1.0, r.width() + 2);
    const double h = std::max(1.0, r.height() + 2);
    QImage img = rt::bitmap::canvas(QSizeF(w, h));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(QColor::fromRgba(color));
    // drawText takes the baseline, not the top, so the negative r.top() is subtracted to move down
    // from the box's top edge. With r.height() 15 and r.top() -11.6, h is 17 and the sum 8.5 - 7.5
    // + 11.6 = 12.6 is cut to 12.
    const double baseline = std::trunc(h / 2 - r.height() / 2 - r.top());
    // Centring goes by the advance, since drawText's x is where the pen starts and not the left
    // edge of the ink.
    const double advance = QFontMetricsF(font).horizontalAdvance(text);
    p.drawText(QPointF(w / 2 - advance / 2, baseline), text);
    return img;
}

// The pixel size divided by the image's pixel ratio: 124 x 32 pixels at ratio 2 are 62 x 16
// points.
QSizeF floatfield_base::hint_size(const QImage& bitmap) { return bitmap.deviceIndependentSize(); }

void floatfield_base::designercreateview(rt::view* base, rt::label* designer_label, const QVariantMap& props)
{
    mbase = base;
    tag = designer_tag();
    base->set_color_and_border(0x00000000, 0, 0x00000000, 0);
    mprops = props;
    // Without a designer label the defaults of the font and colour members stay in force.
    if (designer_label) {
        font_family_ = designer_label->font_family();
        font_bold_ = designer_label->bold();
        font_size_ = designer_label->text_size();
        text_color_ = designer_label->text_color();
    }

    hintimageview = new rt::image_view;
    hintimageview->set_name(QStringLiteral("hintimageview"));
    if (hint_takes_taps()) {
        hintimageview->set_clickable(true);
        connect(hintimageview.data(), &rt::view::clicked, this, [this] { requestfocusandshowkeyboard(); });
    }

    keyboardtype = props.value(QStringLiteral("KeyboardType"), QStringLiteral("Text")).toString();
    hintcolor = designer_color(props.value(QStringLiteral("HintColor")), 0xFF2196F3);
    nonfocusedhintcolor = designer_color(props.value(QStringLiteral("NonFocusedHintColor")), 0xFF808080);
    hinttext = props.value(QStringLiteral("Hint")).toString();
    read_properties(props);

    bool password = prop_bool(props, QStringLiteral("PasswordField"), false);
    multiline = prop_bool(props, QStringLiteral("Multiline"), false);
    // Only the one-line input is given the password setting in createtextfield, so a multi-line
    // one would show the text unmasked; the password wins.
    if (password && multiline) {
        rt::log(log_id, QStringLiteral("Multiline not supported with password mode."));
        multiline = false;
    }
    createtextfieldall(password);
    // The hint is added after the input so that it lies above it.
    base->add_view(hintimageview, 0, 0, 0, 0);
    update();

    // Both kinds of button live in lblclear, so a password field with a reveal button has no clear
    // button.
    if (password && prop_bool(props, QStringLiteral("ShowRevealButton"), false))
        createrevealbutton();
    else
        createclearbutton();
    createacceptbutton();
    // The call inside createtextfieldall came before there were any buttons, so the focus link is
    // made here.
    buttons_keep_focus();
    // The input and the hint were added with no size; this gives the derived class the chance to
    // place everything once all views exist.
    base_resize(base->width(), base->height());
}

QFont floatfield_base::input_font() const { return rt::fonts::make(font_family_, font_size_, font_bold_); }

rt::view* floatfield_base::createtextfield(bool password)
{
    rt::text_entry* entry = nullptr;
    if (multiline) {
        auto* tv = new rt::text_view;
        tv->editor()->setStyleSheet(QStringLiteral("QPlainTextEdit { padding-left: 8px; }"));  // content inset
        entry = tv;
    } else {
        auto* tf = new rt::text_field;
        tf->set_password(password);
        tf->set_keyboard_type(keyboard_of(keyboardtype));
        entry = tf;
    }
    entry->set_name(QStringLiteral("textfield"));
    // The input's events reach this control only while it is the current input (a replaced
    // one may still report its focus loss).
    auto* relay = new rt::sub_host(entry);
    QPointer<floatfield_base> self(this);
    QPointer<rt::view> input(entry);
    // Until createtextfieldall assigns mtextfield, events from a new input are dropped too, so
    // setting its font and colour cannot trigger the text or focus steps.
    auto current = [self, input] { return self && input && self->mtextfield == input; };
    relay->def(QStringLiteral("tf_beginedit"), [self, current] {
        if (current())
            self->tf_focuschanged(true);
    });
    relay->def(QStringLiteral("tf_endedit"), [self, current] {
        if (current())
            self->tf_focuschanged(false);
    });
    relay->def(QStringLiteral("tf_textchanged"), [self, current](const QString& old, const QString& now) {
        if (current())
            self->tf_textchanged(old, now);
    });
    relay->def(QStringLiteral("tf_enterpressed"), [self, current] {
        if (current())
            self->tf_enterpressed();
    });
    // The handlers above are named with this prefix, so the two must stay in step.
    entry->set_event(relay, QStringLiteral("tf"));
    return entry;
}

void floatfield_base::createtextfieldall(bool password)
{
    before_input();
    // The cast holds because createtextfield returns either a text_field or a text_view, both
    // handled there as text_entry.
    auto* entry = static_cast<rt::text_entry*>(createtextfield(password));
    entry->set_font(font_family_, font_size_, font_bold_);
    entry->set_text_color(text_color_);
    // Assigned before style_input, so that the hook can already reach the input through
    // mtextfield.
    mtextfield = entry;
    style_input(entry);
    mbase->add_view(entry, 0, 0, 0, 0);
    buttons_keep_focus();
}

QWidget* floatfield_base::input_editor() const
{
    // The kind is read from the object itself, and qobject_cast on null gives null, so a missing
    // input ends in the null return.
    if (auto* tf = qobject_cast<rt::text_field*>(mtextfield))
        return tf->editor();
    if (auto* tv = qobject_cast<rt::text_view*>(mtextfield))
        return tv->editor();
    return nullptr;
}

void floatfield_base::buttons_keep_focus()
{
    // A press gives the focus to the nearest view around that takes it (the scroll area of a
    // form), which would hide the buttons under the pointer: a button passes it on to the input,
    // which has it already.
    QWidget* editor = input_editor();
    for (rt::label* b : {lblclear.data(), lblv.data()})
        if (b && editor) {
            b->setFocusProxy(nullptr);  // a policy set passes on to the proxy
            b->setFocusPolicy(Qt::ClickFocus);
            b->setFocusProxy(editor);
        }
}

rt::label* floatfield_base::create_button(char16_t glyph, const QString& role)
{
    rt::fonts::ensure_icon_fonts();
    auto* l = new rt::label;
    l->set_name(QStringLiteral("lbl") + role);
    l->set_font(QStringLiteral("Material Icons"), 20);
    l->set_text(QString(QChar(glyph)));
    // The input's present colour comes first, since it may have been changed after the designer's
    // value was read.
    l->set_text_color(mtextfield ? mtextfield->text_color() : text_color_);
    l->set_alignment(Qt::AlignCenter);
    l->set_tag(role);
    l->set_clickable(true);
    QPointer<rt::label> me(l);
    // The role is read from the tag at the tap and not captured, so changing the tag is enough to
    // change what the button does; the password switch uses this.
    connect(l, &rt::view::clicked, this, [this, me] {
        if (me)
            lc_click(me->tag().toString());
    });
    // Hidden until show_buttons is called with true.
    l->set_visible(false);
    mbase->add_view(l, 0, 0, button_size, button_size);
    return l;
}

void floatfield_base::createclearbutton()
{
    if (!prop_bool(mprops, QStringLiteral("ShowClear"), true))
        return;
    // The earlier button has to leave the base before the pointer is overwritten, or it would stay
    // there with nothing referring to it.
    if (lblclear)
        lblclear->remove_view();
    lblclear = create_button(glyph_clear, QStringLiteral("clear"));
}

void floatfield_base::createrevealbutton()
{
    if (lblclear)
        lblclear->remove_view();
    lblclear = create_button(glyph_reveal, QStringLiteral("reveal"));
}

void floatfield_base::createacceptbutton()
{
    if (!prop_bool(mprops, QStringLiteral("ShowAccept"), true))
        return;
    lblv = create_button(glyph_accept, QStringLiteral("v"));
}

void floatfield_base::show_buttons(bool show)
{
    double reserved = 0;
    for (rt::label* b : {lblclear.data(), lblv.data()}) {
        if (!b)
            continue;
        b->set_visible(show);
        // The room runs from the leftmost button to the right edge: in a base 300 wide, buttons at
        // 240 and 270 need 60 and 30, so 60 is kept. This goes by the buttons' current positions,
        // so they must be placed beforehand. When hiding, the margin returns to 0.
        if (show && mbase)
            reserved = std::max(reserved, mbase->width() - b->left());
    }
    // The text stays clear of the buttons while they show.
    if (auto* tf = qobject_cast<rt::text_field*>(mtextfield))
        tf->editor()->setTextMargins(0, 0, int(reserved), 0);
}

QString floatfield_base::gettext() const { return mtextfield ? mtextfield->text() : QString(); }

void floatfield_base::settext(const QString& text)
{
    // Read before the change, as the text step needs the previous text.
    const QString old = gettext();
    if (mtextfield)
        mtextfield->set_text(text);
    tf_textchanged(old, text);
}

void floatfield_base::setnextfield(floatfield_base* field)
{
    // Null or a field without a base leaves the present link as it is, so this call cannot remove
    // one.
    if (field && field->mbase)
        mnexttextfield = field;
}

void floatfield_base::requestfocusandshowkeyboard()
{
    if (auto* tf = qobject_cast<rt::text_field*>(mtextfield))
        tf->request_focus();
    else if (auto* tv = qobject_cast<rt::text_view*>(mtextfield))
        tv->editor()->setFocus(Qt::OtherFocusReason);
}

void floatfield_base::raise_later(const QString& name, const QVariantList& args)
{
    // The lambda holds copies and a weak owner but not this control, so it can still run after the
    // control is gone. Posting also lets the steps that follow the call finish before the owner
    // reacts.
    rt::post_action(QStringLiteral("the event ") + name,
                    [owner = QPointer<rt::sub_host>(owner()), event = event_name(), name, args] {
                        if (owner)
                            rt::raise_event(owner, event, name, args);
                    });
}

void floatfield_base::tf_action()
{
    // A field linked to itself is not asked to focus again.
    if (mnexttextfield && mnexttextfield != this)
        mnexttextfield->requestfocusandshowkeyboard();
    raise_later(QStringLiteral("EnterPressed"));
}

void floatfield_base::tf_enterpressed()
{
    tf_action();
    // Focus is given up only if this input still has it: once the next field has taken it, neither
    // branch applies and the next field keeps it.
    if (auto* tf = qobject_cast<rt::text_field*>(mtextfield); tf && tf->has_focus())
        tf->resign_focus();
    else if (auto* tv = qobject_cast<rt::text_view*>(mtextfield); tv && tv->editor()->hasFocus())
        tv->editor()->clearFocus();
}

bool floatfield_base::ime_handleaction()
{
    tf_enterpressed();
    return mnexttextfield != nullptr;
}

// The role is the tag of the tapped button; "hide" occurs only after a switch to the unmasked
// input has changed the tag, and an unknown role does nothing.
void floatfield_base::lc_click(const QString& role)
{
    if (role == QLatin1String("clear"))
        settext(QString());
    else if (role == QLatin1String("reveal"))
        switchfrompasswordtoregular(true);
    else if (role == QLatin1String("hide"))
        switchfrompasswordtoregular(false);
    else if (role == QLatin1String("v"))
        tf_enterpressed();
}

void floatfield_base::switchfrompasswordtoregular(bool toregular)
{
    if (!mbase || !mtextfield)
        return;
    // createtextfieldall overwrites mtextfield, so the old input is held here for its removal at
    // the end. Text and colour must also be read before that call.
    QPointer<rt::view> old = mtextfield;
    const QString text = gettext();
    text_color_ = old->text_color();
    createtextfieldall(!toregular);
    mtextfield->set_text(text);
    // The new input was added last and would cover the buttons and the hint, so each is brought
    // forward again. The new tag makes the next tap do the opposite.
    if (lblclear) {
        lblclear->set_tag(toregular ? QStringLiteral("hide") : QStringLiteral("reveal"));
        lblclear->set_text(QString(QChar(toregular ? glyph_hide : glyph_reveal)));
        lblclear->bring_to_front();
    }
    if (lblv)
        lblv->bring_to_front();
    if (hintimageview)
        hintimageview->bring_to_front();
    // The new input has no size until this call.
    base_resize(mbase->width(), mbase->height());
    switch_focusing();
    // The new input takes the focus before the old one goes, so the focus never passes to
    // another view of the page meanwhile.
    requestfocusandshowkeyboard();
    if (old)
        old->remove_view();
    switch_done(toregular);
}

double floatfield_base::text_size() const { return font_size_; }

void floatfield_base::set_text_size(double size)
{
    // Kept as well as passed on, so that input_font() and an input built by a later password
    // switch use the new size.
    font_size_ = size;
    custom_view::set_text_size(size);
    if (auto* e = qobject_cast<rt::text_entry*>(mtextfield))
        e->set_text_size(size);
}

}  // namespace qv
