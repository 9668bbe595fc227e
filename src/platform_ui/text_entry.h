#pragma once
// The shared part of the text entries (text field and text view): text colour, font and the
// "BeginEdit"/"EndEdit" events when the editor gains and loses the focus.
#include "platform_ui/view.h"

namespace qv::rt {

class text_entry : public view {
    Q_OBJECT
public:
    bool has_text() const override { return true; }
    QRgb text_color() const override { return text_color_; }
    void set_text_color(QRgb argb) override;
    double text_size() const override { return text_size_; }
    void set_text_size(double size) override;
    void set_font(const QString& family, double size, bool bold = false);

protected:
    text_entry(QWidget* editor, QWidget* parent);
    // Applies the colours and the font to the editor.
    virtual void apply_style() = 0;
    QFont entry_font() const;
    bool eventFilter(QObject* o, QEvent* e) override;

    QRgb text_color_ = 0xFF000000;

private:
    QWidget* editor_;
    QString family_;
    bool bold_ = false;
    double text_size_ = 17.0;
};

}  // namespace qv::rt
