#pragma once
// What the two floating-hint text fields share: the inner input (a one-line text field or a
// multi-line text view), the icon buttons (clear or reveal/hide, accept), the chained next
// field, the password switch and the relay of the inner input's events. The fields themselves
// (floattextfield2, borderfloattextfield) place the views, render and move the hint.
//
// The control sits in its base view's tag; the theme and the translation walk find it there
// and reach it through its properties: "textfield", "lblclear", "lblv" (views), "hintcolor",
// "nonfocusedhintcolor" (ARGB), "hinttext", and the invokable update().
//
// The text travels to the owner in "_TextChanged" also for password fields: owners must never
// log it or write it to a store, and this control never does either.
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRgb>
#include <QVariantMap>

#include "platform_ui/custom_view.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"

namespace qv {

class floatfield_base : public rt::custom_view {
    Q_OBJECT
    Q_PROPERTY(QObject* textfield READ textfield_object)
    Q_PROPERTY(QObject* lblclear READ lblclear_object)
    Q_PROPERTY(QObject* lblv READ lblv_object)
    Q_PROPERTY(uint hintcolor MEMBER hintcolor)
    Q_PROPERTY(uint nonfocusedhintcolor MEMBER nonfocusedhintcolor)
    Q_PROPERTY(QString hinttext MEMBER hinttext)
public:
    // Material Icons glyphs of the buttons.
    static constexpr char16_t glyph_accept = 0xE5CA;
    static constexpr char16_t glyph_clear = 0xE14C;
    static constexpr char16_t glyph_reveal = 0xE8F4;
    static constexpr char16_t glyph_hide = 0xE8F5;
    static constexpr double button_size = 30;

    void designercreateview(rt::view* base, rt::label* designer_label, const QVariantMap& props) override;

    QString gettext() const;
    // Sets the text and runs the text step with the previous and the new text (the owner's
    // "_TextChanged" comes also when the text did not change).
    void settext(const QString& text);
    // The inner input (a rt::text_field, or a rt::text_view when multi-line).
    rt::view* gettextfield() const { return mtextfield; }
    floatfield_base* getnextfield() const { return mnexttextfield; }
    // A field that is not set up (no base view) is ignored.
    void setnextfield(floatfield_base* field);
    void requestfocusandshowkeyboard();
    // Renders the hints again and redraws them for the current text (after a change of the hint
    // text, colours, sizes or typeface).
    Q_INVOKABLE virtual void update() = 0;
    // Replaces the inner input by an unmasked (true) or masked (false) one, keeping text and focus.
    void switchfrompasswordtoregular(bool toregular);
    // The return-key step; true when a next field is set.
    bool ime_handleaction();

    double text_size() const override;
    void set_text_size(double size) override;

    // ---- globals other code reads or sets ----
    QPointer<rt::view> mbase;
    QPointer<rt::view> mtextfield;
    QPointer<rt::image_view> hintimageview;
    QPointer<rt::label> lblclear;  // the clear button, or the reveal/hide button in its place
    QPointer<rt::label> lblv;      // the accept button
    QPointer<floatfield_base> mnexttextfield;
    QString hinttext;
    QRgb hintcolor = 0;
    QRgb nonfocusedhintcolor = 0;
    bool focused = false;
    bool largelabel = false;
    QString keyboardtype;
    bool multiline = false;
    QVariantMap mprops;
    QVariant tag;  // the tag the layout gave the base view

    // A hint picture: the text drawn centred in a box of its measured size plus 2 points, at the
    // screen's pixel ratio. Its size in points is hint_size().
    static QImage render_hint(const QString& text, const QFont& font, QRgb color);
    static QSizeF hint_size(const QImage& bitmap);
    // Designer values: Booleans written as true/false or as text.
    static bool prop_bool(const QVariantMap& props, const QString& key, bool fallback);

protected:
    // ---- what the two fields do differently ----
    // Reads the field's own designer keys (after "Hint" and the colours).
    virtual void read_properties(const QVariantMap&) {}
    // Before each inner input is built (the bordered field makes its box first).
    virtual void before_input() {}
    // After an inner input is built and added (font and text colour are set already).
    virtual void style_input(rt::view*) {}
    // Hint state for the text; force redraws even when the emptiness is unchanged.
    virtual void updatelabel(const QString& text, bool force) = 0;
    virtual void tf_focuschanged(bool hasfocus) = 0;
    virtual void tf_textchanged(const QString& old, const QString& now) = 0;
    // Whether the hint view takes taps (then a tap focuses the input).
    virtual bool hint_takes_taps() const { return false; }
    // Around the password switch: just before the new input takes the focus, and at its end.
    virtual void switch_focusing() {}
    virtual void switch_done(bool) {}

    // The inner input's font and colour come from the designer label.
    QFont input_font() const;
    // Button visibility for the hint state: shown only with focus and text.
    void show_buttons(bool show);
    // Raises "<event>_<name>" on the owner after the current event.
    void raise_later(const QString& name, const QVariantList& args = {});

    void tf_enterpressed();
    void tf_action();
    void lc_click(const QString& role);

private:
    void createtextfieldall(bool password);
    // The widget of the inner input that holds the keyboard focus.
    QWidget* input_editor() const;
    // Presses on the buttons leave the focus with the input (it is their focus proxy).
    void buttons_keep_focus();
    rt::view* createtextfield(bool password);
    rt::label* create_button(char16_t glyph, const QString& role);
    void createclearbutton();
    void createrevealbutton();
    void createacceptbutton();
    QObject* textfield_object() const { return mtextfield.data(); }
    QObject* lblclear_object() const { return lblclear.data(); }
    QObject* lblv_object() const { return lblv.data(); }

    QString font_family_;
    bool font_bold_ = false;
    double font_size_ = 17;
    QRgb text_color_ = 0xFF000000;
};

}  // namespace qv
