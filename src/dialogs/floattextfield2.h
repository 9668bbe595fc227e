#pragma once
// floattextfield2: a text input whose hint is a picture over it. While the input is empty the
// large hint sits inside, vertically centred 12 points from the left; with text it shrinks and
// floats to the top-left corner (a 200 ms move). The hint is rendered in advance into four
// pictures (large and small, focused and unfocused colour) by update(). Icon buttons at the
// right clear the text, accept it (as the return key) or reveal and hide a password; return
// moves the focus to the chained next field. Events to the owner, after the current event:
// "<event>_FocusChanged" (focus), "<event>_TextChanged" (old, new), "<event>_EnterPressed".
//
// Layouts place it as the custom kind "floattextfield2" with the designer properties "Hint",
// "HintColor", "NonFocusedHintColor", "KeyboardType" ("Text", "Numbers", "Decimal"),
// "PasswordField", "Multiline", "ShowRevealButton", "ShowClear" and "ShowAccept".
#include "dialogs/floatfield_base.h"

namespace qv {

class floattextfield2 : public floatfield_base {
    Q_OBJECT
public:
    void initialize(rt::sub_host* owner, const QString& event_name) override;
    void base_resize(double width, double height) override;
    Q_INVOKABLE void update() override;
    // For a right-to-left page: the clear and accept buttons go for good.
    void settorighttoleft();
    floattextfield2* getnextfield() const { return qobject_cast<floattextfield2*>(mnexttextfield); }

    int duration = 200;
    double largelabeltextsize = 18;
    double smalllabeltextsize = 14;
    int horizontalpadding = 0;
    QFont hintfont;
    QImage largefocused, largenotfocused, smallfocused, smallnotfocused;

protected:
    void read_properties(const QVariantMap& props) override;
    void updatelabel(const QString& text, bool force) override;
    void tf_focuschanged(bool hasfocus) override;
    void tf_textchanged(const QString& old, const QString& now) override;
};

}  // namespace qv
