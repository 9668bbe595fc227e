#pragma once
// borderfloattextfield: the floating-hint text input with its own box behind it. The box's
// fill, border colour, border width and corner radius follow the focus. The hint floats as soon
// as the input has the focus (or holds text, or always with "HintUpper"), in bold; where it
// floats is chosen by "HintPositionUpper": inside the box (plain), on the box's top line with a
// gap cut into it ("OutLine") or above the box ("Upper"), at the left, in the centre ("Center")
// or at the right ("Right"). Events to the owner: "_FocusChanged" (after the current event;
// held back for 100 ms after a password switch), "_TextChanged" (at once), "_EnterPressed" and
// "_PasswordRevealChanged" (after the current event).
//
// Layouts place it as the custom kind "borderfloattextfield" with the properties of
// floattextfield2 and "TextAlignmentVertical", "TextAlignmentHorizontal",
// "BackgroundColorOnFocus", "BackgroundColorOffFocus", "ColorBorderOnFocus",
// "ColorBorderOffFocus", "SizeBorderOnFocus", "SizeBorderOffFocus", "RadiusBorderOnFocus",
// "RadiusBorderOffFocus", "HintPositionUpper" and "HintUpper".
#include <QRectF>

#include "dialogs/floatfield_base.h"

namespace qv {

class borderfloattextfield : public floatfield_base {
    Q_OBJECT
    Q_PROPERTY(uint backgroundcoloronfocus MEMBER backgroundcoloronfocus)
    Q_PROPERTY(uint backgroundcolorofffocus MEMBER backgroundcolorofffocus)
    Q_PROPERTY(uint colorborderonfocus MEMBER colorborderonfocus)
    Q_PROPERTY(uint colorborderofffocus MEMBER colorborderofffocus)
public:
    void initialize(rt::sub_host* owner, const QString& event_name) override;
    void base_resize(double width, double height) override;
    Q_INVOKABLE void update() override;
    borderfloattextfield* getnextfield() const { return qobject_cast<borderfloattextfield*>(mnexttextfield); }

    // Alignment names "TOP"/"CENTER"/"BOTTOM" and "LEFT"/"CENTER"/"RIGHT" for the input's text.
    void settextalignment(const QString& vertical, const QString& horizontal);
    void requestfocusnotshowkeyboard() { requestfocusandshowkeyboard(); }
    // Focuses the input and selects length characters from start.
    void setselection(int start, int length);
    // Draws the box for the current focus and mode; hw is the width of the shown hint picture.
    void updatetextfieldbackground(double hw);

    // Where the hint goes for a picture of that size, large or floated.
    QPointF hint_position(bool large, QSizeF bitmap) const;
    // The gap cut into the outline's top line under a floated hint hw wide, in a box w wide.
    QRectF outline_gap(double w, double hw, double line_width) const;
    bool outline_mode() const { return hintpositionupper.contains(QLatin1String("OutLine")); }
    bool upper_mode() const { return hintpositionupper.contains(QLatin1String("Upper")); }

    int animationduration = 200;
    double largelabeltextsize = 15;
    double smalllabeltextsize = 13;
    QFont hintfontnotfocused, hintfontfocused;
    QImage largenotfocused, smallfocused, smallnotfocused;
    QPointer<rt::view> mpanebackground;
    QPointer<rt::image_view> mimageviewbackground;
    QString textalignmentvertical, textalignmenthorizontal;
    QRgb backgroundcoloronfocus = 0, backgroundcolorofffocus = 0;
    QRgb colorborderonfocus = 0, colorborderofffocus = 0;
    double sizeborderonfocus = 0, sizeborderofffocus = 0;
    double radiusborderonfocus = 0, radiusborderofffocus = 0;
    QString hintpositionupper;
    bool hintupper = false;
    double topoutline = 0;
    int hintlabellargeoffsetx = 0;
    int hintlabelsmalloffsety = 8;
    int hintlabelsmalloffsetx = 7;
    int textfieldsetx = 0;
    qint64 lastswitchtextfieldtime = 0;

protected:
    void read_properties(const QVariantMap& props) override;
    void before_input() override;
    void style_input(rt::view* input) override;
    void updatelabel(const QString& text, bool force) override;
    void tf_focuschanged(bool hasfocus) override;
    void tf_textchanged(const QString& old, const QString& now) override;
    bool hint_takes_taps() const override { return true; }
    void switch_focusing() override;
    void switch_done(bool toregular) override;

private:
    void createpanebackground();
    bool hint_floated() const;
};

}  // namespace qv
