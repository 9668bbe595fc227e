#pragma once
// A plain button: a caption drawn centred, dimmed while pressed; raises "Click" and "LongClick".
// A button given a keyboard focus policy (a dialog's) shows a ring while it has the focus.
#include "platform_ui/view.h"

namespace qv::rt {

class button : public view {
    Q_OBJECT
public:
    explicit button(QWidget* parent = nullptr);
    QString kind() const override { return QStringLiteral("button"); }

    bool has_text() const override { return true; }
    QString text() const override { return text_; }
    void set_text(const QString& text) override;
    QRgb text_color() const override { return text_color_; }
    void set_text_color(QRgb argb) override;
    double text_size() const override { return text_size_; }
    void set_text_size(double size) override;
    QString font_family() const { return family_; }
    bool bold() const { return bold_; }
    void set_font(const QString& family, double size, bool bold = false);

protected:
    void paint_content(QPainter& p, const QRectF& r) override;
    void on_pressed_changed(bool) override { update(); }
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QString text_;
    QRgb text_color_ = 0xFF007AFF;
    QString family_;
    bool bold_ = false;
    double text_size_ = 15.0;
};

}  // namespace qv::rt
